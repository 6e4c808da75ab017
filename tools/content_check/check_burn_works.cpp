// The charcoal pile's, the lime kiln's, the brickworks', the tannery's and
// the distillery's files: their
// bodies leave the places their classes keep free, their heaps and layers
// are built up stage by stage from the bottom, the kiln's construction
// floors exist and the brickworks has its drying rack.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "assets/point_file.h"
#include "tools/content_check/convex_outline.h"

#include <algorithm>
#include <string>

namespace content_check {
namespace burn_works_check {
namespace {

// A body with a ground outline that none of the class's nodes lies in.
void checkBody(const std::filesystem::path& gameDir, const std::string& name, const std::vector<fileVec3>& nodes,
               CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, name, m, report)) return;
    if (m.aGroundOutlines.empty() || m.aGroundOutlines[0].size() < 3) {
        report.fail(name + ": needs a ground outline");
        return;
    }
    for (const fileVec3& node : nodes)
        if (insideConvexOutline(m.aGroundOutlines[0], node))
            report.fail(name + ": the class's node (" + std::to_string(node.x) + ", " + std::to_string(node.z) +
                        ") lies inside the building");
}

// Stages one after the other from the first triangle, each a little higher
// than the one before, so the first n stages are the lowest n layers.
void checkLayers(const std::filesystem::path& gameDir, const std::string& name, int stages, CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, name, m, report)) return;
    bool ordered = static_cast<int>(m.aStages.size()) == stages;
    int next = 0;
    float lastBottom = -1e9f;
    for (const modelFileStage& s : m.aStages) {
        ordered = ordered && s.iFaceCount > 0 && s.iFirstFace == next;
        next = s.iFirstFace + s.iFaceCount;
        ordered = ordered && s.vWorkPos.y >= lastBottom;
        lastBottom = s.vWorkPos.y;
    }
    if (!ordered || next != static_cast<int>(m.aIndices.size() / 3))
        report.fail(name + ": " + std::to_string(stages) + " stages, one after the other, bottom up");
}

void checkBurnWorks(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkBody(gameDir, "building_lime_kiln.tst", {{36, 0, 10}, {0, 0, -55}}, report);
    checkBody(gameDir, "building_charcoal_pile.tst", {{35, 0, 0}, {45, 0, 0}}, report);
    // The entrance, the yard node and the six drying racks.
    checkBody(gameDir, "building_brickworks.tst", {{0, 0, 0}, {-130, 0, 30}, {-160, 0, 0}, {-125, 0, 0}}, report);
    checkBody(gameDir, "building_brickworks.build", {{0, 0, 0}, {-130, 0, 30}}, report);
    // The tannery's entrance and work node; the distillery's work node and
    // the entrance its model gives.
    for (const char* tannery : {"building_tannery.tst", "building_tannery.build"})
        checkBody(gameDir, tannery, {{0, 0, 20}, {-16, 0, -36}}, report);
    for (const char* distillery : {"building_distillery.tst", "building_distillery.build"})
        checkBody(gameDir, distillery, {{-20, 0, -10}, {-20, 0, 12}}, report);
    modelFile rack;
    if (readGameModel(gameDir, "building_brickworks_batch.tst", rack, report) && rack.aIndices.empty())
        report.fail("building_brickworks_batch.tst: the drying rack draws nothing");
    modelFile pile;
    if (readGameModel(gameDir, "building_charcoal_pile.tst", pile, report) && pile.aFenceSegments.empty())
        report.fail("building_charcoal_pile.tst: the pile's fence needs its segments");
    checkLayers(gameDir, "building_lime_kiln_layers.tst", 7, report);
    checkLayers(gameDir, "building_charcoal_pile_firewood.tst", 37, report);
    checkLayers(gameDir, "building_charcoal_pile_charcoal.tst", 37, report);
    checkLayers(gameDir, "building_charcoal_pile_clay.tst", 3, report);
    for (const char* floor : {"building_lime_kiln_floor1.floor", "building_lime_kiln_floor2.floor"}) {
        const auto bytes = readBytes(gameDir / "models" / floor);
        std::vector<fileVec3> triangles;
        std::string error;
        if (!bytes || !decodePointFile(*bytes, triangles, error) || triangles.size() < 3)
            report.fail(std::string("models/") + floor + ": the kiln's construction floor is missing or empty");
    }
}

} // namespace
} // namespace burn_works_check
} // namespace content_check

CONTENT_CHECK(burn_works_models, content_check::burn_works_check::checkBurnWorks);
