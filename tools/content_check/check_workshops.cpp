// The workshops' and the smithy's files: each body keeps the nodes its class
// makes outside the house (the work nodes inside), stands inside the yard the
// class reserves, has its entrance point at the class's entrance; the three
// floors exist, the oil workshop has its fence and the smithy's chimney
// reaches the point its smoke leaves from.
#include "check_report.h"
#include "game_files.h"

#include "assets/model_file.h"
#include "assets/point_file.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace content_check {
namespace workshop_check {
namespace {

// What one building's files are held to. The first entry of outside must be the entrance, because
// checkShop compares the model's entrance point with outside[0]; the list may therefore not be
// empty.
struct shopRule {
    const char* stem;
    std::vector<fileVec3> outside; // entrance and cart node
    // Both minima come before both maxima, and the table in checkWorkshops fills them by position:
    // -50, -50, 90, 55 means x from -50 to 90 and z from -50 to 55.
    float yardMinX, yardMinZ, yardMaxX, yardMaxZ;
    bool hasFloor;
};

// Seen from above, a point inside a convex outline lies on the same side of all its edges,
// whichever way the outline winds. The outline must be convex for this to hold. A point on an edge
// gives zero there, which sets neither flag, so it counts as inside.
bool insideShopOutline(const std::vector<fileVec3>& outline, fileVec3 p)
{
    bool positive = false, negative = false;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const fileVec3 a = outline[i], b = outline[(i + 1) % outline.size()];
        // The cross product of the edge and the line to p; its sign tells the side. For a square
        // from -10 to 10, the origin gives 200 on each edge, while (20, 0) gives 200 on one and
        // -200 on the next, hence outside.
        const float s = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
        positive |= s > 0, negative |= s < 0;
    }
    return !(positive && negative);
}

// Holds the finished model and the .build model to the same rule, then looks for the floor if the
// rule asks for one.
void checkShop(const std::filesystem::path& gameDir, const shopRule& rule, CheckReport& report)
{
    for (const char* ending : {".tst", ".build"}) {
        const std::string name = std::string(rule.stem) + ending;
        modelFile m;
        if (!readGameModel(gameDir, name, m, report)) continue;
        // With no points insideShopOutline would see no sign at all and call every node inside, so
        // such a model is reported once and skipped.
        if (m.aGroundOutlines.empty() || m.aGroundOutlines[0].size() < 3) {
            report.fail(name + ": needs a ground outline");
            continue;
        }
        for (const fileVec3& node : rule.outside)
            if (insideShopOutline(m.aGroundOutlines[0], node))
                report.fail(name + ": the class's node (" + std::to_string(node.x) + ", " + std::to_string(node.z) +
                            ") lies inside the building");
        for (const fileVec3& p : m.aGroundOutlines[0])
            if (p.x < rule.yardMinX || p.x > rule.yardMaxX || p.z < rule.yardMinZ || p.z > rule.yardMaxZ)
                report.fail(name + ": the ground outline leaves the yard");
        // The entrance is a point of kind 0 within 0.01 of outside[0] in x and z. Its height is
        // not compared.
        const bool entrance = std::any_of(m.aPoints.begin(), m.aPoints.end(), [&](const auto& p) {
            return p.iKind == 0 && std::fabs(p.vPosition.x - rule.outside[0].x) < 0.01f &&
                   std::fabs(p.vPosition.z - rule.outside[0].z) < 0.01f;
        });
        if (!entrance) report.fail(name + ": its entrance point is not at the class's entrance");
    }
    if (!rule.hasFloor) return;
    const std::string floor = std::string(rule.stem) + ".floor";
    const auto bytes = readBytes(gameDir / "models" / floor);
    std::vector<fileVec3> triangles;
    std::string error;
    // A decoded floor needs at least three points, enough for one triangle.
    if (!bytes || !decodePointFile(*bytes, triangles, error) || triangles.size() < 3)
        report.fail("models/" + floor + ": the workshop's floor is missing or empty");
}

void checkWorkshops(const std::filesystem::path& gameDir, CheckReport& report)
{
    const shopRule rules[] = {
        {"building_weaver", {{0, 0, 0}, {-5, 0, 65}}, -50, -50, 90, 55, true},
        {"building_tailor", {{20, 0, -20}}, -50, -45, 50, 50, true},
        {"building_shoemaker", {{0, 0, 0}}, -50, -40, 50, 40, true},
        {"building_saddlery", {{-25, 0, 5}, {35, 0, 45}}, -50, -40, 50, 40, false},
        {"building_oil_workshop", {{-20, 0, 60}}, -130, -70, 0, 90, false},
        {"building_smithy", {{0, 0, 20}, {40, 0, -40}}, -45, -85, 70, 80, false},
    };
    for (const shopRule& rule : rules) checkShop(gameDir, rule, report);

    modelFile oil;
    if (readGameModel(gameDir, "building_oil_workshop.tst", oil, report) && oil.aFenceSegments.empty())
        report.fail("building_oil_workshop.tst: the yard's fence needs its segments");
    modelFile smithy;
    if (readGameModel(gameDir, "building_smithy.tst", smithy, report)) {
        // The smoke leaves at (-20, 70, -5): the chimney's top is there.
        const bool chimney = std::any_of(smithy.aVertices.begin(), smithy.aVertices.end(), [](const auto& v) {
            // Adding 20 and 5 measures the distance from -20 and -5. One vertex with x from -25 to
            // -15, z from -10 to 0 and y from 69 to 71 is enough.
            return std::fabs(v.vPosition.x + 20) < 5 && std::fabs(v.vPosition.z + 5) < 5 &&
                   std::fabs(v.vPosition.y - 70) < 1;
        });
        if (!chimney) report.fail("building_smithy.tst: no chimney top at the smoke point (-20, 70, -5)");
    }
}

} // namespace
} // namespace workshop_check
} // namespace content_check

CONTENT_CHECK(workshop_models, content_check::workshop_check::checkWorkshops);
