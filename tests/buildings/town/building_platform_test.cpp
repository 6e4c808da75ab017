/*
 * Checks a water platform: endless water once built, carriers sent to its own water node,
 * placement on a low shore, demolition and saving. The ground is split at x = 0, with land of
 * adjustable height below it and ground at -5 from there on. Platforms are placed at the origin,
 * on that line, and the tests vary the building state, the land height or the pointer and watch
 * the answers change.
 */
#include <gtest/gtest.h>

#include "buildings/building_placement.h"
#include "buildings/town/building_platform.h"
#include "tests/buildings/town/town_kind_world.h"

namespace {

using ent::building;
using ent::building_platform;
using ent::resource;

// The ground function reads m_flLandHeight through this. Default member values are in place before
// the constructor body runs, so the first ground has its land at 10.
class WaterPlatform : public ::testing::Test {
protected:
    WaterPlatform()
    {
        w.hw.buildGround([this](float x, float) { return x < 0 ? m_flLandHeight : -5.0f; });
    }
    ~WaterPlatform() override { releaseQueuedRequests(w.hw.world()); }

    float m_flLandHeight = 10.0f;
    constructionWorld w;
};

TEST_F(WaterPlatform, HoldsEndlessWaterOnlyOnceBuilt)
{
    auto* p = placeKind<building_platform>(w.hw, "building_platform", vec3(0, 0, 0), building::CONSTRUCTION);
    EXPECT_FLOAT_EQ(p->getResourceAmount(resource::WATER, true, true), 0.0f) << "a site holds no water";
    p->m_eState = building::ACTIVE;
    p->onConstructionFinished();
    EXPECT_TRUE(p->isSourceOf(resource::WATER));
    EXPECT_FALSE(p->isSourceOf(resource::DRINKING_WATER));
    EXPECT_FLOAT_EQ(p->getResourceAmount(resource::WATER, false, false), resource::UNLIMITED);
    EXPECT_FALSE(p->isStorageFull());
    EXPECT_FALSE(p->canRotate());
    ASSERT_TRUE(p->m_pWaterNode);
    // The water node is given out for water; a different good, here wood, leads to the entrance.
    EXPECT_EQ(p->getResourceNode(resource::WATER), p->m_pWaterNode);
    EXPECT_EQ(p->getResourceNode(resource::WOOD), p->getEntranceNode());
}

TEST_F(WaterPlatform, CarriersWalkOutToTheWaterNodeAndTheStockNeverFalls)
{
    auto* p = placeKind<building_platform>(w.hw, "building_platform", vec3(0, 0, 0));
    p->onConstructionFinished();
    auto* user = w.building<testSite>(building::ACTIVE);
    user->m_pEntrance = w.hw.addNode(vec3(-200, 0, 0));
    user->m_aSupplyRequests.push(supply_request{resource::WATER, 100, 0, 0});
    user->m_bWorkerByHands = true;
    ent::citizen* carrier = hireWorker(w.hw, *user);
    std::shared_ptr<ai::task> plan = user->getTransportTask(carrier);
    ASSERT_TRUE(plan);
    bool fromPlatform = false;
    // The step must name both the platform and its water node, since a stop at the platform's
    // entrance would also name the platform.
    for (const auto& step : plan->m_aActions)
        fromPlatform = fromPlatform || (step->_pEnt == p && step->m_pNode == p->m_pWaterNode);
    EXPECT_TRUE(fromPlatform);
    // The plan is made but not carried out, so this covers the effect of planning on the stock.
    EXPECT_FLOAT_EQ(p->getResourceAmount(resource::WATER, true, false), resource::UNLIMITED);
}

TEST_F(WaterPlatform, PlacementNeedsTheShoreAndALowLandwardEnd)
{
    auto* p = placeKind<building_platform>(w.hw, "building_platform", vec3(0, 0, 0), building::PLACING);
    struct placeCase {
        bool onWater;
        float land;
        bool valid;
        bool uneven;
    };
    // Land at 30 still passes and 30.5 is uneven. The last row has low land but no shore, so it
    // fails for the water alone.
    for (const placeCase& c : {placeCase{true, 30.0f, true, false}, placeCase{true, 30.5f, false, true},
                               placeCase{false, 10.0f, false, false}}) {
        m_flLandHeight = c.land;
        w.hw.buildGround([&c](float x, float) { return x < 0 ? c.land : -5.0f; });
        p->m_bOnWater = c.onWater;
        placementFlags flags;
        // Raised beforehand so that the later check proves checkPlacement() clears it.
        flags[placementFlags::ON_WATER] = true;
        flags[placementFlags::ACCESS_WAIVED] = true;
        EXPECT_EQ(p->checkPlacement(flags), c.valid) << c.land;
        EXPECT_FALSE(flags[placementFlags::ON_WATER]);
        EXPECT_EQ(flags[placementFlags::UNEVEN], c.uneven) << c.land;
        EXPECT_EQ(flags[placementFlags::NEEDS_WATER], !c.onWater);
    }
}

TEST_F(WaterPlatform, FollowsTheShoreWhilePlaced)
{
    auto* p = placeKind<building_platform>(w.hw, "building_platform", vec3(0, 0, 0), building::PLACING);
    w.hw.addWall(vec3(0, 0, -200), vec3(0, 0, 200));
    // last() is meant to be the wall just added. It runs along x = 0 from z = -200 to 200, so its
    // nearest point to the pointer at (-40, 30) is (0, 30), where the platform must land.
    w.hw.world().m_aWallCopies.last()->bShore = true;
    w.hw.world().m_vMouseTerrainPos = vec3(-40, 0, 30);
    p->update();
    EXPECT_TRUE(p->m_bOnWater);
    EXPECT_FLOAT_EQ(p->m_vPos.x, 0.0f);
    EXPECT_FLOAT_EQ(p->m_vPos.z, 30.0f);

    w.hw.world().m_vMouseTerrainPos = vec3(-400, 0, 30);
    p->update();
    EXPECT_FALSE(p->m_bOnWater) << "no shore near the pointer";
}

TEST_F(WaterPlatform, DemolitionDropsTheWater)
{
    auto* p = placeKind<building_platform>(w.hw, "building_platform", vec3(0, 0, 0));
    p->onConstructionFinished();
    wstr reason;
    EXPECT_TRUE(p->canDemolish(reason));
    p->startDemolish();
    EXPECT_FLOAT_EQ(p->getResourceAmount(resource::WATER, true, true), 0.0f);
}

TEST_F(WaterPlatform, RoundTripsItsWaterNode)
{
    tempFolder folder;
    auto* p = placeKind<building_platform>(w.hw, "building_platform", vec3(0, 0, 0));
    const std::vector<unsigned char> first = saveKind(*p, folder / "a.save");
    building_platform loaded;
    loadKind(loaded, folder / "a.save");
    // The same pointer must come back, not another node at the same place.
    EXPECT_EQ(loaded.m_pWaterNode, p->m_pWaterNode);
    EXPECT_EQ(saveKind(loaded, folder / "b.save"), first);
    expectEveryCutRefused(first, folder / "cut.save", [] { return new building_platform(); });
}

} // namespace
