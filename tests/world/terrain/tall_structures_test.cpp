/*
 * Checks two queries that depend on the tall structures added to the world: how deep a point lies
 * under their cones, and how much wind reaches a mill. Both take only a position, so the world set
 * up beforehand supplies the rest.
 */
#include <gtest/gtest.h>

#include "tests/support/headless_map_view.h"
#include "world/terrain/tall_structures.h"

namespace {

TEST(TallStructures, DepthIsTheTallestConeOverThePoint)
{
    headlessMapView hw;
    EXPECT_EQ(getTallStructureDepth(vec3(0, 0, 0)), 0.0f);
    hw.world().addTallStructure(vec3(0, 100, 0));
    hw.world().addTallStructure(vec3(300, 60, 0));
    const struct {
        vec3 point;
        // Depth is the structure's height less the horizontal distance, and not below 0. The point
        // (30, 40) is 50 away from the one of 100, which leaves 50.
        float depth;
    } cases[] = {{{0, 0, 0}, 100}, {{30, 0, 40}, 50}, {{100, 500, 0}, 0}, {{280, 0, 0}, 40}, {{150, 0, 0}, 0}};
    for (const auto& c : cases) EXPECT_NEAR(getTallStructureDepth(c.point), c.depth, 1e-4f) << c.point.x;
}

TEST(TallStructures, WindShadingFromUpwindStructures)
{
    const vec3 mill(0, 20, 0);
    const struct {
        const char* name;
        std::vector<vec3> structures;
        vec3 mill;
        float wind;
    } cases[] = {
        {"nothing around: height bonus", {}, mill, 2.4f},
        {"bonus capped at half", {}, vec3(0, 80, 0), 3.0f},
        {"upwind, 100 away", {{-100, 60, 0}}, mill, 0.6f},
        {"upwind, 200 away", {{-200, 60, 0}}, mill, 1.2f},
        {"the nearer shade wins", {{-200, 60, 0}, {-100, 60, 0}}, mill, 0.6f},
        {"tall and close: no wind", {{-10, 220, 0}}, mill, 0.0f},
        {"its own structure", {{0, 100, 0}}, mill, 2.4f},
        {"too far", {{-250.5f, 100, 0}}, mill, 2.4f},
        {"lower than the mill", {{-100, 10, 0}}, mill, 2.4f},
        {"downwind", {{100, 60, 0}}, mill, 2.4f},
        {"to the side", {{-100, 60, 100}}, mill, 2.4f},
    };
    for (const auto& c : cases) {
        // A new world for each case keeps earlier structures from adding shade.
        headlessMapView hw;
        hw.world().m_vWindDirection = vec3(1, 0, 0);
        hw.world().m_flWindStrength = 2.0f;
        for (const vec3& s : c.structures) hw.world().addTallStructure(s);
        EXPECT_NEAR(getWindShading(c.mill), c.wind, 1e-5f) << c.name;
    }
}

} // namespace
