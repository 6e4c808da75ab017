/*
 * Checks how the small and big hay barracks turn their stock into the height of roof and hay,
 * where they fetch hay from, and how their records survive saving and loading. The fixture stops
 * the clock after placing a building, so a test chooses when parts may move. The small barrack
 * eases its parts towards targets over time, while the big one sets its stacks in a single update.
 */
#include <gtest/gtest.h>

#include <vector>

#include "buildings/farming/building_hay_barrack_big.h"
#include "buildings/farming/building_hay_dryer.h"
#include "ent/building_part.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building_hay_barrack;
using ent::building_hay_barrack_big;
using ent::resource;

class HayBarrack : public ::testing::Test {
protected:
    // Leaves the frame time at 0, so that update() can set new targets without moving the small
    // barrack's parts; settle() is what lets them travel.
    template <class Kind>
    Kind* place(const char* kind, const vec3& at = vec3())
    {
        auto* b = placeKind<Kind>(room.hw, kind, at);
        room.hw.world().m_dFrameTime = 0.0;
        return b;
    }
    // Frames of a whole game unit until the parts have arrived.
    void settle(building_hay_barrack& b)
    {
        // Sixty updates of one unit each are enough for the longest way tested, a pile of 40. The
        // clock is stopped again afterwards.
        room.hw.world().m_dFrameTime = 1.0;
        for (int i = 0; i < 60; ++i) b.update();
        room.hw.world().m_dFrameTime = 0.0;
    }
    townRecordRoom room;
};

TEST_F(HayBarrack, TheRoofAndHayRiseWithTheStock)
{
    // The rows fit a pile of hay / 25 and a roof ten below it but not under 0: 250 gives 10 and 0,
    // 1000 gives 40 and 30.
    const struct {
        float hay, roof, pile;
    } rows[] = {{0, 0, 0}, {250, 0, 10}, {1000, 30, 40}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hay);
        auto* b = place<building_hay_barrack>("building_hay_barrack");
        if (row.hay > 0) b->addResource(resource::HAY, row.hay);
        settle(*b);
        EXPECT_FLOAT_EQ(b->m_flRoofTarget, row.roof);
        EXPECT_FLOAT_EQ(b->m_flHayTarget, row.pile);
        EXPECT_FLOAT_EQ(b->m_flRoofHeight, row.roof);
        EXPECT_FLOAT_EQ(b->m_flHayHeight, row.pile);
        EXPECT_EQ(b->m_aParts[building_hay_barrack::PART_HAY]->m_bVisible, row.hay > 0);
    }
}

TEST_F(HayBarrack, APausedGameLeavesTheRoofWhereItStands)
{
    auto* b = place<building_hay_barrack>("building_hay_barrack");
    b->addResource(resource::HAY, 1000.0f);
    for (int i = 0; i < 10; ++i) b->update();
    EXPECT_FLOAT_EQ(b->m_flRoofHeight, 0.0f);
    EXPECT_FLOAT_EQ(b->m_flRoofTarget, 30.0f);
}

// Each stack takes 1400 and sinks by up to 46 when empty. A stock of 2100 fills the first and
// leaves 700 for the second, half of it, so that one sinks by 23 and the rest by 46.
TEST_F(HayBarrack, TheBigBarrackRaisesFiveStacksOneAfterAnother)
{
    const struct {
        float hay;
        float sink[5];
    } rows[] = {
        {2100, {0, 23, 46, 46, 46}},
        {7000, {0, 0, 0, 0, 0}},
        {0, {46, 46, 46, 46, 46}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.hay);
        auto* b = place<building_hay_barrack_big>("building_hay_barrack_big");
        if (row.hay > 0) b->addResource(resource::HAY, row.hay);
        // One update with the clock stopped is enough, as the stacks do not glide.
        b->update();
        const buildingPart* stacks = b->m_aParts[building_hay_barrack_big::PART_STACKS];
        ASSERT_GE(stacks->m_aInstances.size(), 5);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(stacks->m_aInstances[i], b->m_aStackHeights[i] - row.sink[i], 1e-3f);
        EXPECT_EQ(stacks->m_bVisible, row.hay > 0);
    }
}

TEST_F(HayBarrack, ItFetchesOnlyFromDryersHoldingEnough)
{
    auto* b = place<building_hay_barrack>("building_hay_barrack");
    auto* other = place<building_hay_barrack>("building_hay_barrack", vec3(200, 0, 0));
    // Hay in another barrack must not count, or barracks would fetch from each other.
    other->addResource(resource::HAY, 900.0f);
    auto* dryer = place<ent::building_hay_dryer>("building_hay_dryer", vec3(400, 0, 0));
    uiMapView& w = room.hw.world();
    w.updateHayStock();
    EXPECT_EQ(b->findSupplier(resource{resource::HAY, 0, false, false}, 100.0f, false), nullptr);
    dryer->addResource(resource::HAY, 300.0f);
    // The search depends on the totals gathered by updateHayStock(), so they are renewed after
    // each change of stock.
    w.updateHayStock();
    EXPECT_EQ(b->findSupplier(resource{resource::HAY, 0, false, false}, 400.0f, false), nullptr)
        << "less in the dryers than one fetch";
    EXPECT_EQ(b->findSupplier(resource{resource::HAY, 0, false, false}, 100.0f, false), dryer);
}

TEST_F(HayBarrack, BothRecordsRoundTripWithoutASecondRequest)
{
    auto* small = place<building_hay_barrack>("building_hay_barrack");
    small->m_flRoofHeight = 12.0f;
    small->m_flHayTarget = 33.0f;
    auto* big = place<building_hay_barrack_big>("building_hay_barrack_big");
    big->m_aStackHeights[4] = 2.5f;
    const std::vector<char> smallBytes = room.save(*small);
    const std::vector<char> bigBytes = room.save(*big);
    auto* smallBack = room.load<building_hay_barrack>(smallBytes);
    auto* bigBack = room.load<building_hay_barrack_big>(bigBytes);
    EXPECT_FLOAT_EQ(smallBack->m_flRoofHeight, 12.0f);
    EXPECT_FLOAT_EQ(bigBack->m_aStackHeights[4], 2.5f);
    // A new barrack already has its supply request, so loading must restore that one and not add
    // another.
    EXPECT_EQ(smallBack->m_aSupplyRequests.size(), 1);
    ASSERT_EQ(bigBack->m_aSupplyRequests.size(), 1);
    EXPECT_FLOAT_EQ(bigBack->m_aSupplyRequests[0].m_flAmount, 7000.0f);
    EXPECT_EQ(room.save(*smallBack), smallBytes);
    EXPECT_EQ(room.save(*bigBack), bigBytes);
    // Cuts the record at each length short of the whole, the empty one included; loading must
    // throw an int instead of accepting a partial building.
    for (size_t cut = 0; cut < bigBytes.size(); ++cut) {
        const std::vector<char> shorter(bigBytes.begin(), bigBytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(room.load<building_hay_barrack_big>(shorter), int) << "cut at " << cut;
    }
}

} // namespace
