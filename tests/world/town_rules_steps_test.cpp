/*
 * Runs single steps of the town rules on a headless world and checks the figures each one leaves
 * there, from family months and hay to foresters and fishing spots. Small building types answer
 * the one question by which a step picks them out. Each test puts its buildings, flags and clock
 * in place first, because the steps read them straight from the world. What a test lends to a
 * building, such as a local family or null workers, is taken back before the world goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "buildings/building.h"
#include "core/random.h"
#include "ent/family.h"
#include "tests/support/headless_map_view.h"
#include "world/town_rules.h"

namespace {

using ent::resource;

struct dwelling : ent::building {
    bool isBaseLiving() const override { return true; }
};
struct hayDryer : ent::building {
    bool isHayDryer() const override { return true; }
};
// A forestry is told apart by its type name, not by a kind test. The empty setTypeName keeps the
// name given in the constructor from being replaced.
struct forestry : ent::building {
    forestry() { m_sTypeName = "building_forestry"; }
    void setTypeName() override {}
};

class TownSteps : public ::testing::Test {
protected:
    // The state is set after spawning, so it overrides whatever the building had until then.
    template <class Kind>
    Kind* place(ent::building::state state = ent::building::ACTIVE)
    {
        auto* b = hw.spawn(new Kind());
        b->m_eState = state;
        return b;
    }
    uiMapView& w() { return hw.world(); }
    headlessMapView hw;
};

TEST_F(TownSteps, MonthChangeRollsFamilyCountersAndWaitsForSeasonalHiring)
{
    auto* home = place<dwelling>();
    ent::family fam;
    home->m_pFamily = &fam;
    fam.m_flIncomeThisMonth = 7.0f;
    fam.m_flSpentThisMonth = 3.0f;
    auto* farm = place<ent::building>();
    // With every month in season, the result does not depend on which month the clock shows.
    for (bool& inSeason : farm->m_abSeasonMonths) inSeason = true;
    farm->m_iInSeasonWorkers = 4;
    farm->m_iWantedWorkers = 0;
    // The middle of a month keeps rounding from moving the clock into a neighbouring one.
    hw.setGameTime(uiMapView::YEAR_LENGTH / 12.0 * 4.5); // in the fifth month
    const int month = w().getMonth();

    w().m_bSeasonalHiring = false;
    w().updateMonthChange();
    EXPECT_EQ(w().m_iLastMonth, -1) << "the seasonal month stands still while hiring is off";
    EXPECT_EQ(farm->m_iWantedWorkers, 0);
    EXPECT_EQ(w().m_iLastFamilyMonth, month);
    EXPECT_EQ(fam.m_flIncomeLastMonth, 7.0f);
    EXPECT_EQ(fam.m_flSpentLastMonth, 3.0f);
    EXPECT_EQ(fam.m_flIncomeThisMonth, 0.0f);
    EXPECT_EQ(fam.m_flSpentThisMonth, 0.0f);

    // This is spent in a month that has already been rolled. A second roll would move the 2 to
    // last month and leave 0 here.
    fam.m_flSpentThisMonth = 2.0f;
    w().m_bSeasonalHiring = true;
    w().updateMonthChange();
    EXPECT_EQ(w().m_iLastMonth, month) << "switching hiring on runs the update at once";
    EXPECT_EQ(farm->m_iWantedWorkers, 4);
    EXPECT_EQ(fam.m_flSpentThisMonth, 2.0f) << "the family month rolls once per month";
    // The family is local and dies before the fixture's world, so the dwelling has to let go of it
    // first.
    home->m_pFamily = nullptr;
}

TEST_F(TownSteps, HayCountsOperationalDryersHoldingHalfALoad)
{
    // Half a carried load is the least that counts, and the limit itself is included: exactly half
    // is counted, 0.99 of it is not. The total expected is half plus three halves, or two full
    // loads.
    const float half = resource::getCarryAmount(resource::HAY) * 0.5f;
    struct dryer {
        float hay;
        ent::building::state state;
        bool counted;
    };
    const std::vector<dryer> dryers = {{half, ent::building::ACTIVE, true},
                                       {half * 3.0f, ent::building::ACTIVE, true},
                                       {half * 0.99f, ent::building::ACTIVE, false},
                                       {half * 2.0f, ent::building::CONSTRUCTION, false}};
    float want = 0.0f;
    for (const dryer& d : dryers) {
        auto* b = place<hayDryer>(d.state);
        b->m_aResources.push(resource{resource::HAY, d.hay, false, false});
        if (d.counted) want += d.hay;
    }
    // Hay in a building that is no dryer must stay out of the stock, however much there is.
    place<ent::building>()->m_aResources.push(resource{resource::HAY, 100.0f, false, false});
    w().updateHayStock();
    EXPECT_FLOAT_EQ(w().m_flHayStock, want);
}

TEST_F(TownSteps, JobSeekersResetUnlessPausedAndTheDrawStaysInRange)
{
    w().m_iJobSeekers = 4;
    w().m_iJobSeekersMen = 3;
    w().m_iJobSeekersWomen = 1;
    w().m_bPaused = true;
    w().resetJobSeekers();
    EXPECT_EQ(w().m_iJobSeekers, 4);
    w().m_bPaused = false;
    w().resetJobSeekers();
    EXPECT_EQ(w().m_iJobSeekers + w().m_iJobSeekersMen + w().m_iJobSeekersWomen, 0);

    // A leftover draw has to be overwritten, not kept, once the seekers are reset to none.
    w().m_iJobSeekerDraw = 9;
    w().drawJobSeeker();
    EXPECT_EQ(w().m_iJobSeekerDraw, 0) << "no seekers, no draw";
    w().m_iJobSeekers = 3;
    // Three seekers give four possible draws, 0 to 3 with both ends included. The range is
    // asserted before the draw is used as an index here.
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 400; ++i) {
        w().drawJobSeeker();
        ASSERT_GE(w().m_iJobSeekerDraw, 0);
        ASSERT_LE(w().m_iJobSeekerDraw, 3);
        ++seen[w().m_iJobSeekerDraw];
    }
    for (int n : seen) EXPECT_GT(n, 0) << "both ends of the range are drawn";
}

TEST_F(TownSteps, ForesterCountStopsOnceAboveOne)
{
    struct scene {
        std::vector<int> workers; // per active forestry, in list order
        int want;
    };
    // The count is replaced at each forestry, not summed, and the walk ends once it is above one.
    // For 1, 3, 5 it takes 1, goes on, takes 3 and stops, so the 5 is never reached and the result
    // is not 4 or 9.
    const std::vector<scene> scenes = {{{}, 0}, {{1}, 1}, {{0, 1}, 1}, {{1, 3, 5}, 3}, {{2, 7}, 2}};
    for (const scene& s : scenes) {
        SCOPED_TRACE(testing::Message() << "forestries " << s.workers.size());
        headlessMapView local;
        for (int n : s.workers) {
            auto* f = local.spawn(new forestry());
            f->m_eState = ent::building::ACTIVE;
            // Only the number of workers matters here, so null entries will do.
            for (int i = 0; i < n; ++i) f->m_aWorkers.push(nullptr);
        }
        // A forestry still being built comes last with nine workers. If its state were ignored,
        // the scenes that never get above one would end at 9.
        auto* idle = local.spawn(new forestry());
        idle->m_eState = ent::building::CONSTRUCTION;
        for (int i = 0; i < 9; ++i) idle->m_aWorkers.push(nullptr);
        local.world().updateForesterCount();
        EXPECT_EQ(local.world().m_iForesterCount, s.want);
        // The null workers are removed before the world is torn down, so nothing there comes
        // across them.
        for (ent::base* e : local.world().m_aBuildings) static_cast<ent::building*>(e)->m_aWorkers.clear();
    }
}

TEST_F(TownSteps, FishedOutSpotsGrowBackToFull)
{
    // A third of a month of game time refills a spot from empty.
    w().m_dFrameTime = 0.1 / (PER_MONTH * 3.0);
    struct spot {
        float stock, want;
    };
    // One step adds 0.1, so 0.5 becomes 0.6, while 0.95 stops at 1.0 instead of reaching 1.05.
    // Negative stock and the covered mark are not amounts to grow and must come through unchanged.
    const std::vector<spot> spots = {{0.0f, 0.1f}, {0.5f, 0.6f},   {0.95f, 1.0f},
                                     {1.0f, 1.0f}, {-1.0f, -1.0f}, {fishingSpot::COVERED, fishingSpot::COVERED}};
    for (const spot& s : spots) w().m_aFishingSpots.push(fishingSpot{s.stock, vec3(), nullptr});
    w().regrowFishingSpots();
    for (int i = 0; i < static_cast<int>(spots.size()); ++i)
        EXPECT_FLOAT_EQ(w().m_aFishingSpots[i].m_flStock, spots[i].want) << "spot from " << spots[i].stock;
    w().m_aFishingSpots.clear();
}

TEST_F(TownSteps, ResourceTotalsAreRecounted)
{
    struct source : ent::building {
        bool isSourceOf(const resource::type& t) override { return t == resource::BRICK; }
    };
    place<source>()->m_aResources.push(resource{resource::BRICK, 12.0f, false, false});
    // Both totals start out wrong, to show that they are replaced and not added to: brick ends at
    // 12, not 15. Clay has no source in this town and drops to 0.
    w().m_aResourceTotals.push(resourceTotal{resource::BRICK, 3.0f});
    w().m_aResourceTotals.push(resourceTotal{resource::CLAY, 5.0f});
    w().recountResourceTotals();
    EXPECT_FLOAT_EQ(w().m_aResourceTotals[0].m_flTotal, 12.0f);
    EXPECT_FLOAT_EQ(w().m_aResourceTotals[1].m_flTotal, 0.0f);
}

} // namespace
