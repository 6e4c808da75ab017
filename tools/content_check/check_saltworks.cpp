// The saltworks' files: the brine house leaves the class's work and animal
// nodes free and has its entrance, the boiling hall's chimney rises to the
// smoke point and the treadwheel has a deck round its pivot. The limeworks'
// shed leaves its mixing place, entrance and cart stop outside.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content_check {
namespace saltworks_check {
namespace {

// Tests a point against the outline's box in x and z, not against the outline itself, so a point
// in the notch of an L-shaped outline counts as inside. Height is ignored. The comparisons are
// strict: a point on the box's edge is outside.
bool insideRectangleOf(const std::vector<fileVec3>& outline, fileVec3 p)
{
    // The box starts inverted so that the first corner sets all four sides.
    float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
    for (const fileVec3& v : outline) {
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
        z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
    }
    return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1;
}

// A box over a model's vertices, inverted until the first vertex is added. A model with no
// vertices keeps hi at -1e9, so the height and reach tests in checkSaltworks fail for it rather
// than pass by chance.
struct bounds {
    fileVec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

bounds boundsOf(const modelFile& m)
{
    bounds b;
    for (const auto& v : m.aVertices) {
        b.lo = {std::min(b.lo.x, v.vPosition.x), std::min(b.lo.y, v.vPosition.y), std::min(b.lo.z, v.vPosition.z)};
        b.hi = {std::max(b.hi.x, v.vPosition.x), std::max(b.hi.y, v.vPosition.y), std::max(b.hi.z, v.vPosition.z)};
    }
    return b;
}

// Takes four models in turn. Each block of tests runs only when its own model was read, so one bad
// file does not hide the findings on the others.
void checkSaltworks(const std::filesystem::path& gameDir, CheckReport& report)
{
    modelFile house;
    if (readGameModel(gameDir, "building_saltworks.tst", house, report)) {
        if (house.aGroundOutlines.empty() || house.aGroundOutlines[0].size() < 3) {
            report.fail("building_saltworks.tst: needs a ground outline");
        } else {
            // Both places lie at negative x: a house whose outline begins at x -31 keeps them free
            // whatever its depth, while one from -40 to 40 in x and z covers (-32, 8.5) and fails.
            for (const fileVec3 node : {fileVec3{-60, 0, -30}, fileVec3{-32, 0, 8.5f}})
                if (insideRectangleOf(house.aGroundOutlines[0], node))
                    report.fail("building_saltworks.tst: the class's node (" + std::to_string(node.x) + ", " +
                                std::to_string(node.z) + ") lies inside the house");
        }
        // Kind 0 marks an entrance. none_of is true for an empty list, so a model without points
        // fails as well.
        if (std::none_of(house.aPoints.begin(), house.aPoints.end(), [](const auto& p) { return p.iKind == 0; }))
            report.fail("building_saltworks.tst: needs an entrance point");
    }
    modelFile lime;
    if (readGameModel(gameDir, "building_limeworks.tst", lime, report)) {
        if (lime.aGroundOutlines.empty() || lime.aGroundOutlines[0].size() < 3) {
            report.fail("building_limeworks.tst: needs a ground outline");
        } else {
            for (const fileVec3 node : {fileVec3{-20, 0, -10}, fileVec3{0, 0, 50}, fileVec3{50, 0, 10}})
                if (insideRectangleOf(lime.aGroundOutlines[0], node))
                    report.fail("building_limeworks.tst: the class's node (" + std::to_string(node.x) + ", " +
                                std::to_string(node.z) + ") lies inside the shed");
        }
    }
    modelFile hall;
    if (readGameModel(gameDir, "building_saltworks_part2.tst", hall, report)) {
        const bounds b = boundsOf(hall);
        // The box must reach a height of 90 and its x range must hold 92. A hall from x -40 to 100
        // and 95 high passes; one that ends at x 90 fails.
        if (b.hi.y < 90.0f || b.lo.x > 92.0f || b.hi.x < 92.0f)
            report.fail("building_saltworks_part2.tst: the chimney must rise under the smoke point (92, 100, 61)");
    }
    modelFile wheel;
    if (readGameModel(gameDir, "building_saltworks_wheel.tst", wheel, report)) {
        const bounds b = boundsOf(wheel);
        // Both animals stand on the deck, 33 and 24 out from the pivot.
        if (wheel.aIndices.empty() || b.hi.x < 34.0f || b.lo.x > -34.0f || b.hi.y < 17.0f)
            report.fail("building_saltworks_wheel.tst: the deck must reach both animals' places round the pivot");
    }
}

} // namespace
} // namespace saltworks_check
} // namespace content_check

CONTENT_CHECK(saltworks_models, content_check::saltworks_check::checkSaltworks);
