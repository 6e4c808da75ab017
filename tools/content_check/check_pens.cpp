// The pigsty, the chicken coop and the slaughterhouse: each keeps the
// places its class puts nodes at outside its walls, has a door record and
// the outline of the yard the class claims, and the slaughterhouse's door
// stands next to the node the class links it to.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content_check {
namespace pen_check {
namespace {

struct wallBox {
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    bool holds(fileVec3 p) const { return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ; }
};

wallBox wallsOf(const modelFile& m)
{
    wallBox box;
    for (const modelFileWall& w : m.aWalls) {
        if (w.iGroup != -1) continue;
        for (const fileVec3& p : {w.vA, w.vB}) {
            box.minX = std::min(box.minX, p.x), box.maxX = std::max(box.maxX, p.x);
            box.minZ = std::min(box.minZ, p.z), box.maxZ = std::max(box.maxZ, p.z);
        }
    }
    return box;
}

void checkPen(const std::filesystem::path& gameDir, const std::string& name, std::initializer_list<fileVec3> places,
              CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, name, m, report)) return;
    if (m.aWalls.empty()) report.fail(name + ": needs its walls");
    const wallBox walls = wallsOf(m);
    for (const fileVec3 p : places)
        if (walls.holds(p))
            report.fail(name + ": the class's place (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) +
                        ") lies inside the walls");
    if (m.aDoors.empty()) report.fail(name + ": needs a door record");
    if (m.aGroundOutlines.empty()) report.fail(name + ": needs the yard's outline");
    if (std::none_of(m.aPoints.begin(), m.aPoints.end(), [](const auto& p) { return p.iKind == 0; }))
        report.fail(name + ": needs an entrance point");
}

void checkPens(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkPen(gameDir, "building_pigsty.tst", {fileVec3{50, 0, -50}, fileVec3{-10, 0, 10}}, report);
    checkPen(gameDir, "building_chick_farm.tst", {fileVec3{-60, 0, 0}, fileVec3{-20, 0, 40}}, report);
    checkPen(gameDir, "building_slaughterhouse.tst", {fileVec3{-15, 0, -35}}, report);
    modelFile hall;
    if (!readGameModel(gameDir, "building_slaughterhouse.tst", hall, report)) return;
    // The door's nodes are linked to the class's node: it must be near.
    const bool near = std::any_of(hall.aDoors.begin(), hall.aDoors.end(), [](const modelFileDoor& d) {
        return std::hypot(d.vPosition.x + 15.0f, d.vPosition.z + 35.0f) < 20.0f;
    });
    if (!near) report.fail("building_slaughterhouse.tst: its door must stand next to the node (-15, -35)");
}

} // namespace
} // namespace pen_check
} // namespace content_check

CONTENT_CHECK(pen_models, content_check::pen_check::checkPens);
