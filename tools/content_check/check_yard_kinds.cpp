// The orchard's and the hopyard's huts: the door where the yard's way to the
// gate starts (-40, 0, 0), the entrance just outside it, the walls and the
// ground inside the square the yard keeps free of planting; the hop plant
// and the four stakes stand up from the ground.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content_check {
namespace yard_check {
namespace {

constexpr float kHutHalf = 40.0f;

bool inHutSquare(fileVec3 p, float slack)
{
    return std::fabs(p.z) <= kHutHalf + slack && p.x >= -kHutHalf - slack && p.x <= 45.0f + slack;
}

void checkHut(const std::filesystem::path& gameDir, const std::string& name, CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, name, m, report)) return;
    if (m.aDoors.empty() || std::fabs(m.aDoors[0].vPosition.x + kHutHalf) > 0.5f ||
        std::fabs(m.aDoors[0].vPosition.z) > 8.0f)
        report.fail(name + ": its door must stand in the front face at (-40, 0, 0), where the yard's way starts");
    const bool entrance = std::any_of(m.aPoints.begin(), m.aPoints.end(), [](const auto& p) {
        return p.iKind == 0 && p.vPosition.x < -kHutHalf && std::fabs(p.vPosition.z) < 5.0f;
    });
    if (!entrance) report.fail(name + ": needs its entrance just outside the door");
    if (m.aWalls.empty()) report.fail(name + ": needs its walls");
    for (const modelFileWall& w : m.aWalls)
        if (!inHutSquare(w.vA, 0.1f) || !inHutSquare(w.vB, 0.1f))
            report.fail(name + ": a wall leaves the hut's square");
    if (m.aGroundOutlines.empty()) report.fail(name + ": needs its ground outline");
    for (const auto& outline : m.aGroundOutlines)
        for (const fileVec3& p : outline)
            if (!inHutSquare(p, 0.1f)) report.fail(name + ": its ground reaches into the planted yard");
}

void checkStanding(const std::filesystem::path& gameDir, const std::string& name, CheckReport& report)
{
    modelFile m;
    if (!readGameModel(gameDir, name, m, report)) return;
    float lo = 1e9f, hi = -1e9f;
    for (const modelFileVertex& v : m.aVertices) lo = std::min(lo, v.vPosition.y), hi = std::max(hi, v.vPosition.y);
    if (m.aVertices.empty() || lo < -0.5f || hi < 20.0f)
        report.fail(name + ": must stand up from the ground, at least 20 high");
}

void checkYardKinds(const std::filesystem::path& gameDir, CheckReport& report)
{
    checkHut(gameDir, "building_orchard.tst", report);
    checkHut(gameDir, "building_hopyard.tst", report);
    checkStanding(gameDir, "plant_hops.tst", report);
    for (int i = 1; i <= 4; ++i) checkStanding(gameDir, "plant_hops_stick0" + std::to_string(i) + ".tst", report);
}

} // namespace
} // namespace yard_check
} // namespace content_check

CONTENT_CHECK(yard_kind_models, content_check::yard_check::checkYardKinds);
