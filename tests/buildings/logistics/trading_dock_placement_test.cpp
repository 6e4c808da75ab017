/*
 * Checks where docks may be placed and how they catch the shore. The first test builds a small
 * shore for each row, changes one condition at a time and expects checkPlacement to raise just the
 * matching flag. The second drags three kinds of dock with the mouse pointer along a shore wall
 * and then away from it, with update doing the snapping.
 */
#include <gtest/gtest.h>

#include "buildings/building_placement.h"
#include "buildings/logistics/building_dock.h"
#include "buildings/logistics/building_river_dock.h"
#include "buildings/logistics/building_trading_dock.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "world/shore_snap.h"
#include "world/world_state.h"

namespace {

using ent::building;
using ent::building_trading_dock;

constexpr int kRiverIsland = 1;
constexpr int kLakeIsland = 2;

// A straight shore along z at x = 0: land behind (x < 0) at the given
// height, water in front down to the given depth from x = 100 on.
struct shoreWorld {
    headlessMapView hw;
    // Both heights must be set before build, which shapes the ground from them.
    float land = 10.0f;
    float farWater = -10.0f;

    void build()
    {
        hw.buildGround([this](float x, float) { return x < 0.0f ? land : (x < 100.0f ? -5.0f : farWater); });
        uiMapView& w = hw.world();
        // The river's entry node gives the island number that a dock's water must share to have a
        // trade route.
        w.m_pRiverEntryNode->iIsland = kRiverIsland;
        NavNode* shoreLand = hw.addNode(vec3(-90.0f, land, 30.0f), w.m_iMainIsland);
        shoreLand->iChunk = w.getTerrainChunkIndex(shoreLand->vPos);
    }

    // Adds a water node and files it under its terrain chunk; the island number decides whether it
    // is joined to the river.
    NavNode* water(const vec3& at, int island)
    {
        NavNode* node = hw.addNode(at, island);
        node->bWater = true;
        node->iChunk = hw.world().getTerrainChunkIndex(at);
        return node;
    }

    building_trading_dock* dock(bool snapped)
    {
        auto* d = hw.spawn(new building_trading_dock());
        d->m_eState = building::PLACING;
        d->setPosition(vec3());
        d->updateTransforms();
        // The snap flag is set by hand, so the checks can be tried without a shore wall or a
        // pointer.
        d->m_bSnappedToShore = snapped;
        return d;
    }
};

} // namespace

TEST(TradingDockPlacement, FlagsFollowTheShoreTheLandTheWaterAndTheRiver)
{
    const struct {
        const char* name;
        bool snapped;
        float land;
        float farWater;
        int island;
        int flag; // -1: the place is good
    } rows[] = {
        {"on the river's shore", true, 10.0f, -10.0f, kRiverIsland, -1},
        {"no shore", false, 10.0f, -10.0f, kRiverIsland, placementFlags::NEEDS_WATER},
        {"land behind too high", true, 25.0f, -10.0f, kRiverIsland, placementFlags::UNEVEN},
        {"land behind under water", true, -2.0f, -10.0f, kRiverIsland, placementFlags::UNEVEN},
        {"water missing in front", true, 10.0f, 3.0f, kRiverIsland, placementFlags::NO_SPACE_ON_WATER},
        {"a lake not joined to the river", true, 10.0f, -10.0f, kLakeIsland, placementFlags::NO_TRADE_ROUTE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        shoreWorld s;
        s.land = row.land;
        s.farWater = row.farWater;
        s.build();
        // This is the only water node near the dock, so its island alone decides between the river
        // row and the lake row.
        s.water(vec3(60.0f, -5.0f, 0.0f), row.island);
        building_trading_dock* dock = s.dock(row.snapped);
        placementFlags flags;
        // The flag is raised beforehand to show that checkPlacement clears it and does not merely
        // leave it unset.
        flags[placementFlags::ON_WATER] = true;
        const bool good = dock->checkPlacement(flags);
        EXPECT_EQ(good, row.flag < 0);
        EXPECT_FALSE(flags[placementFlags::ON_WATER]) << "a dock stands on the water";
        // Each of the four flags is compared, so a row fails if a second flag is raised along with
        // the expected one; for the good place, -1 matches none.
        for (int f : {int(placementFlags::NEEDS_WATER), int(placementFlags::UNEVEN),
                      int(placementFlags::NO_SPACE_ON_WATER), int(placementFlags::NO_TRADE_ROUTE)})
            EXPECT_EQ(flags[f], f == row.flag) << "flag " << f;
    }
}

TEST(TradingDockPlacement, DocksJumpToTheShoreWallAndFaceAlongIt)
{
    headlessMapView hw;
    hw.addWall(vec3(0, 0, -300), vec3(0, 0, 300))->bShore = true;
    // Snapping searches the world's wall copies, so the copy needs the shore mark as well as the
    // wall itself.
    hw.world().m_aWallCopies.last()->bShore = true;
    ent::building* piers[] = {hw.spawn(new building_trading_dock()), hw.spawn(new ent::building_dock()),
                              hw.spawn(new ent::building_river_dock())};
    for (ent::building* pier : piers) {
        SCOPED_TRACE(pier->className());
        pier->m_eState = building::PLACING;
        hw.world().m_vMouseTerrainPos = vec3(40, 0, 25);
        pier->update();
        // The pointer is 40 away from the wall at x = 0: the dock moves onto the wall but keeps
        // the pointer's place along it, z = 25.
        EXPECT_NEAR(pier->m_vPos.x, 0.0f, 0.01f);
        EXPECT_NEAR(pier->m_vPos.z, 25.0f, 0.01f);
        vec3 onWall;
        float along = 0.0f;
        ASSERT_TRUE(snapToShoreWalls(hw.world().m_aWallCopies, vec3(40, 0, 25), onWall, along));
        EXPECT_FLOAT_EQ(pier->m_flAngle, along) << "turned along the wall";
        placementFlags flags;
        // A trading dock is excused here because it also needs a trade route, which this bare
        // world with one wall does not provide.
        EXPECT_TRUE(pier->checkPlacement(flags) || pier->isTradingDock());

        // At 400 from the wall the pointer is out of reach, so the earlier snap must be dropped
        // and not remembered.
        hw.world().m_vMouseTerrainPos = vec3(400, 0, 25);
        pier->update();
        placementFlags away;
        EXPECT_FALSE(pier->checkPlacement(away)) << "no shore wall near the pointer";
        EXPECT_TRUE(away[placementFlags::NEEDS_WATER]);
    }
}
