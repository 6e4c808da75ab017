// Every file the town's buildings, ornaments and the camp load: present,
// readable by the game's readers, and shaped the way their classes use them.
// Names the loading lists do not hold are reported as such: the game looks
// them up and draws nothing for them.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "assets/model_manifest.h"
#include "assets/model_rules.h"
#include "assets/point_file.h"
#include "tools/content_check/convex_outline.h"
#include "tools/content_kit/png_reader.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace content_check {
namespace town_check {
namespace {

// What the town's classes name, by kind: hall, camp, school, hospital,
// ornaments and props, storage and market, seats, graves, chapel and church,
// guards, bridge, fences, office.
// clang-format off
constexpr const char* kTownModelFiles[] = {
    "building_rada.tst", "building_rada.build", "building_camp_center.tst", "building_camp_storage.tst",
    "camp_center_axe.tst", "namet02_basket2.tst", "prop_barrel.tst", "vatra.tst", "camp_bench_log.tst",
    "building_primary_school.tst", "building_primary_school.build", "building_hata_window_m_015.tst",
    "hospital01.tst", "house01.tst", "message_board.tst", "well03.tst", "building_bell_post.tst",
    "building_birdhouse.tst",
    "arc01.tst", "arc02.tst", "arc03.tst", "stone01.tst", "stone02.tst", "stone03.tst", "stone04.tst", "stone05.tst",
    "cube.tst", "prop_plant1.tst", "prop_plant2.tst", "prop_plant3.tst", "prop_plant4.tst", "latattya.tst",
    "stone06.tst", "stone07.tst", "stone08.tst", "stone09.tst", "baidak.tst", "market01.tst", "market02.tst",
    "market03.tst", "market04.tst", "market05.tst", "market06.tst", "market07.tst", "prop_basket.tst",
    "prop_crate.tst", "prop_crate2.tst", "prop_barrel1.tst", "prop_barrel2.tst", "prop_chicken_cell.tst",
    "citizen_fake_plough.tst", "plough_cows.tst", "plough.tst", "citypart1.tst", "citypart2.tst",
    "citypart3.tst", "citypart4.tst", "citypart5.tst", "citypart6.tst", "citypart7.tst", "citypart8.tst",
    "citypart9.tst", "building_granary.tst", "building_granary.build", "building_shop.tst", "building_shop.build",
    "building_shop_var1.tst", "building_shop_var2.tst", "building_shop_var3.tst", "building_platform.tst",
    "building_platform.build", "building_platform.floor", "building_bench.tst", "building_bench2.tst",
    "building_gazebo.tst", "building_gazebo.build", "building_gazebo2.tst", "building_gazebo2.build",
    "building_grave.tst", "building_grave_var01.tst", "building_grave_var02.tst", "building_grave_var03.tst",
    "building_grave_var04.tst", "building_grave_var05.tst", "building_grave_var06.tst",
    "building_grave_var07.tst", "building_grave_var08.tst", "building_grave_var09.tst",
    "building_grave_var10.tst", "building_grave_var11.tst", "building_grave_var12.tst",
    "building_small_chapel1.tst", "building_small_chapel1.build", "building_church1.tst",
    "building_church1.build", "guardhouse.tst", "_placeholder.build", "grave01.tst", "bridge_end.tst",
    "bridge_end.build", "bridge_seg.tst", "bridge_seg.build", "bridge_support.tst", "fence14sections.tst",
    "fence_wood15sections.tst", "fence_wood4x15.tst", "fence_low14sections.tst", "fence4.tst",
    "fence_wood_massive.tst", "marker.tst", "building_construction_office.tst",
    "building_construction_office.build",
};
// clang-format on

// Bodies whose class keeps citizens, goods or builders at them: the rules
// every building model meets.
// clang-format off
constexpr const char* kTownBodies[] = {
    "building_rada.tst", "building_primary_school.tst", "building_granary.tst", "building_shop.tst",
    "building_platform.tst", "building_gazebo.tst", "building_gazebo2.tst", "building_small_chapel1.tst",
    "building_church1.tst", "building_construction_office.tst", "building_camp_center.tst",
    "building_camp_storage.tst", "hospital01.tst", "house01.tst", "guardhouse.tst",
};
// clang-format on

bool listed(std::string_view name)
{
    // Looks through every loading list for an exact match, extension included, so a .tst file in a
    // list says nothing for the .build file of the same stem.
    for (manifestList list : kManifestLists)
        for (const char* listedName : manifestNames(list))
            if (name == listedName) return true;
    return false;
}

// The size is compared first: for a name shorter than the suffix the unsigned subtraction would
// wrap and substr would throw.
bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The rules for the models in kTownBodies. The first five needs share one message, so a failure
// there can mean that any one of them is not met.
void checkBody(const modelFile& m, const std::string& name, CheckReport& report)
{
    const bool entrance = std::any_of(m.aPoints.begin(), m.aPoints.end(), [](const auto& p) { return p.iKind == 0; });
    // Only a wall whose group is -1 counts here; a model with walls in other groups alone fails.
    const bool walls = std::any_of(m.aWalls.begin(), m.aWalls.end(), [](const auto& w) { return w.iGroup == -1; });
    if (!entrance || !walls || m.aGroundOutlines.empty() || m.aGroundOutlines[0].size() < 3 || m.aDoors.empty())
        report.fail(name + ": a town building needs an entrance point, walls, a ground outline and a door");
    // Exactly one anchor: none fails just as two do.
    if (m.aAnchors.size() != 1) report.fail(name + ": a town building stands rigid on one height anchor");
}

// The arch's pillars stand the stem's span apart: 80, 40 and 68.
void checkArch(const modelFile& m, const std::string& name, float span, CheckReport& report)
{
    // Only vertices below a height of 1 are measured, so the span of the arch above may be wider
    // than its feet. With no vertex that low the range stays inverted, its width is hugely
    // negative, and the arch fails.
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : m.aVertices)
        if (v.vPosition.y < 1) // the pillars' feet
            minX = std::min(minX, v.vPosition.x), maxX = std::max(maxX, v.vPosition.x);
    // The feet must centre on x 0 within 1, and their outer edges may lie up to 10 wider than the
    // span. For a span of 40, feet from -22 to 22 give a width of 44 and pass; feet from -20 to 32
    // are centred on 6 and fail.
    if (std::fabs((minX + maxX) / 2) > 1 || maxX - minX < span || maxX - minX > span + 10)
        report.fail(name + ": its pillars must stand " + std::to_string(static_cast<int>(span)) + " apart");
}

// Where the classes put their own entrances (outside the building) and the
// spots citizens and goods stand on its floor.
struct ClassSpot {
    // The model's file name under models/, with its .tst extension. For a floor spot
    // checkClassSpots swaps the extension for .floor.
    const char* model;
    // In the model's own coordinates. For floor spots the height counts too, as onFloor compares
    // it with the floor's.
    fileVec3 at;
    bool onFloor; // else: outside the ground outline
};

// clang-format off
constexpr ClassSpot kClassSpots[] = {
    {"building_church1.tst", {0, 0, -30}, false},      {"building_small_chapel1.tst", {0, 0, 0}, false},
    {"building_construction_office.tst", {10, 0, 10}, false}, {"building_granary.tst", {-20, 0, 0}, false},
    {"building_platform.tst", {-15, 0, 0}, false},     {"building_camp_center.tst", {-15, 0, 45}, false},
    {"guardhouse.tst", {0, 0, 20}, false},             {"building_shop.tst", {0, 0, -20}, false},
    {"building_platform.tst", {30, 3, 0}, true},       {"building_platform.tst", {32, 3, -12}, true},
    {"building_granary.tst", {26, 9.6f, -40}, true},   {"building_granary.tst", {17, 9.6f, 51}, true},
};
// clang-format on

// A spot stands on the floor when a floor triangle lies under it at its height.
bool onFloor(const std::vector<fileVec3>& floor, fileVec3 p)
{
    // Each three points in a row make one triangle. One or two points left over at the end are
    // ignored, and an empty floor holds no spot.
    for (std::size_t t = 0; t + 2 < floor.size(); t += 3) {
        const std::vector<fileVec3> triangle(floor.begin() + static_cast<std::ptrdiff_t>(t),
                                             floor.begin() + static_cast<std::ptrdiff_t>(t) + 3);
        // The first corner's height stands for the whole triangle, which suits level floors. A
        // spot at height 3 is held by a triangle at 2.6 but not by one at 2.4.
        if (insideConvexOutline(triangle, p) && std::fabs(triangle[0].y - p.y) < 0.5f) return true;
    }
    return false;
}

void checkClassSpots(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const ClassSpot& spot : kClassSpots) {
        const std::string name = spot.model;
        // building_platform.tst becomes building_platform.floor; an entrance keeps the model's own
        // name.
        const std::string file = spot.onFloor ? name.substr(0, name.rfind('.')) + ".floor" : name;
        const auto bytes = readBytes(gameDir / "models" / file);
        std::string error;
        if (spot.onFloor) {
            std::vector<fileVec3> floor;
            // The order matters: the bytes are looked into only when the file was read, and the
            // floor only when it decoded. A missing or unreadable floor file thus gets the same
            // message as a misplaced spot.
            if (!bytes || !decodePointFile(*bytes, floor, error) || !onFloor(floor, spot.at))
                report.fail(file + ": the class's spot (" + std::to_string(spot.at.x) + ", " +
                            std::to_string(spot.at.z) + ") is not on its floor");
            continue;
        }
        modelFile m;
        // Passing over these in silence relies on checkTownModels: a model named in kClassSpots
        // must also stand in kTownModelFiles, for the missing or unreadable file, and in
        // kTownBodies, for the missing outline. A spot added for a model outside those lists could
        // go untested without a word.
        if (!bytes || !decodeModelFile(*bytes, file, m, error) || m.aGroundOutlines.empty())
            continue; // reported with the model
        if (insideConvexOutline(m.aGroundOutlines[0], spot.at))
            report.fail(file + ": the class's entrance (" + std::to_string(spot.at.x) + ", " +
                        std::to_string(spot.at.z) + ") lies inside the building");
    }
}

