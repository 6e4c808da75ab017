/*
 * Checks how a hay dryer turns mown grass into hay over the year, driving a lone building frame by
 * frame instead of running a whole town. The fixture puts a dryer into a small world, picks the
 * time of year and lets a chosen amount of game time pass. The tests then follow the grass: it is
 * announced when a mowing task is handed out, dried as one batch, and turned to hay whose presence
 * stops further mowing. The last tests cover the loss of hay in winter, the heap that is drawn and
 * the saved record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/farming/building_hay_dryer.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building_hay_dryer;
using ent::resource;

class HayDryer : public ::testing::Test {
protected:
    building_hay_dryer* dryer(const vec3& at = vec3())
    {
        auto* d = placeKind<building_hay_dryer>(room.hw, "building_hay_dryer", at);
        // Zeroed so that drying, mowing and rot see only the time a test sets itself.
        world().m_dFrameTime = 0.0;
        return d;
    }
    uiMapView& world() { return room.hw.world(); }
    // Months count from 0 for January in a year of 20000 units. The half puts the clock in
    // mid-month, so June (5) gives 5.5 * 20000 / 12, about 9167.
    void setMonth(int month) { world().m_dYearTime = (month + 0.5) * 20000.0 / 12.0; }
    // Moves the frame time but not the time of year, so a long step stays in the month that was
    // set.
    void frame(building_hay_dryer& d, double step)
    {
        world().m_dFrameTime = step;
        d.update();
        world().m_dFrameTime = 0.0;
    }
    townRecordRoom room;
};

TEST_F(HayDryer, ItStandsWithoutASiteAndHasRacksAndARingOutline)
{
    // Placed off the origin to show that the nodes follow the building: the entrance lies 30 in
    // front of it and rack 3 lies 40 to the side.
    building_hay_dryer* d = dryer(vec3(100, 0, 0));
    EXPECT_TRUE(d->m_bNoConstruction && d->m_bNoStorage);
    EXPECT_EQ(d->m_iMaxWorkers, 0);
    EXPECT_TRUE(d->m_aSupplyRequests.isEmpty());
    expectNodeAt(d->m_pEntrance, 100, 30);
    expectNodeAt(d->m_apRackNodes[0], 100, 80);
    expectNodeAt(d->m_apRackNodes[3], 60, -32);
    expectNodeAt(d->m_pCartNode, 100, 25);
    const auto outlines = d->getGroundOutlines();
    ASSERT_EQ(outlines.size(), 1);
    EXPECT_EQ(outlines[0].size(), 18);
    EXPECT_FLOAT_EQ(d->getMaxHeightDifference(), 20.0f);
    EXPECT_TRUE(d->isHayDryer() && d->isSourceOf(resource::HAY) && !d->isSourceOf(resource::GRASS));
}

// Stored and announced grass count together: 300 + 50 still wants a laborer, 350 + 50 does not.
TEST_F(HayDryer, ItWantsALaborerInSummerWhileNoHayWaitsAndGrassIsShort)
{
    const struct {
        const char* name;
        int month;
        float hay, grass, announced;
        int wanted;
    } rows[] = {
        {"June, 350 grass of which 50 announced", 5, 0, 300, 50, 1},
        {"June, 400 grass", 5, 0, 350, 50, 0},
        {"June, hay waits", 5, 10, 0, 0, 0},
        {"April", 3, 0, 0, 0, 0},
        {"May", 4, 0, 0, 0, 1},
        {"September", 8, 0, 0, 0, 1},
        {"October", 9, 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setMonth(row.month);
        building_hay_dryer* d = dryer();
        if (row.hay > 0) d->addResource(resource::HAY, row.hay);
        if (row.grass > 0) d->addResource(resource::GRASS, row.grass);
        if (row.announced > 0) d->reserveIncoming(resource::GRASS, row.announced);
        // A step of zero refreshes the wanted laborers without drying or spoiling what was just
        // added.
        frame(*d, 0.0);
        EXPECT_EQ(d->m_iWantedLaborers, row.wanted);
    }
}

TEST_F(HayDryer, MowingTasksTakeTheRacksInTurnAndAnnounceTheirGrass)
{
    setMonth(5);
    building_hay_dryer* d = dryer();
    ent::citizen* laborer = hireWorker(room.hw, *d);
    // The plans are kept alive here because a dropped plan takes its announced grass back; four
    // held plans of 50 make the 200 checked below.
    std::vector<std::shared_ptr<ai::task>> plans;
    // The fifth task returns to rack 0, so the turn wraps after rack 3.
    for (const int rack : {0, 1, 2, 3, 0}) {
        SCOPED_TRACE(rack);
        std::shared_ptr<ai::task> plan = d->getTransportTask(laborer);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, ai::PLAN_MOW_HAY);
        ASSERT_EQ(plan->m_aActions.size(), 2);
        EXPECT_EQ(plan->m_aActions[0]->m_iKind, ai::action::DRY_HAY);
        EXPECT_EQ(plan->m_aActions[0]->m_pNode, d->m_apRackNodes[rack]);
        EXPECT_FLOAT_EQ(plan->m_aActions[0]->m_flParam, static_cast<float>(rack));
        EXPECT_EQ(plan->m_aActions[1]->m_iResource, resource::GRASS);
        EXPECT_FLOAT_EQ(plan->m_aActions[1]->m_flAmount, 50.0f);
        plans.push_back(plan);
        if (plans.size() == 4) {
            EXPECT_FLOAT_EQ(d->getResourceAmount(resource::GRASS, false, true), 200.0f);
            plans.clear(); // given up: the announced grass is taken back
        }
    }
    // Mowing one rack takes 10 units of game time.
    world().m_dFrameTime = 4.0;
    EXPECT_FALSE(d->advanceDrying(1));
    EXPECT_FALSE(d->advanceDrying(1));
    // 4 + 4 + 2 reaches the 10 units, and the finished rack starts again from zero.
    world().m_dFrameTime = 2.0;
    EXPECT_TRUE(d->advanceDrying(1));
    EXPECT_FLOAT_EQ(d->m_afRackProgress[1], 0.0f);
}

TEST_F(HayDryer, ABatchDriesAllItsGrassIntoHayAtTheMonthsEnd)
{
    setMonth(5);
    building_hay_dryer* d = dryer();
    EXPECT_FLOAT_EQ(d->dryingShown(), 0.0f);
    d->addResource(resource::GRASS, 50.0f);
    // A month lasts 20000 / 12, about 1667 units, so 1000 of them leave 0.4 of the drying time.
    frame(*d, 1000.0);
    EXPECT_NEAR(d->m_flDryingLeft, 0.4f, 1e-4f);
    EXPECT_NEAR(d->dryingShown(), 0.6f, 1e-4f);
    // Grass added late joins the running batch without restarting it: 50 + 300 come out together
    // as 350 hay.
    d->addResource(resource::GRASS, 300.0f);
    // 700 units are 0.42 of a month, more than the 0.4 left, so the remainder must stop at zero.
    frame(*d, 700.0);
    EXPECT_FLOAT_EQ(d->m_flDryingLeft, 0.0f);
    EXPECT_FLOAT_EQ(d->dryingShown(), 0.0f);
    EXPECT_FLOAT_EQ(d->getResourceAmount(resource::GRASS, true, true), 0.0f);
    EXPECT_FLOAT_EQ(d->getResourceAmount(resource::HAY, false, false), 350.0f);
    frame(*d, 0.0);
    EXPECT_EQ(d->m_iWantedLaborers, 0) << "no mowing while hay waits";
}

TEST_F(HayDryer, InWinterHayAndWhatLiesWithItRotButAnnouncedGrassDoesNot)
{
    setMonth(0);
    building_hay_dryer* d = dryer();
    d->addResource(resource::HAY, 100.0f);
    d->reserveIncoming(resource::GRASS, 50.0f);
    // Drying would turn new grass into hay; here only the loss is looked at.
    d->m_flDryingLeft = 0.0f;
    frame(*d, 1000.0);
    EXPECT_NEAR(d->getResourceAmount(resource::HAY, false, false), 100.0f - 1.8f, 1e-3f);
    EXPECT_NEAR(d->getResourceAmount(resource::GRASS, false, true), 50.0f, 1e-3f);
    setMonth(5);
    frame(*d, 1000.0);
    EXPECT_NEAR(d->getResourceAmount(resource::HAY, false, false), 100.0f - 1.8f, 1e-3f) << "no loss in June";
}

TEST_F(HayDryer, TheHayHeapShowsOneToEightInstances)
{
    // A single unit of hay still shows one instance, and a huge stock stops at the 8 passed in.
    EXPECT_EQ(building_hay_dryer::hayInstances(8, 1.0f), 1);
    EXPECT_EQ(building_hay_dryer::hayInstances(8, 200.0f), 4);
    EXPECT_EQ(building_hay_dryer::hayInstances(8, 5000.0f), 8);
}

TEST_F(HayDryer, TheRecordRoundTripsAndBadValuesAreRepaired)
{
    building_hay_dryer* d = dryer();
    d->m_iNextRack = 2;
    d->m_flDryingLeft = 0.75f;
    d->m_afRackProgress[3] = 0.5f;
    const std::vector<char> bytes = room.save(*d);
    auto* back = room.load<building_hay_dryer>(bytes);
    EXPECT_EQ(back->m_iNextRack, 2);
    // The same node pointer is expected, as the record is loaded into the town that still holds
    // those nodes.
    EXPECT_EQ(back->m_apRackNodes[2], d->m_apRackNodes[2]);
    EXPECT_FLOAT_EQ(back->m_afRackProgress[3], 0.5f);
    EXPECT_EQ(room.save(*back), bytes);
    room.expectEveryCutRefused<building_hay_dryer>(bytes);
    std::vector<char> bad = bytes;
    const int32_t rack = 7;
    // The next rack's index starts 28 bytes before the record's end, so a change to the fields
    // saved from there on moves this offset. Racks run from 0 to 3, hence 7 is refused with a
    // warning and replaced by 0.
    std::memcpy(bad.data() + bytes.size() - 28, &rack, 4);
    const std::string log = capturedLogOf([&] { EXPECT_EQ(room.load<building_hay_dryer>(bad)->m_iNextRack, 0); });
    EXPECT_NE(log.find("WARNING: building_hay_dryer: rack 7"), std::string::npos) << log;
}

} // namespace
