// The footprint the ground shows under the selection, the camp's ghost, a
// selected tree and the editor's brush, and what the reflection leaves out.

#include <gtest/gtest.h>

#include "render/frame_render.h"
#include "render/terrain_draw.h"
#include "tests/support/headless_map_view.h"
#include "world/spatial_records.h"

namespace {

class TerrainFootprint : public ::testing::Test {
protected:
    uiMapView& w() { return m_world.world(); }
    headlessMapView m_world;
};

TEST_F(TerrainFootprint, EachChoiceShowsItsShapeAndTheReflectionNoSelection)
{
    w().m_vMouseTerrainPos = vec3(100.0f, 0.0f, 200.0f);
    EXPECT_EQ(chooseTerrainFootprint(w(), RENDER_PASS_MAIN).m_iMode, terrainFootprint::NONE);

    // The camp's ghost: a ring of value 140 (drawn at 280) 50 units towards -z.
    w().m_sHoverType = str("building_camp_hover");
    for (int pass : {RENDER_PASS_MAIN, RENDER_PASS_REFLECTION}) {
        const terrainFootprint camp = chooseTerrainFootprint(w(), pass);
        EXPECT_EQ(camp.m_iMode, terrainFootprint::RING);
        EXPECT_EQ(camp.m_vCenter, vec2(100.0f, 150.0f));
        EXPECT_EQ(camp.m_vSize.x, 140.0f);
    }
    w().m_sHoverType = str("");

    // The editor's brush: half its width and depth around the pointer.
    w().m_iEditorTool = 2;
    const terrainFootprint brush = chooseTerrainFootprint(w(), RENDER_PASS_MAIN);
    EXPECT_EQ(brush.m_iMode, terrainFootprint::BRUSH);
    EXPECT_EQ(brush.m_vSize, vec2(75.0f, 100.0f));
    w().m_iEditorTool = 0;

    // A selected tree, not in the reflection.
    auto* tree = new TreeInstance();
    tree->m_vPos = vec3(30.0f, 0.0f, 40.0f);
    w().m_aTrees.push(tree);
    w().m_iSelectedTree = w().m_aTrees.size() - 1;
    const terrainFootprint ring = chooseTerrainFootprint(w(), RENDER_PASS_MAIN);
    EXPECT_EQ(ring.m_iMode, terrainFootprint::RING);
    EXPECT_EQ(ring.m_vCenter, vec2(30.0f, 40.0f));
    EXPECT_EQ(ring.m_vSize.x, 3.0f);
    EXPECT_EQ(chooseTerrainFootprint(w(), RENDER_PASS_REFLECTION).m_iMode, terrainFootprint::NONE);
    w().m_iSelectedTree = -1;

    // A selected citizen: a ring of 2.5 about it, none in the reflection.
    auto* citizen = m_world.spawn(new testEntity(testEntity::CITIZEN));
    citizen->m_vPos = vec3(-20.0f, 0.0f, 10.0f);
    w().m_pSelected = citizen;
    const terrainFootprint mark = chooseTerrainFootprint(w(), RENDER_PASS_MAIN);
    EXPECT_EQ(mark.m_iMode, terrainFootprint::RING);
    EXPECT_EQ(mark.m_vCenter, vec2(-20.0f, 10.0f));
    EXPECT_EQ(mark.m_vSize.x, 2.5f);
    EXPECT_EQ(chooseTerrainFootprint(w(), RENDER_PASS_REFLECTION).m_iMode, terrainFootprint::NONE);
    w().m_pSelected = nullptr;
}

} // namespace
