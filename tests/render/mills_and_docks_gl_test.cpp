// The mills, the fishing dock and the boatyard drawn from the game's own
// generated models through the world's entity pass: the windmill with its
// wings bare and with their sails, at two angles; the fulling mill with its
// wheel and hammers at two turns; the smeltery with one and with three dam
// segments; the fishing dock; the boatyard with its slip empty and with a
// hull half built; the fulling mill's interior below the water line without
// the water fog. Each frame is kept under the build tree for a person to
// look at.

#include <gtest/gtest.h>

#include <string>

#include "buildings/entity_creators.h"
#include "buildings/production/building_boatyard.h"
#include "buildings/production/building_fishery.h"
#include "buildings/production/building_fulling_mill.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_windmill.h"
#include "ent/building_part.h"
#include "tests/render/frame_picture.h"
#include "tests/render/model_picture_fixture.h"
#include "world/vehicle_orders.h"

namespace {

constexpr int MILL_VIEW_SIDE = 128;

// Seen from the front (along -z), a little from above: x to the right,
// heights 0..span upwards, the view's middle at `centreX`.
mat4 millFrontView(float span, float centreX)
{
    mat4 m;
    m[0] = 2.0f / span;
    m[5] = 2.0f / span;
    m[9] = 0.4f / span;
    m[12] = -2.0f * centreX / span;
    m[13] = -0.9f;
    m[10] = 1.0f / 600.0f;
    return m;
}

// Seen from the windmill's windward side (along +x), a little from above:
// z to the right, heights 0..span upwards.
mat4 millSideView(float span)
{
    mat4 m;
    m[0] = 0.0f;
    m[8] = 2.0f / span;
    m[5] = 2.0f / span;
    m[1] = -0.4f / span;
    m[13] = -0.9f;
    m[10] = 0.0f;
    m[2] = -1.0f / 600.0f;
    return m;
}

class MillsAndDocksGL : public modelPictureGLTest {
protected:
    int windowSide() const override { return MILL_VIEW_SIDE; }

    template <class Kind>
    Kind* standing(const char* kind)
    {
        auto* b = dynamic_cast<Kind*>(findEntityCreator(kind)());
        m_world->spawn(b);
        b->setPosition(vec3());
        b->m_eState = ent::building::ACTIVE;
        b->updateTransforms();
        showNear(*b);
        return b;
    }

    // Every part the kind draws found its model in the game's folder.
    static void expectOwnModels(const ent::building& b, const char* kind)
    {
        for (int i = 0; i < b.m_aParts.size(); ++i) EXPECT_GE(b.m_aParts[i]->m_iModel, 0) << kind << " part " << i;
    }
};

TEST_F(MillsAndDocksGL, TheWindmillTurnsItsWingsWithAndWithoutSails)
{
    auto* mill = standing<ent::building_windmill>("building_windmill");
    expectOwnModels(*mill, "windmill");
    const mat4 view = millSideView(180);
    const int bare = drawnPixels(view, "mill_windmill_bare");
    EXPECT_GT(bare, MILL_VIEW_SIDE * MILL_VIEW_SIDE / 30);
    mill->m_bSailsSet = true;
    const int sails = drawnPixels(view, "mill_windmill_sails");
    EXPECT_GT(sails, bare) << "the sail cloth covers the lattice";
    mill->m_flWingAngle = 45.0f;
    mill->updateTransforms();
    EXPECT_NE(drawnPixels(view, "mill_windmill_sails_turned"), sails) << "the wings turn about the hub";
    mill->m_bVisible = false;
}

TEST_F(MillsAndDocksGL, TheFullingMillFloatsWithItsWheelAndHammers)
{
    auto* mill = standing<ent::building_fulling_mill>("building_fulling_mill");
    expectOwnModels(*mill, "fulling mill");
    mill->update();
    const mat4 view = millFrontView(220, 30);
    EXPECT_GT(drawnPixels(view, "mill_fulling_mill"), MILL_VIEW_SIDE * MILL_VIEW_SIDE / 30);
    mill->m_flWheelAngle = 80.0f;
    mill->m_aflHammerAngles[0] = ent::building_fulling_mill::HAMMER_TOP;
    mill->update();
    EXPECT_GT(drawnPixels(view, "mill_fulling_mill_turned"), MILL_VIEW_SIDE * MILL_VIEW_SIDE / 30);
    mill->m_bVisible = false;
}

TEST_F(MillsAndDocksGL, TheSmelteryDamGrowsBySegments)
{
    auto* smeltery = standing<ent::building_smeltery>("building_smeltery");
    expectOwnModels(*smeltery, "smeltery");
    const mat4 view = millFrontView(460, 100);
    smeltery->m_iDamSegments = 1;
    smeltery->update();
    const int one = drawnPixels(view, "mill_smeltery_one_dam");
    EXPECT_GT(one, MILL_VIEW_SIDE * MILL_VIEW_SIDE / 50);
    smeltery->m_iDamSegments = 3;
    smeltery->update();
    EXPECT_GT(drawnPixels(view, "mill_smeltery_three_dams"), one) << "each segment reaches further across";
    smeltery->m_bVisible = false;
}

TEST_F(MillsAndDocksGL, TheDockAndTheBoatyardWithAHullOnItsSlip)
{
    auto* dock = standing<ent::building_fishery>("building_fishery");
    expectOwnModels(*dock, "fishing dock");
    EXPECT_GT(drawnPixels(millFrontView(260, 0), "dock_fishery"), MILL_VIEW_SIDE * MILL_VIEW_SIDE / 50);
    dock->m_bVisible = false;

    auto* yard = standing<ent::building_boatyard>("building_boatyard");
    expectOwnModels(*yard, "boatyard");
    const mat4 view = millFrontView(200, -20);
    const int empty = drawnPixels(view, "dock_boatyard");
    EXPECT_GT(empty, MILL_VIEW_SIDE * MILL_VIEW_SIDE / 50);
    order hull;
    hull.m_iKind = VEHICLE_FISHING_BOAT;
    hull.m_flProgress = 0.5f;
    yard->m_pCurrentOrder = &hull;
    EXPECT_GT(drawnPixels(view, "dock_boatyard_half_hull"), empty) << "half the hull lies on the slip";
    yard->m_pCurrentOrder = nullptr;
}

// What lies below the water line shows without the water fog: the picture
// differs from the one drawn in a pass that keeps the fog as it is.
TEST_F(MillsAndDocksGL, TheMillsInteriorShowsWithoutTheWaterFog)
{
    const auto fogChangesPicture = [&](const mat4& view, const std::string& name) {
        drawnPixels(view, name);
        const std::vector<uint8_t> clear = readWindowPicture(MILL_VIEW_SIDE, MILL_VIEW_SIDE).pixels();
        world().m_bSkipWaterFogSwitch = true;
        drawnPixels(view, name + "_fogged");
        const std::vector<uint8_t> fogged = readWindowPicture(MILL_VIEW_SIDE, MILL_VIEW_SIDE).pixels();
        world().m_bSkipWaterFogSwitch = false;
        return clear != fogged;
    };

    auto* mill = standing<ent::building_fulling_mill>("building_fulling_mill");
    mill->update();
    // Only the interior, which the mill draws itself.
    for (int i = 0; i < mill->m_aParts.size(); ++i) mill->m_aParts[i]->m_bVisible = false;
    EXPECT_TRUE(fogChangesPicture(millFrontView(220, 30), "mill_fulling_mill_interior"))
        << "the interior is drawn without the fog";
    mill->m_bVisible = false;
}

} // namespace
