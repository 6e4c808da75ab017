// The stable and the wagon shed: the places the classes make for themselves
// (entrances, cart stops, the shed's parking places and their exits, the
// stable's wandering square) lie outside the walls, and each body has its
// walls, the yard's outline and a door.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"

#include <algorithm>
#include <string>

namespace content_check {
namespace horse_check {
namespace {

struct wallBox {
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    bool holds(fileVec3 p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
};

wallBox wallsOf(const modelFile& m)
{
    wallBox b;
    for (const modelFileWall& w : m.aWalls) {
        if (w.iGroup != -1) continue;
        for (const fileVec3& p : {w.vA, w.vB}) {
            b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
            b.minZ = std::min(b.minZ, p.z), b.maxZ = std::max(b.maxZ, p.z);
        }
    }
    return b;
}

void checkBody(const std::filesystem::path& gameDir, const std::string& name, std::initializer_list<fileVec3> places,
               CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, name, m, report)) return;
    if (m.aWalls.empty()) report.fail(name + ": needs its walls");
    if (m.aGroundOutlines.empty()) report.fail(name + ": needs the yard's outline");
    if (m.aDoors.empty()) report.fail(name + ": needs a door record");
    const wallBox walls = wallsOf(m);
    for (const fileVec3 p : places)
        if (walls.holds(p))
            report.fail(name + ": the class's place (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) +
                        ") lies inside the walls");
}

void checkHorseKinds(const std::filesystem::path& gameDir, CheckReport& report)
{
    // The stable's entrance, cart stop and the corners of the square its
    // horses wander in.
    checkBody(gameDir, "building_stable.tst",
              {fileVec3{-70, 0, 88}, fileVec3{30, 0, 90}, fileVec3{-20, 0, -20}, fileVec3{80, 0, -20},
               fileVec3{80, 0, 70}, fileVec3{-20, 0, 70}},
              report);
    checkBody(
        gameDir, "building_wagon_shed.tst",
        {fileVec3{-60, 0, 110}, fileVec3{-60, 0, 40}, fileVec3{0, 0, 90}, fileVec3{30, 0, 90}, fileVec3{60, 0, 90}},
        report);
}

} // namespace
} // namespace horse_check
} // namespace content_check

CONTENT_CHECK(horse_kinds, content_check::horse_check::checkHorseKinds);
