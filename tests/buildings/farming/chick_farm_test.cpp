/*
 * Drives a chicken coop through single frames in a small test town and checks laying, hatching,
 * deaths from shortage, slaughter, buying, relocation, its sounds and its save record. Timers are
 * not waited for: a frame lets the coop set its timer, the test moves the world's year time up to
 * or past it, and another frame shows the outcome. Recorders put in place of the front end and the
 * audio catch messages and sounds. The record tests at the end save a coop with known values,
 * overwrite chosen bytes and load it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/random.h"
#include "ent/plan_type.h"
#include "tests/buildings/farming/pen_world.h"
#include "tests/support/record_patch.h"
#include "tests/support/recording_seams.h"
#include "tests/support/shortage_start.h"
#include "trade/deal.h"

namespace {

using ent::building_chick_farm;
using ent::resource;

class ChickFarm : public PenTown {
protected:
    // An amount of 0 adds nothing at all, so a table row with 0 water or wheat leaves the coop
    // truly without it and a shortage can begin.
    void stock(building_chick_farm& b, float water, float wheat)
    {
        if (water > 0) b.addResource(resource::WATER, water);
        if (wheat > 0) b.addResource(resource::WHEAT, wheat);
    }
    float eggs(const building_chick_farm& b) const { return b.getResourceAmount(resource::CHICKEN_EGG, false, false); }
};

TEST_F(ChickFarm, ItIsSetUpWithItsNodesRequestsAndLimits)
{
    building_chick_farm* b = coop();
    EXPECT_EQ(b->m_iLivestockLimit, 30);
    EXPECT_EQ(b->m_iHatchlingsLimit, 0) << "a new coop hatches nothing";
    EXPECT_EQ(b->m_iMaxWorkers, 3);
    EXPECT_TRUE(b->m_pEntrance && b->m_pCartNode);
    ASSERT_EQ(b->m_aSupplyRequests.size(), 6);
    EXPECT_EQ(b->m_aSupplyRequests[0].m_eType, resource::WATER);
    EXPECT_TRUE(b->isSourceOf(resource::CHICKEN_EGG) && b->isSourceOf(resource::CHICKEN_MEAT));
    EXPECT_FALSE(b->isSourceOf(resource::WHEAT));
    // The pig comes in by the same arriveEnt call that relocated chickens use, so this checks that
    // the coop itself turns away the wrong kind of animal.
    b->arriveEnt(pig(1.0f), nullptr);
    EXPECT_FALSE(b->hasAnimals()) << "a pig is not taken in";
}

// Four times fit together in the table: two adults wait 2381 in June's row and twice that, 4762,
// in winter, while four adults in December are back at 2381. Twice the adults halve the wait and
// winter doubles it. The rows with interval 0 show that a single adult or a coop without a worker
// never gets a lay time.
TEST_F(ChickFarm, ClutchesComeByAdultsAndSeasonAndTheFirstOnlySchedules)
{
    const struct {
        const char* name;
        int adults;
        int month;
        bool worker;
        float interval; // 0: no clutch is ever scheduled
    } rows[] = {
        {"two adults in summer", 2, 6, true, 2381.0f},     {"two adults in winter", 2, 0, true, 4762.0f},
        {"four adults in December", 4, 11, true, 2381.0f}, {"one adult", 1, 6, true, 0.0f},
        {"nobody works there", 2, 6, false, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Seeding again for each row gives every row the same random sequence, so a row's result
        // does not depend on the rows before it.
        seedGameRandom(7);
        building_chick_farm* b = coopWith(row.adults, 0);
        if (row.worker) worker(*b);
        stock(*b, 1000, 1000);
        setMonth(row.month);
        const float start = static_cast<float>(world().getGameTime());
        frame(*b, 0.0);
        EXPECT_EQ(eggs(*b), 0.0f) << "the first time only schedules";
        if (row.interval == 0.0f) {
            // -1 is the value of a lay time that is not set. The row ends here, since there is no
            // time to move the clock to.
            EXPECT_EQ(b->m_flNextLayTime, -1.0f);
            continue;
        }
        EXPECT_NEAR(b->m_flNextLayTime - start, row.interval, 1.0f);
        // The clock moves by exactly the scheduled gap and the next frame has a step of 0, so the
        // clutch must be laid as soon as its time is reached and not some frames later.
        world().m_dYearTime += b->m_flNextLayTime - start;
        frame(*b, 0.0);
        EXPECT_GE(eggs(*b), 8.0f);
        EXPECT_LE(eggs(*b), 12.0f);
        EXPECT_EQ(b->m_aChickens.size(), row.adults) << "the hatchlings limit is 0";
    }
}

// The coop starts with two adults and one young, and the limit of two leaves room for one more.
// Three chickens plus one hatched give the four expected, and the new one is at index 3, the end
// of the list.
TEST_F(ChickFarm, AnEggOfAClutchHatchesOnlyUnderTheHatchlingsLimit)
{
    building_chick_farm* b = coopWith(2, 1);
    worker(*b);
    stock(*b, 1000, 1000);
    setMonth(6);
    b->m_iHatchlingsLimit = 2;
    for (int clutch = 0; clutch < 4; ++clutch) {
        // On the first pass the lay time is still unset at -1, and the maximum keeps the clock
        // from running backwards. That pass only schedules, so four passes give three clutches.
        world().m_dYearTime = std::max<double>(world().m_dYearTime, b->m_flNextLayTime);
        frame(*b, 0.0);
    }
    EXPECT_EQ(b->m_aChickens.size(), 4) << "one hatched, then the limit of two was met";
    const ent::chick* young = b->m_aChickens[3];
    EXPECT_FLOAT_EQ(young->m_flAge, 0.0f);
    EXPECT_EQ(young->m_pFarm, b);
}

// The one hatchling is marked for relocation and is also the last in the list, so its death has to
// be taken off the target's counts too: expected goes from 1 back to 0. Without that the target
// would wait for a chicken that cannot come. A row with no message is one where nothing may die.
TEST_F(ChickFarm, AShortageKillsTheLastChickenAndLowersTheTargetsCounts)
{
    const struct {
        const char* name;
        float water, wheat;
        bool refill;
        const char16_t* message;
    } rows[] = {
        {"no water", 0, 1000, false, u"A chicken died of thirst"},
        {"no grain", 1000, 0, false, u"A chicken died of starvation"},
        {"water comes in time", 0, 1000, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The recorder is made anew for each row, so the single message counted below can only
        // come from this row's coop.
        recordingFrontEnd frontEnd;
        scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
        building_chick_farm* b = coopWith(2, 1);
        building_chick_farm* target = coop(vec3(600, 0, 0));
        b->m_iRelocateHatchlings = 1;
        b->assignRelocation(target);
        ASSERT_EQ(target->m_iExpectedChickens, 1);
        ent::chick* last = b->m_aChickens[2];
        stock(*b, row.water, row.wheat);
        const float wait = startShortage(
            world(), *b, [this](ent::building& k, double step) { frame(k, step); }, 27.7f, 55.6f);
        if (row.refill) b->addResource(resource::WATER, 100.0f);
        // One unit past the wait puts the clock beyond the deadline. In the refill row the water
        // arrived before this jump, so the same frame must kill nothing.
        world().m_dYearTime += wait + 1.0f;
        frame(*b, 0.001);
        if (!row.message) {
            EXPECT_EQ(b->m_aChickens.size(), 3);
            EXPECT_TRUE(frontEnd.m_aMessages.empty());
            continue;
        }
        // The dead chicken is flagged as trash and not yet deleted at this point, which is why the
        // pointer taken before the frame can still be read.
        EXPECT_TRUE(last->m_bTrash) << "the last one, marked or not";
        EXPECT_EQ(target->m_iExpectedChickens, 0);
        EXPECT_EQ(target->m_iRelocateHatchlings, 0);
        ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
        EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(row.message));
    }
}

// With 31 adults and a limit of 30 exactly one is too many. Chicken 0 carries the relocation mark,
// so the choice must fall on chicken 1. It leaves the list when the task is planned, before
// anybody carries it out, so the second call already counts 30 and plans no further slaughter.
TEST_F(ChickFarm, AdultsAboveTheLimitGoForMeatOneATaskSparingMarkedOnes)
{
    building_chick_farm* b = coopWith(31, 0);
    building_chick_farm* target = coop(vec3(600, 0, 0));
    b->m_iRelocateAdults = 1;
    b->assignRelocation(target);
    ent::chick* marked = b->m_aChickens[0];
    ent::chick* first = b->m_aChickens[1];
    b->m_pRelocationTarget = nullptr; // the carrying trip is not planned yet
    b->m_iLivestockLimit = 30;
    ent::citizen* c = worker(*b);
    std::shared_ptr<ai::task> plan = b->getNextTask(c);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->m_iType, ai::PLAN_SLAUGHTER_CHICKEN);
    EXPECT_EQ(kindsOf(*plan), (std::vector<int>{ai::action::DELETE_ENT, ai::action::TRANSFER_RESOURCE}));
    EXPECT_EQ(plan->m_aActions[0]->_pEnt, first);
    EXPECT_FLOAT_EQ(plan->m_aActions[1]->m_flAmount, 10.0f);
    EXPECT_FALSE(b->m_aChickens.contains(first));
    EXPECT_TRUE(b->m_aChickens.contains(marked));
    std::shared_ptr<ai::task> next = b->getNextTask(c);
    EXPECT_FALSE(next && next->m_iType == ai::PLAN_SLAUGHTER_CHICKEN) << "thirty are kept";
}

TEST_F(ChickFarm, ChickensBoughtAreAdultAndASecondTraderWaits)
{
    building_chick_farm* b = coop();
    b->expectAnimals(4);
    // The four chickens on order already take up places: 30 - 4 = 26.
    EXPECT_EQ(b->getFreeAnimalPlaces(), 26);
    deal d;
    d.m_iAmount = 4;
    d.m_flPrice = 2.0f;
    // While another trader is set as delivering, the coop refuses the goods. Once the field is
    // null again the same deal goes through, at 4 chickens for 2.0 each, so 8.0 leaves the
    // treasury.
    b->m_pDeliveringTrader = pig(1.0f);
    EXPECT_FALSE(b->receiveChickens(pig(1.0f), &d));
    b->m_pDeliveringTrader = nullptr;
    const float money = world().m_flTreasury;
    ASSERT_TRUE(b->receiveChickens(pig(1.0f), &d));
    ASSERT_EQ(b->m_aChickens.size(), 4);
    EXPECT_EQ(b->countAdults(), 4);
    EXPECT_EQ(b->m_aChickens[0]->m_pFarm, b);
    EXPECT_EQ(b->m_iChickensOrdered, 0);
    EXPECT_NEAR(world().m_flTreasury, money - 8.0f, 1e-3f);
}

// Two adults and two young are asked for, but only one adult lives here, so the request is cut to
// 1 + 2 = 3. Planning the trip takes those three out of the old coop at once, leaving one of four,
// and clears its target and counts. The new coop's expected count falls only as each chicken
// arrives.
TEST_F(ChickFarm, RelocationMarksWhatThereIsAndOneTripCarriesThemAll)
{
    building_chick_farm* from = coopWith(1, 3);
    building_chick_farm* to = coop(vec3(600, 0, 0));
    from->m_iRelocateAdults = 2;
    from->m_iRelocateHatchlings = 2;
    world().m_seams.kinds().relocateChickens(from, to);
    EXPECT_EQ(from->m_pRelocationTarget, to);
    EXPECT_EQ(from->m_iRelocateAdults, 1) << "only one adult lives there";
    EXPECT_EQ(from->m_iRelocateHatchlings, 2);
    EXPECT_EQ(to->m_iExpectedChickens, 3);
    EXPECT_EQ(to->m_iRelocateAdults, 1);
    wstr reason;
    EXPECT_FALSE(to->canDemolish(reason)) << "chickens are awaited";
    EXPECT_EQ(reason, wstr(u"Need to relocate chickens first"));

    ent::citizen* c = worker(*from);
    std::shared_ptr<ai::task> trip = from->getNextTask(c);
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->m_iType, ai::PLAN_RELOCATE_CHICKEN);
    ASSERT_EQ(trip->m_aActions.size(), 3);
    EXPECT_EQ(trip->m_aActions[0]->m_iHeldModel, resource::getCarryModel(resource::LIVE_CHICKEN));
    EXPECT_EQ(from->m_aChickens.size(), 1);
    EXPECT_EQ(from->m_pRelocationTarget, nullptr);
    EXPECT_EQ(from->m_iRelocateAdults + from->m_iRelocateHatchlings, 0);

    c->setTask(trip, false);
    // The arrivals are called by hand in place of the walk, one for each action's chicken.
    for (int i = 0; i < 3; ++i) to->arriveEnt(trip->m_aActions[i]->_pEnt, nullptr);
    EXPECT_EQ(to->m_aChickens.size(), 3);
    EXPECT_EQ(to->m_iExpectedChickens, 0);
    EXPECT_EQ(to->m_iRelocateAdults + to->m_iRelocateHatchlings, 0);
    EXPECT_EQ(to->m_aChickens[0]->m_pRelocation, nullptr);
    EXPECT_EQ(to->m_aChickens[0]->m_pFarm, to);
}

TEST_F(ChickFarm, AChickenWhoseCarryingPlanIsLostStillLeavesTheExpectedCounts)
{
    building_chick_farm* from = coopWith(2, 0);
    building_chick_farm* to = coop(vec3(600, 0, 0));
    from->m_iRelocateAdults = 2;
    from->assignRelocation(to);
    ent::citizen* c = worker(*from);
    std::shared_ptr<ai::task> trip = from->getNextTask(c);
    ASSERT_TRUE(trip);
    c->setTask(trip, false);
    wstr reason;
    EXPECT_FALSE(to->canDemolish(reason)) << "still carried";
    EXPECT_EQ(to->m_iExpectedChickens, 2);
    // The plan has two holders, the worker and the local pointer. Both must let go before the
    // chickens count as lost instead of carried.
    c->setTask(nullptr, false);
    trip.reset();
    // Emptying the list first proves that the two chickens found below were put there by
    // canDemolish, which is called here for that effect and not for its answer.
    to->m_aChickens.clear();
    std::string log = capturedLogOf([&] { to->canDemolish(reason); });
    EXPECT_EQ(to->m_iExpectedChickens, 0);
    EXPECT_EQ(to->m_aChickens.size(), 2) << "taken in where they were sent";
    EXPECT_NE(log.find("lost on its way"), std::string::npos) << log;
}

// The levels fit 0.08 for each adult, 3 giving 0.24 and 4 giving 0.32, with a top of 0.8: twelve
// would otherwise reach 0.96. Each row also has two young, which add nothing to the level, as the
// row without adults shows.
TEST_F(ChickFarm, TheLoopFollowsTheAdultsTheRoosterNeedsFourAndDemolitionStopsIt)
{
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(world().m_seams, audio);
    const struct {
        int adults;
        float level;
        bool rooster;
    } rows[] = {{0, 0.0f, false}, {3, 0.24f, false}, {4, 0.32f, true}, {12, 0.8f, true}};
    world().m_bPaused = false;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.adults);
        // One recorder serves all rows, so its lists are emptied before each. The count of stopped
        // loops is left alone and read as a starting value further down.
        audio.m_aSounds.clear();
        audio.m_aLoopLevels.clear();
        audio.m_aLoops.clear();
        building_chick_farm* b = coopWith(row.adults, 2);
        stock(*b, 1000, 1000);
        // A sound time in the past makes the next sound due in this very frame.
        b->m_flNextSoundTime = -1.0;
        frame(*b, 0.0);
        ASSERT_EQ(audio.m_aLoops.size(), 1u);
        EXPECT_EQ(audio.m_aLoops[0].m_sFile, "sounds/chicken_loop.wav");
        ASSERT_FALSE(audio.m_aLoopLevels.empty());
        EXPECT_NEAR(audio.m_aLoopLevels.back(), row.level, 1e-4f);
        bool rooster = false;
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix and accepts whichever rooster file was picked.
        for (const auto& s : audio.m_aSounds) rooster = rooster || s.m_sFile.rfind("sounds/rooster_", 0) == 0;
        EXPECT_EQ(rooster, row.rooster);
    }
    const int stopped = audio.m_iLoopsStopped;
    {
        building_chick_farm* b = coop();
        frame(*b, 0.0);
        ASSERT_TRUE(b->loopStarted());
        b->m_bTrash = true;
        world().removeTrash();
    }
    EXPECT_EQ(audio.m_iLoopsStopped, stopped + 1) << "a removed coop's loop stops";

    // A demolition site stands for a while before it is removed: the loop
    // stops when the demolition starts.
    building_chick_farm* b = coop();
    frame(*b, 0.0);
    ASSERT_TRUE(b->loopStarted());
    b->startDemolish();
    ASSERT_TRUE(b->m_bDemolishing);
    frame(*b, 0.0);
    EXPECT_FALSE(b->loopStarted());
    EXPECT_EQ(audio.m_iLoopsStopped, stopped + 2) << "a coop being demolished is silent";
}

// ---- Record ------------------------------------------------------------------

class ChickFarmRecord : public ChickFarm {
protected:
    // The fields get values that differ from each other and from those of a new coop, so a field
    // that is lost or swapped in the record shows up. The four chickens matter as well: ownStart
    // counts on a list of that length.
    building_chick_farm* full()
    {
        building_chick_farm* b = coopWith(3, 1);
        building_chick_farm* target = coop(vec3(600, 0, 0));
        b->m_iRelocateAdults = 1;
        b->assignRelocation(target);
        b->m_flShortageDeadline = 4321.5f;
        b->m_flNextLayTime = 1234.5f;
        b->m_iLivestockLimit = 12;
        b->m_iHatchlingsLimit = 5;
        b->m_iExpectedChickens = 2;
        b->m_iChickensOrdered = 6;
        return b;
    }
    // Own fields: 2 floats, 5 ints, 2 references, the list of four, ordered.
    static size_t ownStart(const std::vector<char>& bytes)
    {
        // The sum is 60 bytes, counted from the end. From there the lay time is at 4, the
        // hatchlings limit at 12, the expected count at 24, the list's length at 36 and its first
        // chicken at 40. A new field or another number of chickens shifts these places, and the
        // patches below would hit the wrong values.
        return bytes.size() - (2 * 4 + 5 * 4 + 2 * 4 + 4 + 16 + 4);
    }
};

TEST_F(ChickFarmRecord, ItRoundTripsByteForByteAndTheLoopStartsAgainAfterALoad)
{
    building_chick_farm* b = full();
    const std::vector<char> bytes = room.save(*b);
    auto* back = room.load<building_chick_farm>(bytes);
    EXPECT_FLOAT_EQ(back->m_flShortageDeadline, 4321.5f);
    EXPECT_FLOAT_EQ(back->m_flNextLayTime, 1234.5f);
    EXPECT_EQ(back->m_iHatchlingsLimit, 5);
    EXPECT_EQ(back->m_pRelocationTarget, b->m_pRelocationTarget);
    ASSERT_EQ(back->m_aChickens.size(), 4);
    EXPECT_EQ(back->m_iChickensOrdered, 6);
    // Saving the loaded coop again also covers the saved fields that are not compared by name
    // above.
    EXPECT_EQ(room.save(*back), bytes);
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(world().m_seams, audio);
    EXPECT_FALSE(back->loopStarted());
    frame(*back, 0.0);
    EXPECT_EQ(audio.m_aLoops.size(), 1u);
}

TEST_F(ChickFarmRecord, EveryCutOfTheRecordIsRefused)
{
    const std::vector<char> bytes = room.save(*full());
    room.expectEveryCutRefused<building_chick_farm>(bytes);
}

// A single bad value is mended with a warning: an infinite lay time becomes -1, a limit of 31
// becomes 30 and a count of -2 becomes 0. A bad list length cannot be mended, because the place of
// everything after it depends on it, so the load throws an int.
TEST_F(ChickFarmRecord, BadValuesAreRepairedOrRefusedNamingTheKind)
{
    building_chick_farm* b = full();
    const std::vector<char> bytes = room.save(*b);
    const size_t own = ownStart(bytes);
    const float infinite = INFINITY;
    const int32_t tooMany = 31;
    const int32_t negative = -2;
    std::string log = capturedLogOf([&] {
        EXPECT_FLOAT_EQ(room.load<building_chick_farm>(patchedRecord(bytes, own + 4, &infinite))->m_flNextLayTime,
                        -1.0f);
        EXPECT_EQ(room.load<building_chick_farm>(patchedRecord(bytes, own + 12, &tooMany))->m_iHatchlingsLimit, 30);
        EXPECT_EQ(room.load<building_chick_farm>(patchedRecord(bytes, own + 24, &negative))->m_iExpectedChickens, 0);
    });
    EXPECT_NE(log.find("WARNING: building_chick_farm: a timer"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: building_chick_farm: a limit of 31"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: building_chick_farm: a count of -2"), std::string::npos) << log;
    for (const int32_t count : {-1, 1000000}) {
        SCOPED_TRACE(count);
        log = capturedLogOf(
            [&] { EXPECT_THROW(room.load<building_chick_farm>(patchedRecord(bytes, own + 36, &count)), int); });
        EXPECT_NE(log.find("ERROR: building_chick_farm"), std::string::npos) << log;
    }
    ent::pig* stray = pig(2.0f);
    // The pig was added after the record was saved, so the room numbers its entities again before
    // the pig's index is read.
    room.number();
    const int32_t strayIndex = stray->m_iSaveIndex;
    log = capturedLogOf([&] {
        // The index is that of a real entity, only of the wrong kind. The entry is dropped, the
        // other three chickens stay and the load goes on.
        EXPECT_EQ(room.load<building_chick_farm>(patchedRecord(bytes, own + 40, &strayIndex))->m_aChickens.size(), 3);
    });
    EXPECT_NE(log.find("in the chicken list is no chick"), std::string::npos) << log;
}

} // namespace