// Goes through kTownModelFiles one by one, gathers the textures on the way, then tests what spans
// several files: the textures, the shop's overlays and the class spots. A file that is missing or
// does not decode is reported once and skips its remaining tests.
void checkTownModels(const std::filesystem::path& gameDir, CheckReport& report)
{
    // Counts names that are in no loading list. It goes into the closing note only and never fails
    // the check.
    int unlisted = 0;
    std::set<std::string> textures;
    for (const char* name : kTownModelFiles) {
        const auto bytes = readBytes(gameDir / "models" / name);
        if (!bytes) {
            report.fail(std::string("models/") + name + " is missing");
            continue;
        }
        // Comes after the test for a missing file, so the count covers only files that are
        // present, the .floor files among them.
        unlisted += listed(name) ? 0 : 1;
        if (endsWith(name, ".floor") || endsWith(name, ".snowblock"))
            continue; // read with the point files of the loading lists
        modelFile m;
        std::string error;
        if (!decodeModelFile(*bytes, name, m, error)) {
            report.fail(std::string(name) + ": " + error);
            continue;
        }
        if (m.aIndices.empty()) report.fail(std::string(name) + ": draws nothing");
        // Only .build files must have stages; a plain .tst may do without.
        if (endsWith(name, ".build") && m.aStages.empty())
            report.fail(std::string(name) + ": a construction model without stages");
        // A set, so that a texture shared by several models is looked up, and reported if missing,
        // only once.
        textures.insert(relativeTextureName(m.sTexture));
        // Compared as string_view because == on two char pointers would compare addresses, not
        // text.
        for (const char* body : kTownBodies)
            if (std::string_view(name) == body) checkBody(m, name, report);
        // 17 is the length of "building_shop_var", so this takes in var1, var2 and var3 but not
        // building_shop.tst. A change of the prefix needs a new count. For shorter names substr
        // gives what there is and does not throw.
        if (std::string_view(name).substr(0, 17) == "building_shop_var" &&
            relativeTextureName(m.sTexture) != "building_shop.png")
            report.fail(std::string(name) + ": the stall's looks are painted by the overlays of building_shop.png");
        if (std::string_view(name) == "building_rada.tst" && relativeTextureName(m.sTexture) != "rada.png")
            report.fail(std::string(name) + ": the town hall takes the maps of rada.png");
        // The first pair spells out its type and the braced ones after it take theirs from it, so
        // the std::pair must stay on the first. A new arch in kTownModelFiles needs its span here,
        // or its pillars go unmeasured.
        for (const auto& [arch, span] : {std::pair{"arc01.tst", 80.0f}, {"arc02.tst", 40.0f}, {"arc03.tst", 68.0f}})
            if (std::string_view(name) == arch) checkArch(m, name, span, report);
    }
    for (const std::string& texture : textures)
        if (!std::filesystem::exists(gameDir / "models" / texture))
            report.fail("models/" + texture + ": a town model's texture is missing");
    // The stall's overlays lie over its texture texel for texel.
    std::string error;
    // Read once for all five overlays. If it cannot be read, each overlay is reported, since there
    // is no size to hold it to.
    const auto stall = content::readPng(gameDir / "models/building_shop.png", error);
    for (int k = 1; k <= 5; ++k) {
        const std::string overlay = "building_shop_overlay" + std::to_string(k) + ".png";
        const auto png = content::readPng(gameDir / "models" / overlay, error);
        // Colour type 6 is PNG's truecolour with alpha. The null tests come first so that neither
        // picture is looked into unless it was read.
        if (!stall || !png || png->colourType != 6 || png->width != stall->width || png->height != stall->height)
            report.fail("models/" + overlay + ": must be RGBA in the size of building_shop.png");
    }
    checkClassSpots(gameDir, report);
    report.note("town models: " + std::to_string(std::size(kTownModelFiles)) + " files, " + std::to_string(unlisted) +
                " not in the loading lists (not loaded)");
}

} // namespace
} // namespace town_check
} // namespace content_check

CONTENT_CHECK(town_models, content_check::town_check::checkTownModels);
