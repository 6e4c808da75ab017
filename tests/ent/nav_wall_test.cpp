/*
 * Checks whether a wall and a segment cross, using a table whose rows are asked with the segment
 * in both directions. Touching at an end counts as crossing, collinear pieces cross when they
 * share at least a point, and height plays no part.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ent/nav_wall.h"
#include "tests/ent/test_helpers.h"

namespace {

struct crossingCase {
    const char* name;
    vec3 wallA, wallB, segA, segB;
    bool crosses;
};

} // namespace

TEST(NavWall, CrossingTable)
{
    // The rows with true at a mere touch matter to linking: a path may not slip past exactly at a
    // wall's end.
    const std::vector<crossingCase> cases = {
        {"proper crossing", at(0, -10), at(0, 10), at(-5, 0), at(5, 0), true},
        {"miss beside the wall's end", at(0, -10), at(0, 10), at(-5, 20), at(5, 20), false},
        {"segment end touches the wall", at(0, -10), at(0, 10), at(-5, 0), at(0, 0), true},
        {"wall end touches the segment", at(0, 0), at(0, 10), at(-5, 0), at(5, 0), true},
        {"collinear sharing an end", at(0, 0), at(10, 0), at(10, 0), at(20, 0), true},
        {"collinear overlapping", at(0, 0), at(10, 0), at(5, 0), at(15, 0), true},
        {"collinear apart", at(0, 0), at(10, 0), at(20, 0), at(30, 0), false},
        {"parallel apart", at(0, 0), at(10, 0), at(0, 5), at(10, 5), false},
        {"height is ignored", vec3(0, 100, -10), vec3(0, 100, 10), vec3(-5, -50, 0), vec3(5, 0, 0), true},
    };
    for (const crossingCase& c : cases) {
        const NavWall wall(c.wallA, c.wallB);
        EXPECT_EQ(wall.crosses(c.segA, c.segB), c.crosses) << c.name;
        EXPECT_EQ(wall.crosses(c.segB, c.segA), c.crosses) << c.name << " (reversed)";
    }
}
