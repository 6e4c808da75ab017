// The trade kinds' files: the trading post's storehouse keeps the class's
// entrance, barrels, export places and stops free and carries its yard
// fence; the trading dock's pier spans the water side the class tests, with
// its landing on the deck and its water point beyond it.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"

#include <algorithm>
#include <string>

namespace content_check {
namespace trade_check {
namespace {

// Works on the outline's box in x and z and ignores height. Corners cut out of the outline still
// count as inside, and a point exactly on the box's edge counts as outside.
bool insideOutline(const std::vector<fileVec3>& outline, fileVec3 p)
{
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const fileVec3& v : outline) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
    }
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
}

// The casts drop the fraction: 8.5 would print as 8. The places tested in this file are whole
// numbers, so they print exactly.
std::string pointText(fileVec3 p) { return "(" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + ")"; }

void checkTrade(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile post;
    if (readGameModel(gameDir, "building_trading_post.tst", post, report)) {
        if (post.aGroundOutlines.empty() || post.aGroundOutlines[0].size() < 3) {
            report.fail("building_trading_post.tst: needs a ground outline");
        } else {
            // A storehouse from x -40 to 60 and z -100 to 45 keeps all these places free. Widened
            // to x 75 it would cover (70, -5) and fail.
            const fileVec3 free[] = {{0, 0, 100},   {-60, 0, 51}, {-52, 0, 50},  {-58, 0, 43}, {115, 0, 65},
                                     {160, 0, -80}, {70, 0, -5},  {120, 0, -10}, {0, 0, -130}, {150, 0, 15}};
            for (const fileVec3 p : free)
                if (insideOutline(post.aGroundOutlines[0], p))
                    report.fail("building_trading_post.tst: the class's place " + pointText(p) +
                                " lies inside the storehouse");
        }
        // Tested outside the outline's branch, so a post without an outline still has its fence
        // and entrance looked at.
        if (post.aFenceSegments.empty()) report.fail("building_trading_post.tst: needs its yard fence");
        if (std::none_of(post.aPoints.begin(), post.aPoints.end(), [](const auto& p) { return p.iKind == 0; }))
            report.fail("building_trading_post.tst: needs an entrance point");
    }
    modelFile dock;
    if (readGameModel(gameDir, "building_trading_dock.tst", dock, report)) {
        if (dock.aGroundOutlines.empty() || dock.aGroundOutlines[0].size() < 3) {
            report.fail("building_trading_dock.tst: needs the pier's outline");
        } else {
            const std::vector<fileVec3>& pier = dock.aGroundOutlines[0];
            // The test is strict, so the pier's box must reach past x 30 and past z 90, with room
            // on the negative side of x 0 and z 0.
            if (!insideOutline(pier, {30, 0, 0}) || !insideOutline(pier, {0, 0, 90}))
                report.fail("building_trading_dock.tst: the pier must reach the landing and the wall's ends");
            // Together with the points above, these bound the pier's width: its box must end
            // between x 30 and 60 on one side and begin between -80 and 0 on the other. A pier
            // from -70 to 50 passes; one out to 65 covers (60, 0) and fails.
            for (const fileVec3 p : {fileVec3{60, 0, 0}, fileVec3{-80, 0, 30}, fileVec3{140, 0, 10}})
                if (insideOutline(pier, p))
                    report.fail("building_trading_dock.tst: the test point " + pointText(p) + " lies on the pier");
        }
    }
}

} // namespace
} // namespace trade_check
} // namespace content_check

CONTENT_CHECK(trade_models, content_check::trade_check::checkTrade);
