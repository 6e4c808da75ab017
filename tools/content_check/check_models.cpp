// Every model and point file of the loading lists must load through the
// game's readers and obey what the game's code assumes of it.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "assets/model_manifest.h"
#include "assets/model_rules.h"
#include "assets/point_file.h"
#include "tools/content_kit/construction_costs.h"
#include "tools/content_kit/fence_layouts.h"
#include "tools/content_kit/model_limits.h"
#include "tools/content_kit/png_reader.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace content_check {
namespace {

// Drops the last extension, so "building_well.tst" gives "building_well"; a name without a dot
// comes back whole. checkModels uses it to find the ".build" name that belongs to a body.
std::string stemOf(std::string_view name) { return std::string(name.substr(0, name.rfind('.'))); }

// Stage counts the game's drawing and construction code asks of a model.
const std::map<std::string, int, std::less<>>& minimumStages()
{
    // clang-format off
    static const std::map<std::string, int, std::less<>> table = {
        {"wood_stack.tst", 21}, {"clay_stack.tst", 10}, {"crate_stack.tst", 9}, {"thatch_stack.tst", 6},
        {"stone_stack.tst", 6}, {"brick_stack.tst", 6}, {"building_forestry_logs.tst", 19},
        {"building_lime_kiln_layers.tst", 7}, {"building_charcoal_pile_clay.tst", 3},
        {"building_stone_mining_camp_stack1.tst", 6}, {"building_stone_mining_camp_stack2.tst", 6},
        {"sack_stack.tst", 12}, {"hay_dryer_hay.tst", 8}, {"cart_clay.tst", 2}, {"cart_charcoal.tst", 2},
        {"cart_limestone.tst", 2}, {"cart_fish.tst", 2}, {"cart_crates.tst", 7}, {"cart_hay.tst", 5},
        {"cart_sacks.tst", 3}, {"cart_thatch.tst", 4}, {"cart_dried_fish.tst", 4}, {"cart_beef.tst", 4},
        {"cart_iron.tst", 6}, {"cart_potato.tst", 2}, {"building_smeltery.build", 8}, {"building_well.build", 2},
    };
    // clang-format on
    return table;
}

// Standing barrier stages at which construction floors switch.
const std::map<std::string, int, std::less<>>& minimumBarriers()
{
    // Compared with the number of stages whose iBarrier is not zero, not with the stage total.
    // building_smeltery.build is in both tables: it needs 8 stages, and at least 3 of them must be
    // barriers.
    static const std::map<std::string, int, std::less<>> table = {
        {"building_lime_kiln.build", 15}, {"building_fulling_mill.build", 7}, {"building_smeltery.build", 3}};
    return table;
}

// Holds references only, so it must not outlive the folder path and the report handed to
// checkModels. Findings made through it land in the same report as those checkModels makes
// directly.
struct Context {
    const std::filesystem::path& gameDir;
    CheckReport& report;
};

// Shared by the listed models and the unlisted fences. Each test reports on its own and none stops
// the next, so one model can yield several findings.
void checkGeometry(const modelFile& m, const std::string& name, Context& c)
{
    // The limit check answers with a text, and an empty one means the model is within its limits.
    // The bone limit depends on both the name and the model.
    if (const std::string problem = content::modelLimitProblem(m, content::boneLimitFor(name, m)); !problem.empty())
        c.report.fail(name + ": " + problem);
    if (!std::filesystem::exists(c.gameDir / "models" / relativeTextureName(m.sTexture)))
        c.report.fail(name + ": its texture " + m.sTexture + " does not exist");
    // Heights of these models follow clusters of their vertices.
    if (const float radius = manifestClusterRadius(name); radius > 0) {
        // Only models with a positive radius in the manifest get here. With 5 clusters, a file
        // with 5 anchors or with none at all passes the last test, while one with 3 anchors fails
        // it.
        std::vector<fileVec3> positions, centres;
        for (const auto& v : m.aVertices) positions.push_back(v.vPosition);
        clusterVertices(positions, radius, centres);
        if (centres.size() > content::kMaxHeightAnchors)
            c.report.fail(name + ": " + std::to_string(centres.size()) + " height clusters, at most 64 are drawn");
        // Anchors of the file's own replace the clusters, yet each vertex
        // keeps its cluster's number: fewer anchors leave vertices at none.
        if (!m.aAnchors.empty() && m.aAnchors.size() < centres.size())
            c.report.fail(name + ": " + std::to_string(centres.size()) + " height clusters but " +
                          std::to_string(m.aAnchors.size()) + " anchors of its own");
    }
}

// Called for a model that is not a ".build" itself but whose stem has a construction plan. All
// missing parts share one message, so the finding does not tell which of them is absent.
void checkBuildingBody(const modelFile& m, const std::string& name, Context& c)
{
    const bool entrance = std::any_of(m.aPoints.begin(), m.aPoints.end(), [](const auto& p) { return p.iKind == 0; });
    // A wall counts as finished only when its group is -1; a model whose walls all belong to other
    // groups fails.
    const bool finishedWalls =
        std::any_of(m.aWalls.begin(), m.aWalls.end(), [](const auto& w) { return w.iGroup == -1; });
    // The windmill's turning body: its base carries the door and the class
    // lays the round outline.
    const bool turningBody = name == "building_windmill.tst";
    // The emptiness test must stay first, since the next one looks into element 0. Only the first
    // outline is measured, and it takes three points to enclose an area.
    const bool outline = !m.aGroundOutlines.empty() && m.aGroundOutlines[0].size() >= 3;
    if (!entrance || !finishedWalls || (!turningBody && (!outline || m.aDoors.empty())))
        c.report.fail(name + ": a building needs an entrance point, walls, a ground outline and a door");
}

void checkConstruction(const modelFile& m, const std::string& name, Context& c)
{
    // Stages are tallied by material, so their order plays no part in the comparison with the plan
    // below.
    std::map<std::string, int> counts;
    int barriers = 0;
    for (const auto& stage : m.aStages) {
        if (stage.sMaterial.empty()) c.report.fail(name + ": a stage without material");
        ++counts[stage.sMaterial];
        // Any nonzero iBarrier counts as one stage, whatever its value.
        barriers += stage.iBarrier ? 1 : 0;
    }
    // Looks with count() rather than [], because [] would add an empty "brick" entry and make the
    // comparison with the plan fail.
    if (counts.count("brick")) c.report.fail(name + ": no kind can be supplied with bricks");
    if (const content::BuildPlan* plan = content::buildPlanFor(name)) {
        // Several runs of one material are added up: wood 4, clay 2, wood 3 becomes wood 7 and
        // clay 2. The maps must then match exactly, so a missing material, an extra one or a
        // different count all fail. A run with count 0 would also leave an entry that no stage can
        // match.
        std::map<std::string, int> planned;
        for (const auto& run : plan->runs) planned[run.material] += run.count;
        if (planned != counts) c.report.fail(name + ": its stages differ from the construction cost table");
    } else {
        c.report.fail(name + ": not in the construction cost table");
    }
    // Reaching the minimum exactly is enough. Layer models in the same table are tested in
    // checkModels instead, because only ".build" files come through here.
    if (auto it = minimumStages().find(name);
        it != minimumStages().end() && static_cast<int>(m.aStages.size()) < it->second)
        c.report.fail(name + ": needs at least " + std::to_string(it->second) + " stages");
    if (auto it = minimumBarriers().find(name); it != minimumBarriers().end() && barriers < it->second)
        c.report.fail(name + ": needs at least " + std::to_string(it->second) + " barrier stages");
}

// Tests the order of triangles and vertices that the fence table promises: a run of equal blocks,
// each opening with its post, then one closing post. Both callers run checkGeometry first, which
// reports what this function passes over in silence.
void checkFence(const modelFile& m, const std::string& name, const content::FenceLayout& rule, Context& c)
{
    if (!content::modelLimitProblem(m, 0).empty()) return; // reported with the model's geometry
    const float radius = rule.clusterRadius;
    // A manifest radius of 0 means there is nothing to compare. The floats are compared exactly,
    // so both tables have to hold the very same value.
    if (const float loaded = manifestClusterRadius(name); loaded > 0 && loaded != radius)
        c.report.fail(name + ": the game clusters it by radius " + std::to_string(loaded) + ", the fence table says " +
                      std::to_string(radius));
    // For example, 4 segments of 100 triangles and a post of 20 give 4 * 100 + 20 = 420 triangles.
    const int expected = rule.maxSegments * rule.segmentTriangles + rule.postTriangles;
    if (static_cast<int>(m.aIndices.size() / 3) != expected) {
        c.report.fail(name + ": " + std::to_string(m.aIndices.size() / 3) + " triangles, a fence of this kind has " +
                      std::to_string(expected));
        // The loop below finds triangles by their place in this layout. With a smaller count it
        // would read past the end of the index list, so it must not run.
        return;
    }
    // Block j of S triangles opens with post j; the closing post follows the last block.
    for (int post = 0; post <= rule.maxSegments; ++post) {
        // Posts stand at multiples of the segment length along x, with z at 0. Height is ignored,
        // as the distance below uses x and z alone.
        const fileVec3 centre{rule.segmentLength * post, 0, 0};
        // With blocks of 100 triangles and posts of 20, post 2 covers triangles 200 to 219. The
        // closing post of a 4-segment fence covers 400 to 419, which ends the mesh exactly.
        for (int t = post * rule.segmentTriangles; t < post * rule.segmentTriangles + rule.postTriangles; ++t)
            for (int corner = 0; corner < 3; ++corner) {
                const fileVec3 p = m.aVertices[m.aIndices[3 * t + corner]].vPosition;
                // Staying within half the radius of the centre keeps any two vertices of a post
                // less than one full radius apart, seen from above.
                if (std::hypot(p.x - centre.x, p.z - centre.z) >= radius / 2) {
                    c.report.fail(name + ": block " + std::to_string(post) + " does not start with its post");
                    // One misplaced corner settles it: the fence gets a single finding and its
                    // clusters are not examined.
                    return;
                }
            }
    }
    std::vector<fileVec3> positions, centres;
    for (const auto& v : m.aVertices) positions.push_back(v.vPosition);
    clusterVertices(positions, radius, centres);
    // N segments have N + 1 posts, so there must be exactly that many clusters. A wrong count also
    // keeps the loop below from starting.
    bool inOrder = static_cast<int>(centres.size()) == rule.maxSegments + 1;
    // Cluster j must lie within one radius of post j. With segments 50 long, the centres have to
    // come out near x = 0, 50, 100 and so on, in that order; the right places in another order
    // fail.
    for (std::size_t j = 0; inOrder && j < centres.size(); ++j)
        inOrder = std::fabs(centres[j].x - rule.segmentLength * j) < radius;
    if (!inOrder) c.report.fail(name + ": its height clusters are not the posts in order along +x");
}

// Section fences outside the loading list keep the same layout, ready for the
// day the game loads them.
void checkUnlistedFences(const std::set<std::string>& listed, Context& c)
{
    for (const content::FenceLayout& layout : content::fenceLayouts()) {
        const std::string name(layout.name);
        // Listed fences have been through checkModels already and would be reported twice.
        if (listed.count(name)) continue;
        const auto bytes = readBytes(c.gameDir / "models" / name);
        modelFile m;
        std::string error;
        // The test for missing bytes comes first, so the decoder never gets an empty optional; the
        // message below then picks between "missing" and the decoder's error.
        if (!bytes || !decodeModelFile(*bytes, name, m, error)) {
            c.report.fail("models/" + name + ": " + (bytes ? error : "missing"));
            continue;
        }
        // Must go before checkFence, which returns without a word when the model breaks its
        // limits.
        checkGeometry(m, name, c);
        checkFence(m, name, layout, c);
    }
}

// The limits themselves still pass: x and z from -200 to 200, y from -50 to 200. The first vertex
// outside ends the search, so a model is reported once at most.
void checkSnowMapExtent(const modelFile& m, const std::string& name, Context& c)
{
    for (const auto& v : m.aVertices)
        if (std::fabs(v.vPosition.x) > 200 || std::fabs(v.vPosition.z) > 200 || v.vPosition.y < -50 ||
            v.vPosition.y > 200) {
            c.report.fail(name + ": reaches beyond its snow map");
            return;
        }
}

// A tree model's texture is the first layer of its species' texture array,
// whose layers must all have the array's size.
void checkTreeTexture(const modelFile& m, const std::string& name, Context& c)
{
    const std::string texture = relativeTextureName(m.sTexture);
    // The small layer's name comes from the large one's: "oak.png" leads to "oak_lod.png", which
    // must be 256 pixels square where the first is 1024.
    const std::string lod = texture.substr(0, texture.rfind('.')) + "_lod.png";
    for (const auto& [file, size] : {std::pair{texture, 1024}, std::pair{lod, 256}}) {
        std::string error;
        const auto png = content::readPng(c.gameDir / "models" / file, error);
        // A picture that cannot be read gets the same finding as one of the wrong size.
        if (!png || png->width != size || png->height != size)
            c.report.fail(name + ": its texture layer " + file + " must be " + std::to_string(size) + " x " +
                          std::to_string(size));
    }
}

void checkHouseCosts(const std::map<std::string, modelFile>& models, Context& c)
{
    // Equal cost tables collapse into one set entry, so a size of 1 means that all houses of that
    // sort agree. A size of 0, when no such model was loaded, fails as well. The amounts are
    // floats compared exactly.
    std::set<std::map<int, float>> bodies, roofs;
    for (const auto& [name, m] : models) {
        if (!name.starts_with("building_hata_") || !name.ends_with(".build")) continue;
        std::map<int, float> amounts;
        for (const auto& stage : m.aStages) {
            const int resource = stageResourceForMaterial(stage.sMaterial);
            // Each stage adds its share to its resource, so three stages of 100 wood each make
            // 300.
            amounts[resource] += stageAmount(name, resource);
        }
        (name.starts_with("building_hata_base") ? bodies : roofs).insert(amounts);
    }
    if (bodies.size() != 1 || roofs.size() != 1) {
        c.report.fail("village houses: every body and every roof must cost the same");
        return;
    }
    // A copy, because the roof's amounts are added to it; a resource that only the roof needs
    // starts from 0.
    std::map<int, float> total = *bodies.begin();
    for (const auto& [resource, amount] : *roofs.begin()) total[resource] += amount;
    // Rounding absorbs small float errors, so 4199.8 wood counts as 4200. Thatch may lie anywhere
    // from 370 to 430. A resource that no stage uses reads as 0 and fails.
    if (std::lround(total[kStageResourceWood]) != 4200 || std::lround(total[kStageResourceClay]) != 1200 ||
        std::abs(std::lround(total[kStageResourceThatch]) - 400) > 30)
        c.report.fail("village houses: a body and a roof must need Wood 4200, Clay 1200 and about Thatch 400");
}

// Merges the loading lists into one set of names, checks each file once, then compares the houses
// with each other and turns to the fences outside the lists. A file that cannot be read or decoded
// is reported and skipped, and the rest go on.
void checkModels(const std::filesystem::path& gameDir, CheckReport& report)
{
    Context c{gameDir, report};
    std::vector<std::string> names;
    for (manifestList list : kManifestLists)
        for (const char* name : manifestNames(list)) names.push_back(name);
    // Sorting has to come first, as std::unique removes only neighbouring duplicates. A model
    // named in several lists is then checked and counted once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const std::set<std::string> snowMapped(manifestSnowMapModels().begin(), manifestSnowMapModels().end());
    const auto treeList = manifestNames(manifestList::trees);
    const std::set<std::string> trees(treeList.begin(), treeList.end());

    // Keeps every decoded model until the loop is over, because house costs can only be compared
    // once all of them are read.
    std::map<std::string, modelFile> models;
    int points = 0;
    for (const std::string& name : names) {
        const auto bytes = readBytes(gameDir / "models" / name);
        if (!bytes) {
            report.fail("models/" + name + " is missing");
            continue;
        }
        std::string error;
        // Point files have a format of their own and none of the model rules apply. The triangles
        // are decoded only to see whether that works, and the file is counted either way.
        if (isPointFileName(name)) {
            std::vector<fileVec3> triangles;
            if (!decodePointFile(*bytes, triangles, error)) report.fail(name + ": " + error);
            ++points;
            continue;
        }
        modelFile m;
        if (!decodeModelFile(*bytes, name, m, error)) {
            report.fail(name + ": " + error);
            continue;
        }
        // An older version is reported but does not end the checks, since the file has been
        // decoded.
        if (m.iVersion != kModelFileNewestVersion) report.fail(name + ": not the newest model version");
        checkGeometry(m, name, c);
        // A ".build" file is compared with its plan. Another model is treated as a building body
        // when its stem leads to a plan, as "building_well.tst" leads to "building_well.build";
        // bridges and house roofs have plans without being bodies.
        if (name.ends_with(".build"))
            checkConstruction(m, name, c);
        else if (content::buildPlanFor(stemOf(name) + ".build") && !name.starts_with("bridge_") &&
                 !name.starts_with("building_hata_roof"))
            checkBuildingBody(m, name, c);
        if (const content::FenceLayout* fence = content::fenceLayoutFor(name)) checkFence(m, name, *fence, c);
        // ".build" names are left out here because checkConstruction has applied the same table to
        // them.
        if (auto it = minimumStages().find(name);
            it != minimumStages().end() && !name.ends_with(".build") && static_cast<int>(m.aStages.size()) < it->second)
            report.fail(name + ": needs at least " + std::to_string(it->second) + " layers");
        if (snowMapped.count(name)) checkSnowMapExtent(m, name, c);
        if (trees.count(name)) checkTreeTexture(m, name, c);
        if (name == "building_hay_barrack_big_hay.tst" && m.aAnchors.size() != 5)
            report.fail(name + ": needs one height anchor per stack (5)");
        // Has to stay the last use of m in the loop, as its contents are moved into the map.
        models.emplace(name, std::move(m));
    }
    checkHouseCosts(models, c);
    checkUnlistedFences(std::set<std::string>(names.begin(), names.end()), c);
    report.note("models: " + std::to_string(models.size()) + " model files, " + std::to_string(points) +
                " point files");
}

} // namespace
} // namespace content_check

CONTENT_CHECK(models, content_check::checkModels);
