// The mills', the fishing dock's and the boatyard's files: each body leaves
// the water and land points its class tests outside its ground, keeps its
// entrance outside its walls and has its door record; the windmill's wings
// turn in the hub's plane and reach no lower than the ground; the smeltery's
// dam segment is the 80 its class repeats; the construction floors and
// stage counts the classes switch on are there; and the boat in progress
// begins with its keel.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "assets/point_file.h"
#include "tools/content_check/convex_outline.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content_check {
namespace waterside_check {
namespace {

std::string pointText(fileVec3 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ")"; }

int barrierStages(const modelFile& m)
{
    return static_cast<int>(
        std::count_if(m.aStages.begin(), m.aStages.end(), [](const auto& s) { return s.iBarrier; }));
}

struct BodyRule {
    const char* model;
    std::vector<fileVec3> open; // water and land points the class tests
    fileVec3 entrance;
    bool needsDoor = true;
    bool entranceOutside = true; // false where the entrance is reached through a gap
};

// The outline leaves the class's test points free, the entrance lies outside
// the walls, and the model carries its entrance point, its walls and a door.
void checkBody(const std::filesystem::path& gameDir, const BodyRule& rule, CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, rule.model, m, report)) return;
    const std::string name = rule.model;
    if (!rule.open.empty() && (m.aGroundOutlines.empty() || m.aGroundOutlines[0].size() < 3)) {
        report.fail(name + ": needs a ground outline");
        return;
    }
    for (const fileVec3 p : rule.open)
        if (insideConvexOutline(m.aGroundOutlines[0], p))
            report.fail(name + ": the class's test point " + pointText(p) + " lies inside the building");
    const bool hasEntrance = std::any_of(m.aPoints.begin(), m.aPoints.end(), [&](const modelFilePoint& p) {
        return p.iKind == 0 && std::fabs(p.vPosition.x - rule.entrance.x) < 1 &&
               std::fabs(p.vPosition.z - rule.entrance.z) < 1;
    });
    if (!hasEntrance) report.fail(name + ": needs its entrance point at " + pointText(rule.entrance));
    if (m.aWalls.empty()) {
        report.fail(name + ": needs the walls of the finished building");
    } else if (rule.entranceOutside) {
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (const auto& w : m.aWalls)
            for (const fileVec3 p : {w.vA, w.vB}) {
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
            }
        const fileVec3 e = rule.entrance;
        if (e.x > x0 && e.x < x1 && e.z > z0 && e.z < z1)
            report.fail(name + ": the entrance " + pointText(e) + " lies within the walls");
    }
    if (rule.needsDoor && m.aDoors.empty()) report.fail(name + ": needs a door record");
}

void checkFloor(const std::filesystem::path& gameDir, const std::string& name, CheckReport& report)
{
    const auto bytes = readBytes(gameDir / "models" / name);
    std::vector<fileVec3> triangles;
    std::string error;
    if (!bytes || !decodePointFile(*bytes, triangles, error) || triangles.size() < 3)
        report.fail(name + ": needs floor triangles");
}

void checkStages(const std::filesystem::path& gameDir, const std::string& name, int stages, int barriers,
                 CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, name, m, report)) return;
    if (static_cast<int>(m.aStages.size()) < stages)
        report.fail(name + ": needs at least " + std::to_string(stages) + " stages");
    if (barrierStages(m) < barriers)
        report.fail(name + ": needs at least " + std::to_string(barriers) + " barrier stages");
}

void checkWindmill(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile base;
    if (readGameModel(gameDir, "windmill02_base.tst", base, report) && base.aDoors.empty())
        report.fail("windmill02_base.tst: the base carries the door that turns with the body");
    // The class makes the mill's round outline; its entrance lies under the body.
    checkBody(gameDir, {"building_windmill.tst", {}, {6, 0, 6}, false, false}, report);
    // The class raises the hub 69.2 over the body and turns the wings about x.
    for (const char* wings : {"windmill02_wings.tst", "windmill02_wings_more.tst", "windmill02_wings_blurred.tst"}) {
        modelFile m;
        if (!readGameModel(gameDir, wings, m, report)) continue;
        for (const auto& v : m.aVertices) {
            const float reach = std::hypot(v.vPosition.y, v.vPosition.z);
            if (reach > 69.2f - 2.0f || v.vPosition.x > 0.0f) {
                report.fail(std::string(wings) + ": the wings must turn clear of the ground, in front of the body");
                break;
            }
        }
    }
    checkFloor(gameDir, "windmill02.floor", report);
}

