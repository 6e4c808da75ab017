// The carpentry's files: its body shaped for the places its class keeps in
// the yard, its construction stages at the workshop tier's cost, its floor,
// and the vehicles in progress it draws by their first stages.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "assets/point_file.h"
#include "tools/content_check/convex_outline.h"

#include <algorithm>
#include <map>
#include <string>

namespace content_check {
namespace carpentry_check {
namespace {

// The class's nodes in the body's frame: entrance, work node, repair node,
// cart node and the two waiting spots; all stand outside the building.
constexpr fileVec3 kCarpentryNodes[] = {{0, 0, 0},     {-15, 0, -70}, {0, 0, -60},
                                        {-50, 0, -45}, {45, 0, -90},  {45, 0, -60}};
// The yard the class lays: the building stands inside it.
constexpr float kYardMinX = -75, kYardMaxX = 90, kYardMinZ = -35, kYardMaxZ = 70;

void checkBody(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, "building_carpenter.tst", m, report)) return;
    const bool entrance = std::any_of(m.aPoints.begin(), m.aPoints.end(), [](const auto& p) { return p.iKind == 0; });
    const bool walls = std::any_of(m.aWalls.begin(), m.aWalls.end(), [](const auto& w) { return w.iGroup == -1; });
    if (!entrance || !walls || m.aGroundOutlines.empty() || m.aGroundOutlines[0].size() < 3 || m.aDoors.empty() ||
        m.aAnchors.size() != 1) {
        report.fail("building_carpenter.tst: needs an entrance point, walls, a ground outline, a door and one anchor");
        return;
    }
    const std::vector<fileVec3>& outline = m.aGroundOutlines[0];
    for (const fileVec3& node : kCarpentryNodes)
        if (insideConvexOutline(outline, node))
            report.fail("building_carpenter.tst: the class's node (" + std::to_string(node.x) + ", " +
                        std::to_string(node.z) + ") lies inside the building");
    for (const fileVec3& corner : outline)
        if (corner.x < kYardMinX || corner.x > kYardMaxX || corner.z < kYardMinZ || corner.z > kYardMaxZ)
            report.fail("building_carpenter.tst: the building reaches out of its yard");
}

// Wood, clay and thatch stages as the workshops have them.
void checkConstruction(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, "building_carpenter.build", m, report)) return;
    std::map<std::string, int> stages;
    for (const modelFileStage& s : m.aStages) ++stages[s.sMaterial];
    if (stages["wood"] != 6 || stages["clay"] != 3 || stages["thatch"] != 2)
        report.fail("building_carpenter.build: a workshop is built of 6 wood, 3 clay and 2 thatch stages");
    const auto floor = readBytes(gameDir / "models/building_carpenter.floor");
    std::vector<fileVec3> triangles;
    std::string error;
    if (!floor || !decodePointFile(*floor, triangles, error) || triangles.size() < 3)
        report.fail("models/building_carpenter.floor: the workshop's floor is missing or empty");
}

// Eight stages one after the other, each drawing something.
void checkVehiclesInProgress(const std::filesystem::path& gameDir, CheckReport& report)
{
    for (const char* name : {"cart_build.tst", "viz_build.tst", "plough_build.tst", "chumak_viz_build.tst"}) {
        modelFile m;
        if (!readGameModel(gameDir, name, m, report)) continue;
        bool ordered = m.aStages.size() >= 8;
        int next = 0;
        for (const modelFileStage& s : m.aStages) {
            ordered = ordered && s.iFaceCount > 0 && s.iFirstFace == next;
            next = s.iFirstFace + s.iFaceCount;
        }
        if (!ordered)
            report.fail(std::string(name) + ": a vehicle in progress is built up in 8 stages, one after the other");
    }
}

void checkCarpentry(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkBody(gameDir, report);
    checkConstruction(gameDir, report);
    checkVehiclesInProgress(gameDir, report);
}

} // namespace
} // namespace carpentry_check
} // namespace content_check

CONTENT_CHECK(carpentry_models, content_check::carpentry_check::checkCarpentry);
