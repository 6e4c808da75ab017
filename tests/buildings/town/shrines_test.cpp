/*
 * Pins down node positions, yard outline, stack places and staffing of a chapel and a church in a
 * headless town. Each test builds its own world and spawns its buildings there. The geometry test
 * goes through placed, which settles the transforms before the nodes are made; the other two need
 * neither a position nor nodes.
 */
#include <gtest/gtest.h>

#include "buildings/town/building_chapel.h"
#include "buildings/town/building_church.h"
#include "ent/building_part.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/town_record_fixture.h"

namespace {

// The position and angle are set before updateTransforms, and that runs before createNodes, so the
// nodes are laid out from the final placement.
template <class T>
T* placed(townWorld& hw, float angle)
{
    auto* b = hw.spawn(new T());
    b->setPosition(vec3(500.0f, 0.0f, 300.0f));
    b->setRotation(angle);
    b->updateTransforms();
    b->createNodes();
    return b;
}

} // namespace

TEST(Shrines, EntrancesCartStopsAndTheChurchyard)
{
    townWorld hw;
    auto* chapel = placed<ent::building_chapel>(hw, 180.0f);
    expectNodeAt(chapel->m_pEntrance, 500.0f, 300.0f);
    expectNodeAt(chapel->m_pCartNode, 500.0f, 260.0f);

    auto* church = placed<ent::building_church>(hw, 0.0f);
    expectNodeAt(church->m_pEntrance, 500.0f, 270.0f);
    expectNodeAt(church->m_pCartNode, 500.0f, 190.0f);
    const chunk_array<chunk_array<vec3>> yards = church->getYardPolygons();
    ASSERT_EQ(yards.size(), 1);
    ASSERT_EQ(yards[0].size(), 4);
    // World x and z of each corner, in the order the polygon lists them. Seen from the church at
    // (500, 300) the first is (-60, -80) and the third (45, 105), so the yard narrows from 120 to
    // 90.
    const float corners[4][2] = {{440, 220}, {560, 220}, {545, 405}, {455, 405}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(yards[0][i].x, corners[i][0], 0.01f);
        EXPECT_NEAR(yards[0][i].z, corners[i][1], 0.01f);
    }
    EXPECT_EQ(church->getMaxHeightDifference(), 5.0f);
    EXPECT_EQ(chapel->getMaxHeightDifference(), 8.0f);
}

TEST(Shrines, TheChurchStacksWoodNailsAndStoneAtItsOwnPlaces)
{
    townWorld hw;
    // Supplies the base class defaults, which the church must leave alone for clay and bricks.
    ent::building plain;
    auto* church = hw.spawn(new ent::building_church());
    EXPECT_EQ(church->m_vWoodStack, vec3(20.0f, 0.0f, -20.0f));
    EXPECT_EQ(church->m_vNailStack, vec3(20.0f, 0.0f, -50.0f));
    EXPECT_EQ(church->m_vStoneStack, vec3(0.0f, 0.0f, -20.0f));
    EXPECT_EQ(church->m_vClayStack, plain.m_vClayStack);
    EXPECT_EQ(church->m_vBrickStack, plain.m_vBrickStack);
    EXPECT_EQ(church->m_iDoorKind, 4);
    EXPECT_EQ(church->m_iMaxLaborers, 0);
}

TEST(Shrines, AChapelAdmitsOneVisitorAndAnEmptyPriestPlaceIsNoVacancy)
{
    townWorld hw;
    auto* chapel = hw.spawn(new ent::building_chapel());
    ent::building& asBuilding = *chapel;
    EXPECT_EQ(asBuilding.getFreePlaces(), 1);
    asBuilding.takeFreePlace();
    EXPECT_EQ(asBuilding.getFreePlaces(), 0);
    asBuilding.freeChapelPlace();
    EXPECT_EQ(asBuilding.getFreePlaces(), 1);

    auto* church = hw.spawn(new ent::building_church());
    // The same call is made on both kinds: an empty manager's place raises the vacancy flag of the
    // chapel but not of the church.
    church->setManager(nullptr);
    EXPECT_FALSE(church->m_bManagerVacant);
    chapel->setManager(nullptr);
    EXPECT_TRUE(chapel->m_bManagerVacant);
}