void checkWaterMills(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkBody(gameDir,
              {"building_fulling_mill.tst",
               {{175, 0, -85}, {180, 0, 80}, {100, 0, 130}, {100, 0, -100}, {180, 0, 0}, {-46, 0, 219}},
               {-37, 0, -12}},
              report);
    // The floors switch at 2 and 7 standing barrier stages.
    checkStages(gameDir, "building_fulling_mill.build", 7, 7, report);
    for (const char* floor : {"building_fulling_mill_floor1.floor", "building_fulling_mill_floor2.floor",
                              "building_smeltery_floor1.floor", "building_smeltery_floor2.floor"})
        checkFloor(gameDir, floor, report);

    checkBody(gameDir,
              {"building_smeltery.tst",
               {{60, 0, 66}, {63, 0, -62}, {40, 0, -125}, {60, 0, 0}, {-85, 0, 0}, {-125, 0, 5}},
               {-70, 0, -50},
               false},
              report);
    // A dam part shows with every second stage; the floors at 2 and 3 barriers.
    checkStages(gameDir, "building_smeltery.build", 8, 3, report);
    modelFile dam;
    if (readGameModel(gameDir, "building_smeltery_dam.tst", dam, report) && !dam.aVertices.empty()) {
        float x0 = 1e9f, x1 = -1e9f;
        for (const auto& v : dam.aVertices) x0 = std::min(x0, v.vPosition.x), x1 = std::max(x1, v.vPosition.x);
        if (std::fabs((x1 - x0) - 80.0f) > 2.0f || x0 < 40.0f)
            report.fail("building_smeltery_dam.tst: one segment spans 80 across the water from x 50");
    }
}

void checkDocks(const std::filesystem::path& gameDir, CheckReport& report)
{
    // The boats lie off the pier at z 10; the land and water tests stay clear.
    checkBody(gameDir,
              {"building_fishery.tst",
               {{90, 0, 10}, {70, 0, 10}, {50, 0, 10}, {-140, 0, 30}, {140, 0, 60}, {140, 0, 10}, {140, 0, -45}},
               {-60, 0, 0}},
              report);
    checkBody(gameDir,
              {"building_boatyard.tst", {{80, 0, 10}, {100, 0, 50}, {-90, 0, 50}, {-90, 0, -80}}, {-20, 0, -60}},
              report);
    for (const char* floor : {"building_fishery.floor", "building_boatyard.floor"}) checkFloor(gameDir, floor, report);
    modelFile hull;
    if (!readGameModel(gameDir, "fishing_boat_build.tst", hull, report)) return;
    if (hull.aStages.size() < 8) {
        report.fail("fishing_boat_build.tst: needs at least 8 stages");
        return;
    }
    // The keel first: the lowest vertex belongs to the first stage.
    float lowest = 1e9f, firstLowest = 1e9f;
    const auto& first = hull.aStages[0];
    for (std::size_t t = 0; t < hull.aIndices.size() / 3; ++t)
        for (int c = 0; c < 3; ++c) {
            const float y = hull.aVertices[hull.aIndices[t * 3 + c]].vPosition.y;
            lowest = std::min(lowest, y);
            if (static_cast<int>(t) >= first.iFirstFace && static_cast<int>(t) < first.iFirstFace + first.iFaceCount)
                firstLowest = std::min(firstLowest, y);
        }
    if (firstLowest > lowest + 0.01f) report.fail("fishing_boat_build.tst: the first stage must be the keel");
}

void checkMillsAndDocks(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkWindmill(gameDir, report);
    checkWaterMills(gameDir, report);
    checkDocks(gameDir, report);
}

} // namespace
} // namespace waterside_check
} // namespace content_check

CONTENT_CHECK(mills_and_docks, content_check::waterside_check::checkMillsAndDocks);
