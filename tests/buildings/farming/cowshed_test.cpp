/*
 * Drives a cowshed through its frame update and through getNextTask, the call that hands a worker
 * a plan, and checks the herd, stores, treasury and saved record afterwards. The update runs
 * countdowns, meals, deaths and the shortage deadline, while getNextTask plans milking, grazing,
 * relocation and mowing and also brings in a due calf. Tests mostly set a countdown or an animal's
 * mode by hand and then make one call, rather than playing out the time between. The herd list is
 * kept oldest first, and many checks by index rest on that order. Cases shared with the sheep farm
 * go through animal_herd.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "core/archive.h"
#include "core/random.h"
#include "core/utf.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "tests/buildings/farming/herd_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/record_patch.h"
#include "tests/support/recording_seams.h"
#include "tests/support/shortage_start.h"
#include "trade/deal.h"
#include "world/nav_request.h"

namespace {

using ent::building_cowshed;
using ent::resource;

// Adds nothing to the shared herd fixture; it gives these tests their suite name and CowshedRecord
// its base.
class Cowshed : public HerdTown {};

// Overwrites both countdowns, runs a single update and hands back both results: breeding as the
// return value, milk through the reference. Milk starts from 1, so a result of 0 means one full
// countdown has run off in that frame.
float countdownAfter(building_cowshed& b, float start, float& milk)
{
    b.m_flBreedingCountdown = start;
    b.m_flMilkCountdown = 1.0f;
    b.update();
    milk = b.m_flMilkCountdown;
    return b.m_flBreedingCountdown;
}

TEST_F(Cowshed, ItIsSetUpWithItsNodesRequestsAndLimit)
{
    building_cowshed* b = cowshed(vec3(100, 0, 0));
    EXPECT_EQ(b->m_iMaxWorkers, 4);
    EXPECT_EQ(b->m_iLivestockLimit, 20);
    EXPECT_FLOAT_EQ(b->m_flStorageCapacity, 7000.0f);
    EXPECT_TRUE(b->m_bWorkerByHands && b->m_bWorkerByCart);
    ASSERT_EQ(b->m_aSupplyRequests.size(), 2);
    EXPECT_EQ(b->m_aSupplyRequests[0].m_eType, resource::HAY);
    EXPECT_EQ(b->m_aSupplyRequests[1].m_eType, resource::WATER);
    EXPECT_FLOAT_EQ(b->m_aSupplyRequests[1].m_flAmount, 400.0f);
    expectNodeAt(b->m_pEntrance, 100, 0);
    // The cart node lies 65 and 45 away from the shed's own position at (100, 0), whereas the
    // entrance coincides with it.
    expectNodeAt(b->m_pCartNode, 165, 45);
    EXPECT_TRUE(b->isSourceOf(resource::MILK));
    EXPECT_FALSE(b->isSourceOf(resource::WOOL));
    EXPECT_EQ(b->getFreeAnimalPlaces(), 20);
    EXPECT_EQ(b->getAnimalList(), &b->m_aBoughtAnimals) << "the drover fills the bought list";
}

TEST_F(Cowshed, BreedingNeedsAnAdultBullAndCowsAndStopsAboveTheLimit)
{
    const struct {
        const char* name;
        int cows, bulls, oxen, calves, limit;
        // With two cows and a bull a frame of 1000 takes 0.14 off, so 0.5 becomes 0.36. A row that
        // expects 0.5 says the countdown was held, and 1.0 says it was put back to its start
        // because there is no cow.
        float breeding; // after one frame of 1000 from 0.5
    } rows[] = {
        {"two cows and a bull", 2, 1, 0, 0, 20, 0.5f - 0.14f},
        {"no bull", 2, 0, 0, 0, 20, 0.5f},
        {"an ox is no bull", 2, 0, 1, 0, 20, 0.5f},
        {"a calf bull is no bull", 2, 0, 0, 1, 20, 0.5f},
        {"herd at the limit still breeds", 2, 1, 0, 0, 3, 0.5f - 0.14f},
        {"herd above the limit", 2, 1, 0, 0, 2, 0.5f},
        {"no cow: back to one", 0, 1, 0, 0, 20, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_cowshed* b = cowshed();
        // The herd of two cows and a bull counts three head. A limit of 3 still lets it breed and
        // a limit of 2 does not, so the comparison stops breeding only when the herd is strictly
        // larger than the limit.
        b->m_iLivestockLimit = row.limit;
        b->addResource(resource::HAY, 1000.0f);
        b->addResource(resource::WATER, 1000.0f);
        for (int i = 0; i < row.cows; ++i) b->addCow(cow(3.0f));
        for (int i = 0; i < row.bulls; ++i) b->addCow(cow(3.0f, true));
        for (int i = 0; i < row.oxen; ++i) b->addCow(cow(3.0f, true, true));
        // At half a year old a male is not yet an adult, so it must not count as the bull that
        // breeding needs.
        for (int i = 0; i < row.calves; ++i) b->addCow(cow(0.5f, true));
        world().m_dFrameTime = 1000.0;
        float milk = 0.0f;
        EXPECT_NEAR(countdownAfter(*b, 0.5f, milk), row.breeding, 1e-5f);
        // Two cows over a frame of 1000 take 2 x 0.0005 x 1000 = 1.0 off the milk countdown, which
        // brings it from 1 to 0. Bulls give no milk, so the row without cows keeps 1.
        EXPECT_NEAR(milk, row.cows > 0 ? 0.0f : 1.0f, 1e-5f) << "milk runs at 0.0005 per cow";
        world().m_dFrameTime = 0.0;
    }
}

TEST_F(Cowshed, CalvesComeOnlyWhileTheHerdHasAGrazingFieldInSeason)
{
    seedGameRandom(7);
    // Month 0 lies outside the grazing season and month 3 inside it; the same steps are run in
    // both, so only the season can explain the different outcome.
    for (const int month : {0, 3}) {
        SCOPED_TRACE(month);
        setMonth(month);
        building_cowshed* b = cowshed();
        ent::building* field = pasture();
        b->setPasture(field);
        ent::cow* mother = cow(4.0f);
        b->addCow(mother);
        b->addCow(cow(3.0f, true));
        // This first request is what picks the grazing field: the shed takes over its assigned
        // pasture when the season allows and gives the animals their walking tasks. The birth
        // below depends on that field being set.
        const std::shared_ptr<ai::task> out = b->getNextTask(worker(*b));
        if (month == 0) {
            EXPECT_EQ(b->m_pGrazingField, nullptr);
        } else {
            ASSERT_EQ(b->m_pGrazingField, field);
            ASSERT_TRUE(out);
            EXPECT_EQ(out->m_iType, ai::PLAN_COWS_TO_PASTURE);
            ASSERT_TRUE(mother->getTask());
            // The mother's second step names the field itself, so the animals line up at the
            // pasture they are led to.
            EXPECT_EQ(mother->getTask()->m_aActions[1]->m_iKind, ai::action::JOIN_QUEUE);
            EXPECT_EQ(mother->getTask()->m_aActions[1]->_pEnt, field);
            EXPECT_EQ(mother->m_pPasture, field);
        }
        // Puts the animals into the grazing mode directly, without walking them to the field. The
        // odd constant name marks an animal that is out at its pasture.
        for (ent::agent* a : b->m_aAnimals) a->m_eMode = ent::ANIMAL_MODE_AT_HOME; // out grazing
        b->m_flBreedingCountdown = 0.0f;
        // With the countdown at 0 a calf is due, and it is this second request that creates it.
        // The new entity is merged into the world before the herd is inspected.
        b->getNextTask(worker(*b));
        world().mergeNewEntities();
        if (month == 0) {
            EXPECT_EQ(b->m_aAnimals.size(), 2);
            EXPECT_FLOAT_EQ(b->m_flBreedingCountdown, 0.0f) << "waits at 0 outside the season";
            continue;
        }
        ASSERT_EQ(b->m_aAnimals.size(), 3);
        // The list runs oldest first: the mother at 4, the bull at 3 and the newborn at 0, which
        // puts the calf at index 2.
        auto* calf = dynamic_cast<ent::cow*>(b->m_aAnimals[2]);
        ASSERT_NE(calf, nullptr);
        EXPECT_FLOAT_EQ(calf->m_flAge, 0.0f);
        EXPECT_EQ(calf->m_pHome, b);
        // The calf takes over the herd's pasture at birth, although it had no part in the walk
        // that led the others there.
        EXPECT_EQ(calf->m_pPasture, field);
        EXPECT_EQ(calf->m_pCurrentNode, b->m_pEntrance);
        EXPECT_FLOAT_EQ(b->m_flBreedingCountdown, 1.0f);
    }
}

// A calf is born standing on the shed's gate and holds it as any animal holds
// the node it stands on: a count given back without being taken would let
// the graph free a node still in use, and the saved count would come back
// changed.
TEST_F(Cowshed, ACalfBornAtTheGateHoldsItUntilItWalksOffAndTheSavedCountHolds)
{
    seedGameRandom(7);
    setMonth(3);
    building_cowshed* b = cowshed();
    NavNode* gate = b->m_pEntrance;
    ASSERT_NE(gate, nullptr);
    // Taken before any animal or plan touches the gate, this is the count that the test must come
    // back to at the end.
    const int16_t unheld = gate->_iRefCount.load();
    ent::building* field = pasture();
    b->setPasture(field);
    b->addCow(cow(4.0f));
    b->addCow(cow(3.0f, true));
    std::shared_ptr<ai::task> out = b->getNextTask(worker(*b));
    ASSERT_TRUE(out);
    for (ent::agent* a : b->m_aAnimals) a->m_eMode = ent::ANIMAL_MODE_AT_HOME; // out grazing
    b->m_flBreedingCountdown = 0.0f;
    // Measured after the grazing plan was made, because plans and animals may already hold the
    // gate by now. Only the difference from here to after the birth belongs to the calf.
    const int16_t beforeBirth = gate->_iRefCount.load();
    b->getNextTask(worker(*b));
    world().mergeNewEntities();
    ASSERT_EQ(b->m_aAnimals.size(), 3);
    ent::agent* calf = b->m_aAnimals[2];
    ASSERT_EQ(calf->m_pCurrentNode, gate);
    EXPECT_EQ(gate->_iRefCount.load(), beforeBirth + 1) << "the newborn holds the gate";
    // Moving an animal to another node has to release the old node, which is why the gate's count
    // drops by exactly the one the birth added.
    calf->setCurrentNode(field->getEntranceNode());
    EXPECT_EQ(gate->_iRefCount.load(), beforeBirth) << "and gives it back as it walks off";

    // The worker's plan and the animals' own tasks can name the gate too, so both are let go
    // before the count is compared with the untouched one.
    out.reset();
    for (ent::agent* a : b->m_aAnimals) a->setTask(nullptr, false);
    EXPECT_EQ(gate->_iRefCount.load(), unheld) << "every holder gave the gate back";
    const std::filesystem::path path = room.nextPath();
    {
        // The inner block closes and destroys the writing archive before the same file is opened
        // again for reading.
        archive ar(utf8ToWide(str(path.string().c_str())), FILE_WRITE);
        gate->save(ar);
        ar.close();
    }
    NavNode back;
    navNodeRefs refs;
    archive ar(utf8ToWide(str(path.string().c_str())), FILE_READ_LOOSE);
    back.load(ar, refs);
    // The saved node has a count with no holders from this test in it; loading must take that
    // number as it is and not add to it.
    EXPECT_EQ(back._iRefCount.load(), gate->_iRefCount.load()) << "a loaded game keeps the count it saved";
}

TEST_F(Cowshed, MilkingYieldsTenAtThePastureAndFiveInTheShed)
{
    for (const bool grazing : {false, true}) {
        SCOPED_TRACE(grazing);
        setMonth(5);
        building_cowshed* b = cowshed();
        ent::cow* c = cow(3.0f);
        b->addCow(c);
        if (grazing) {
            b->setPasture(pasture());
            // Grazing is set up by hand in four parts: the shed's assigned pasture, its current
            // grazing field, the cow's pasture and the cow's mode. Together they give the state
            // that a finished walk to the field would leave.
            b->m_pGrazingField = b->m_pPasture;
            c->m_pPasture = b->m_pPasture;
            c->m_eMode = ent::ANIMAL_MODE_AT_HOME;
        }
        // A countdown of 0 means milk is ready; planning the milking puts it back to 1, as the
        // last check of the loop shows, so the same milk is not handed to a second worker.
        b->m_flMilkCountdown = 0.0f;
        const std::shared_ptr<ai::task> plan = b->getNextTask(worker(*b));
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->m_iType, ai::PLAN_MILK_COWS);
        // The transfer is the last step of the plan in both cases. Its index differs, since the
        // pasture plan has three steps and the shed plan two.
        const ai::action& transfer = *plan->m_aActions[plan->m_aActions.size() - 1];
        EXPECT_EQ(transfer.m_iKind, ai::action::TRANSFER_RESOURCE);
        EXPECT_EQ(transfer.m_iResource, resource::MILK);
        EXPECT_FLOAT_EQ(transfer.m_flAmount, grazing ? 10.0f : 5.0f);
        // Milking at the field yields twice as much in half the waiting time: 10 in 2 against 5 in
        // 4.
        EXPECT_FLOAT_EQ(transfer.m_flWait, grazing ? 2.0f : 4.0f);
        EXPECT_EQ(transfer.m_iStatMode, ai::action::STAT_PRODUCED);
        EXPECT_EQ(plan->m_aActions.size(), grazing ? 3 : 2);
        if (grazing) {
            // The extra step is the walk to the pasture's entrance, placed between the first step
            // and the transfer.
            EXPECT_EQ(plan->m_aActions[1]->m_pNode, b->m_pPasture->getEntranceNode());
        }
        EXPECT_FLOAT_EQ(b->m_flMilkCountdown, 1.0f);
    }
}

TEST_F(Cowshed, IdleCattleEatAndDrinkAndOneOldAnimalDiesAFrame)
{
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
    building_cowshed* b = cowshed();
    b->addResource(resource::HAY, 1000.0f);
    b->addResource(resource::WATER, 1000.0f);
    ent::cow* old1 = cow(21.0f);
    ent::cow* old2 = cow(20.5f);
    ent::cow* grazing = cow(3.0f);
    grazing->m_eMode = ent::ANIMAL_MODE_AT_HOME;
    // The cows are added youngest first, against the order the herd must keep, so the next check
    // proves that addCow sorts them by age.
    for (ent::cow* c : {grazing, old2, old1}) b->addCow(c);
    ASSERT_EQ(b->m_aAnimals[0], old1) << "oldest first";
    frame(*b, 100.0);
    // The old one dies before the meal; one idle animal is left: 0.015 x 100.
    EXPECT_NEAR(b->getResourceAmount(resource::HAY, false, false), 998.5f, 1e-3f);
    EXPECT_NEAR(b->getResourceAmount(resource::WATER, false, false), 998.5f, 1e-3f);
    EXPECT_TRUE(old1->m_bTrash);
    EXPECT_FALSE(old2->m_bTrash) << "one a frame";
    ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
    EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(u"A cow died of old age"));
    EXPECT_EQ(frontEnd.m_aMessages[0].m_pTarget, b);
    // No time passes in this frame, yet the second old cow dies. The limit is therefore one death
    // for each update and not a rate over time.
    frame(*b, 0.0);
    EXPECT_TRUE(old2->m_bTrash);
    // Only the young grazing cow is left, the one that took no share of the hay or water above.
    EXPECT_EQ(b->m_aAnimals.size(), 1);
}

TEST_F(Cowshed, AShortageKillsTheYoungestStandingAnimalAfterOneToThreeDays)
{
    const struct {
        const char* name;
        float hay, water;
        const char16_t* message;
    } rows[] = {
        {"no water", 1000, 0, u"A cow died of thirst"},
        {"no hay", 0, 1000, u"A cow died of starvation"},
        {"nothing", 0, 0, u"A cow died of starvation"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recordingFrontEnd frontEnd;
        scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
        building_cowshed* b = cowshed();
        if (row.hay > 0) b->addResource(resource::HAY, row.hay);
        if (row.water > 0) b->addResource(resource::WATER, row.water);
        ent::cow* older = cow(5.0f);
        ent::cow* youngest = cow(2.0f);
        // This cow is the youngest of the three but is out grazing, so the choice by age has to
        // skip it and fall on the one aged 2.
        ent::cow* out = cow(1.5f);
        out->m_eMode = ent::ANIMAL_MODE_AT_HOME;
        for (ent::cow* c : {older, youngest, out}) b->addCow(c);
        // The wait is drawn at random between one and three days. A year of 20000 split into 360
        // days makes a day about 55.56 and three days about 166.67, so the bounds sit just outside
        // that range.
        const float wait = startShortage(
            world(), *b, [this](ent::building& k, double step) { frame(k, step); }, 55.5f, 166.7f);
        // The clock first stops 1 short of the deadline, where all three must still live, and then
        // moves 2 on, which is 1 past it.
        world().m_dYearTime += wait - 1.0f;
        frame(*b, 0.001);
        EXPECT_EQ(b->m_aAnimals.size(), 3);
        world().m_dYearTime += 2.0f;
        frame(*b, 0.001);
        EXPECT_TRUE(youngest->m_bTrash) << "the youngest standing one; the grazing one is spared";
        EXPECT_FALSE(out->m_bTrash);
        // A value of -1 means no want is being counted. The death ends the count, so a shortage
        // that goes on has to start a new wait before it can kill again.
        EXPECT_FLOAT_EQ(b->m_flShortageDeadline, -1.0f);
        ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
        EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(row.message));
    }
}

// The herd went out to graze while its want was counted: the calf born into
// the empty shed weeks later starts a want of its own, not the herd's old
// one.
TEST_F(Cowshed, AWantCountedBeforeTheHerdWentOutIsForgottenAndSparesANewborn)
{
    building_cowshed* b = cowshed();
    ent::cow* mother = cow(4.0f);
    b->addCow(mother);
    world().m_dYearTime = monthTime(3);
    frame(*b, 0.001);
    const float due = b->m_flShortageDeadline;
    ASSERT_GT(due, 0.0f) << "an empty shed counts its want";
    mother->m_eMode = ent::ANIMAL_MODE_AT_HOME; // led out to graze
    // The update finds no animal standing in the shed and drops the deadline at once. If it were
    // kept, it would be long past by the time the calf arrives.
    frame(*b, 0.001);
    EXPECT_FLOAT_EQ(b->m_flShortageDeadline, -1.0f) << "nobody in the shed wants";

    // Twenty days after the old deadline, at 20000 / 360 for a day, is about 1111 beyond it; a
    // deadline left over from the herd would kill the calf in its first frame.
    world().m_dYearTime = due + 20.0 * 20000.0 / 360.0;
    ent::cow* calf = cow(0.0f);
    b->addCow(calf);
    frame(*b, 0.001);
    EXPECT_FALSE(calf->m_bTrash) << "the newborn lives its first frame";
    // The calf meets empty stores as well, so a want is counted for it, but with a deadline that
    // still lies ahead.
    EXPECT_GT(b->m_flShortageDeadline, static_cast<float>(world().getGameTime()));
}

TEST_F(Cowshed, TheSlaughterhousePeeksOrTakesMarkedThenSurplusAnimals)
{
    // Herd described by letters: c cow, b bull, o ox, y calf (0.05 years),
    // upper case marked, p protected cow. The answer is an index or -1.
    const struct {
        const char* herd;
        int limit;
        int answer;
    } rows[] = {
        {"cCb", 20, 1}, // a marked one even below the limit
        {"ccb", 3, -1}, // at the limit
        {"ccbc", 3, 0}, // surplus: the oldest
        {"occb", 3, 1}, // an ox is never surplus
        {"bcc", 2, 1},  // the only bull stays with two cows
        {"cbb", 2, 1},  // the only cow stays with two bulls
        {"pcb", 2, 1},  // protected
        {"Occ", 5, 0},  // a marked ox goes like any marked animal
        {"y", 0, 0},    // a calf alone above the limit
        {"cy", 0, 0},   // a calf spared in a herd of two
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.herd);
        building_cowshed* b = cowshed();
        b->m_iLivestockLimit = row.limit;
        std::vector<ent::cow*> herd;
        float age = 10.0f;
        // Each letter is a year younger than the one before it, starting from 10. Since the herd
        // sorts oldest first, a letter's place in the string is also the animal's place in the
        // herd.
        for (const char* p = row.herd; *p; ++p, age -= 1.0f) {
            const char k = *p;
            // Setting bit 0x20 turns an ASCII capital into its small letter, so 'C' becomes 'c'
            // and a small letter stays as it is. A difference between the two therefore means the
            // animal is marked.
            const char lower = static_cast<char>(k | 0x20);
            ent::cow* c = cow(lower == 'y' ? 0.05f : age, lower == 'b', lower == 'o');
            c->m_bMarkedForSlaughter = k != lower;
            c->m_bProtected = lower == 'p';
            herd.push_back(c);
            b->addCow(c);
        }
        ent::agent* peeked = b->takeAnimalForSlaughter(true);
        EXPECT_EQ(peeked, row.answer < 0 ? nullptr : herd[static_cast<size_t>(row.answer)]);
        EXPECT_EQ(b->m_aAnimals.size(), static_cast<int>(herd.size())) << "a peek takes nothing";
        if (!peeked) continue;
        // Taking must settle on the same animal as the peek, so a caller may look first and fetch
        // later as long as the herd has not changed. Unlike the peek, it removes the animal from
        // the herd.
        EXPECT_EQ(b->takeAnimalForSlaughter(false), peeked);
        EXPECT_FALSE(b->m_aAnimals.contains(peeked));
    }
}

TEST_F(Cowshed, AnAnimalDraggedElsewhereWalksThereAndJoinsThatHerd)
{
    building_cowshed* from = cowshed();
    building_cowshed* to = cowshed(vec3(400, 0, 0));
    ent::cow* moved = cow(3.0f);
    ent::cow* stays = cow(4.0f);
    from->addCow(moved);
    from->addCow(stays);
    // A move is recorded on both sides: the animal names its destination and the destination lists
    // the animal as incoming. Both have to be set before a worker asks for the plan.
    moved->m_pDestination = to;
    to->m_aIncomingAnimals.push(moved);
    const std::shared_ptr<ai::task> escort = from->getNextTask(worker(*from));
    ASSERT_TRUE(escort);
    EXPECT_EQ(escort->m_iType, ai::PLAN_RELOCATE_COWS);
    // The animal leaves the old herd as soon as the walk is planned, not on arrival. Until it
    // arrives it is in neither herd, and the incoming list is what still accounts for it.
    EXPECT_FALSE(from->m_aAnimals.contains(moved));
    EXPECT_TRUE(moved->m_bOnTheWay);
    ASSERT_TRUE(moved->getTask());
    EXPECT_EQ(moved->getTask()->m_aActions[0]->m_iKind, ai::action::ANIMAL_ARRIVES);
    EXPECT_EQ(moved->getTask()->m_aActions[0]->_pEnt, to);
    // Arrival is called directly here. Joining the herd must also clear the incoming entry, the
    // destination and the travelling flag, and make this shed the animal's home.
    to->addCow(moved);
    EXPECT_TRUE(to->m_aAnimals.contains(moved));
    EXPECT_TRUE(to->m_aIncomingAnimals.isEmpty());
    EXPECT_EQ(moved->m_pHome, to);
    EXPECT_EQ(moved->m_pDestination, nullptr);
    EXPECT_FALSE(moved->m_bOnTheWay);
}

TEST_F(Cowshed, BoughtCattleArePaidForOnceAllStandInTheShed)
{
    recordingFrontEnd frontEnd;
    frontEnd.m_bCountTrips = true;
    scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
    building_cowshed* b = cowshed();
    deal d;
    d.m_flPrice = 30.0f;
    d.m_iTrips = 1;
    ent::cow* walking = cow(2.0f);
    ent::cow* there = cow(5.0f);
    b->m_aBoughtAnimals.push(walking);
    b->m_aBoughtAnimals.push(there);
    // One animal still on its way holds up the whole purchase: nothing is paid, no trip is counted
    // and the call answers false.
    walking->m_eMode = ent::agent::MODE_WORKING;
    const float money = world().m_flTreasury;
    EXPECT_FALSE(b->buyCattle(&d));
    EXPECT_FLOAT_EQ(world().m_flTreasury, money);
    EXPECT_EQ(d.m_iTripsDone, 0);
    walking->m_eMode = ent::agent::MODE_IDLE;
    EXPECT_TRUE(b->buyCattle(&d));
    // The price is for a head, so two cows at 30 cost 60.
    EXPECT_FLOAT_EQ(world().m_flTreasury, money - 60.0f);
    EXPECT_EQ(d.m_iTripsDone, 1) << "the paid drover's trip is done, so the map drops the deal";
    EXPECT_TRUE(b->m_aBoughtAnimals.isEmpty());
    ASSERT_EQ(b->m_aAnimals.size(), 2);
    // The cow of 5 was pushed second but comes first, as bought animals join the herd in age order
    // too.
    EXPECT_EQ(b->m_aAnimals[0], there);
    EXPECT_EQ(walking->m_pHome, b);
}

TEST_F(Cowshed, DemolitionWaitsForTheAnimalsAndThePasture)
{
    const struct {
        const char* name;
        char what; // a herd, b bought, i incoming, s broken incoming, p pasture, - nothing
        const char16_t* reason;
    } rows[] = {
        {"herd", 'a', u"Need to relocate livestock first"},
        {"bought", 'b', u"Need to relocate livestock first"},
        {"incoming", 'i', u"Need to relocate livestock first"},
        {"a sheep announced to a cowshed is dropped", 's', nullptr},
        {"pasture", 'p', u"Need to unassign a pasture first"},
        {"nothing", '-', nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_cowshed* b = cowshed();
        if (row.what == 'a') b->addCow(cow(2.0f));
        if (row.what == 'b') b->m_aBoughtAnimals.push(cow(2.0f));
        if (row.what == 'i') b->m_aIncomingAnimals.push(cow(2.0f));
        // A sheep does not belong in a cowshed's incoming list. canDemolish must drop it, so the
        // list is empty afterwards and no reason is given.
        if (row.what == 's') b->m_aIncomingAnimals.push(sheep(2.0f));
        if (row.what == 'p') b->setPasture(pasture());
        wstr reason;
        const bool allowed = b->canDemolish(reason);
        if (row.reason) {
            EXPECT_FALSE(allowed);
            EXPECT_EQ(reason, wstr(row.reason));
        } else {
            // Without a reason the returned flag is left unchecked, because this test covers only
            // the livestock and pasture conditions.
            EXPECT_TRUE(reason.isEmpty()) << "the framework decides";
            EXPECT_TRUE(b->m_aIncomingAnimals.isEmpty());
        }
    }
}

// The world's removal pass is what takes a freed entity out of a herd's
// lists and out of the animals that name it; the updates and plans after it
// meet only live entities (the sanitizer build fails on a read of a freed one).
TEST_F(Cowshed, TheRemovalPassLeavesNoFreedEntityInEitherKindsHerd)
{
    setMonth(0);
    for (const bool flock : {false, true}) {
        SCOPED_TRACE(flock ? "sheep farm" : "cowshed");
        // The cast gives both branches of the conditional one common type; a sheep farm pointer
        // and a cowshed pointer would not convert to each other.
        ent::animal_herd* b = flock ? static_cast<ent::animal_herd*>(sheepFarm()) : cowshed();
        ent::livestock_animal* dies = kept(flock, 3.0f);
        ent::livestock_animal* stays = kept(flock, 4.0f);
        ent::building* field = pasture();
        ent::building* target = pasture(vec3(-500.0f, 0.0f, 0.0f));
        b->receiveAnimal(dies);
        b->receiveAnimal(stays);
        // The same dying animal stands in all three lists, so a pass that cleans only the herd
        // would leave a dangling pointer in the others.
        b->m_aBoughtAnimals.push(dies);
        b->m_aIncomingAnimals.push(dies);
        b->setPasture(field);
        b->m_pGrazingField = field;
        stays->m_pPasture = field;
        stays->m_pDestination = target;
        // The animal, the field and the drag target go in one pass, so the shed and the survivor
        // both have to forget several entities at once.
        dies->m_bTrash = field->m_bTrash = target->m_bTrash = true;
        world().removeTrash();
        ASSERT_EQ(b->m_aAnimals.size(), 1);
        EXPECT_EQ(b->m_aAnimals[0], stays);
        EXPECT_TRUE(b->m_aBoughtAnimals.isEmpty() && b->m_aIncomingAnimals.isEmpty());
        EXPECT_EQ(b->m_pPasture, nullptr);
        EXPECT_EQ(b->m_pGrazingField, nullptr);
        EXPECT_EQ(stays->m_pPasture, nullptr);
        EXPECT_EQ(stays->m_pDestination, nullptr) << "the drag target was pulled down";
        EXPECT_EQ(stays->m_pHome, b);
        frame(*b, 1.0);
        const std::shared_ptr<ai::task> plan = b->getNextTask(worker(*b));
        // With its destination gone the survivor must not be sent on a relocation; having no plan
        // at all is just as good.
        EXPECT_TRUE(!plan || plan->m_iType != b->rules().m_iPlanRelocate);
        EXPECT_EQ(b->takeAnimalForSlaughter(true), nullptr);
    }
}

// A path worker's answer for a target it cannot reach: an empty path.
void answerWithoutPath(uiMapView& w)
{
    // The queue lock is held throughout, since path workers use the same queue.
    const std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
    for (NavRequest& r : w.m_qNavRequests) {
        PathRequest* question = r.m_pPath;
        if (!question) continue;
        // The entry lets go of its request before the request is deleted, so the queue never
        // points at freed memory. Entries without a request are skipped above.
        r.m_pPath = nullptr;
        question->m_pResult->clear();
        // One answer lowers two counters, the agent's pending paths and the map's total, so that
        // neither goes on waiting for a request that no longer exists.
        question->m_pAgent->m_iPendingPaths.fetch_sub(1);
        w.m_iPathRequests.fetch_sub(1);
        delete question;
    }
}

TEST_F(Cowshed, AnAnimalWhoseRelocationWalkIsLostStaysWithABuilding)
{
    enum class loss { NONE, PLAN_DROPPED, PLAN_DROPPED_HOME_GONE, NO_PATH, GRAZING };
    // NONE means the animal is in neither herd because its walk is still under way; OLD and TARGET
    // name the herd whose list must hold it at the end.
    enum class keeper { NONE, OLD, TARGET };
    // clang-format off
    const struct {
        const char* name;
        bool flock;
        loss what;
        keeper staysWith;
        bool stillAwaited;
    } rows[] = {
        {"the walk goes on",                                   false, loss::NONE,                   keeper::NONE,   true},
        {"its plan is dropped",                                false, loss::PLAN_DROPPED,           keeper::OLD,    false},
        {"a sheep's plan is dropped",                          true,  loss::PLAN_DROPPED,           keeper::OLD,    false},
        {"its plan is dropped once the old shed is pulled down", false, loss::PLAN_DROPPED_HOME_GONE, keeper::TARGET, false},
        {"no path leads there: the step ends as the arrival",  false, loss::NO_PATH,                keeper::TARGET, false},
        {"grazing, it waits for its field to let it go",       false, loss::GRAZING,                keeper::OLD,    true},
    };
    // clang-format on
    setMonth(0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ent::animal_herd* from = row.flock ? static_cast<ent::animal_herd*>(sheepFarm()) : cowshed();
        const vec3 there(400.0f, 0.0f, 0.0f);
        ent::animal_herd* to = row.flock ? static_cast<ent::animal_herd*>(sheepFarm(there)) : cowshed(there);
        ent::livestock_animal* moved = kept(row.flock, 3.0f);
        from->receiveAnimal(moved);
        moved->m_pDestination = to;
        to->m_aIncomingAnimals.push(moved);
        // A grazing animal has not been planned out of its old herd yet, so this row sets only the
        // mode and the travelling flag and asks for no plan.
        if (row.what == loss::GRAZING) {
            moved->m_eMode = ent::ANIMAL_MODE_AT_HOME;
            moved->m_bOnTheWay = true;
        } else {
            ASSERT_TRUE(from->getNextTask(worker(*from)));
            ASSERT_FALSE(from->m_aAnimals.contains(moved)) << "the walk is planned";
        }
        if (row.what == loss::PLAN_DROPPED || row.what == loss::PLAN_DROPPED_HOME_GONE) moved->setTask(nullptr, false);
        if (row.what == loss::PLAN_DROPPED_HOME_GONE) {
            from->m_bTrash = true;
            world().removeTrash();
            // The old shed has been freed by the removal pass, so the pointer is cleared and the
            // later checks on it are skipped.
            from = nullptr;
        }
        if (row.what == loss::NO_PATH) {
            answerWithoutPath(world());
            world().m_dYearTime += 5.0;
            moved->update();
        }
        // The target gets one frame in which no time passes, so a lost walk has to be settled by
        // the update itself and not by waiting.
        frame(*to, 0.0);

        EXPECT_EQ(to->m_aIncomingAnimals.contains(moved), row.stillAwaited);
        EXPECT_EQ(to->m_aAnimals.contains(moved), row.staysWith == keeper::TARGET);
        if (from) {
            EXPECT_EQ(from->m_aAnimals.contains(moved), row.staysWith == keeper::OLD);
        }
        if (row.staysWith != keeper::NONE) {
            EXPECT_EQ(moved->m_pHome, row.staysWith == keeper::OLD ? from : to);
        }
        if (row.stillAwaited) continue;
        EXPECT_EQ(moved->m_pDestination, nullptr);
        EXPECT_FALSE(moved->m_bOnTheWay);
    }
}

TEST_F(Cowshed, AWorkerHelpsANearbyHayDryerWhenTheShedIsStocked)
{
    for (const float stock : {200.0f, 250.0f}) {
        SCOPED_TRACE(stock);
        setMonth(5);
        building_cowshed* b = cowshed();
        b->addResource(resource::HAY, stock);
        b->addResource(resource::WATER, stock);
        auto* dryer = placeKind<ent::building>(room.hw, "building_hay_dryer", vec3(800, 0, 0));
        dryer->update();
        const std::shared_ptr<ai::task> plan = b->getNextTask(worker(*b));
        const bool mows = plan && plan->m_iType == ai::PLAN_MOW_HAY;
        // Stores of 200 are not enough and 250 are, so the worker mows for the dryer only when the
        // shed holds more than 200.
        EXPECT_EQ(mows, stock > 200.0f);
        dryer->m_bTrash = true;
    }
}

// ---- Record ----------------------------------------------------------------

class CowshedRecord : public Cowshed {
protected:
    // Fills each field of the shed's own record with a value that can be told apart after loading.
    // The list sizes, one bought, two in the herd and one incoming, are built into ownStart and
    // must change together with it.
    building_cowshed* full()
    {
        building_cowshed* b = cowshed();
        b->m_flBreedingCountdown = 0.25f;
        b->m_flMilkCountdown = 0.5f;
        b->m_flShortageDeadline = 4321.5f;
        b->setPasture(pasture());
        b->m_pGrazingField = b->m_pPasture;
        b->m_iLivestockLimit = 12;
        b->m_bUseFallowField = true;
        b->m_bHerdBroughtHome = true;
        b->m_aBoughtAnimals.push(cow(2.0f));
        b->addCow(cow(6.0f));
        b->addCow(cow(3.0f, true));
        b->m_aIncomingAnimals.push(cow(1.5f, false, false));
        return b;
    }
    // Own fields: 3 floats, 2 refs, limit, 2 flags, then the three lists.
    static size_t ownStart(const std::vector<char>& bytes)
    {
        // Counts back from the end: 12 bytes of floats, 8 of references, 4 for the limit, 2 flags,
        // 12 for three list counts and 16 for four animal references, 54 in all. The shared part
        // of the record before it may vary in length without harm.
        return bytes.size() - (3 * 4 + 2 * 4 + 4 + 2 + 3 * 4 + 4 * 4);
    }
};

TEST_F(CowshedRecord, ItRoundTripsByteForByteWithItsThreeLists)
{
    building_cowshed* b = full();
    const std::vector<char> bytes = room.save(*b);
    auto* back = room.load<building_cowshed>(bytes);
    EXPECT_FLOAT_EQ(back->m_flBreedingCountdown, 0.25f);
    EXPECT_FLOAT_EQ(back->m_flShortageDeadline, 4321.5f);
    EXPECT_EQ(back->m_pPasture, b->m_pPasture);
    EXPECT_EQ(back->m_iLivestockLimit, 12);
    EXPECT_TRUE(back->m_bUseFallowField && back->m_bHerdBroughtHome);
    ASSERT_EQ(back->m_aAnimals.size(), 2);
    EXPECT_EQ(back->m_aAnimals[0], b->m_aAnimals[0]) << "the saved order holds";
    EXPECT_EQ(back->m_aBoughtAnimals.size(), 1);
    EXPECT_EQ(back->m_aIncomingAnimals.size(), 1);
    ASSERT_EQ(back->m_aSupplyRequests.size(), 2) << "no second set of requests";
    EXPECT_EQ(room.save(*back), bytes);
}

TEST_F(CowshedRecord, EveryCutOfTheRecordIsRefused)
{
    const std::vector<char> bytes = room.save(*full());
    room.expectEveryCutRefused<building_cowshed>(bytes);
}

TEST_F(CowshedRecord, BadValuesAreRepairedOrRefusedNamingTheKind)
{
    building_cowshed* b = full();
    const std::vector<char> bytes = room.save(*b);
    const size_t own = ownStart(bytes);
    const float notANumber = std::nanf("");
    std::string log = capturedLogOf([&] {
        EXPECT_FLOAT_EQ(
            room.load<building_cowshed>(patchedRecord(bytes, own + 8, &notANumber, 4))->m_flShortageDeadline, -1.0f);
    });
    EXPECT_NE(log.find("WARNING: building_cowshed"), std::string::npos) << log;

    const int32_t tooMany = 99;
    log = capturedLogOf([&] {
        // The limit follows three floats and two references, 12 + 8 = 20 bytes in. A value of 99
        // is put back to the cowshed's 20 with a warning.
        EXPECT_EQ(room.load<building_cowshed>(patchedRecord(bytes, own + 20, &tooMany, 4))->m_iLivestockLimit, 20);
    });
    EXPECT_NE(log.find("WARNING: building_cowshed: livestock limit"), std::string::npos) << log;

    // The limit ends at 24 and the two flags at 26, where the count of the bought list begins.
    const size_t boughtCountAt = own + 26;
    // An impossible count cannot be repaired, as it leaves unknown where the next list starts, so
    // loading throws instead of only warning.
    for (const int32_t count : {-1, 1000000}) {
        SCOPED_TRACE(count);
        log = capturedLogOf(
            [&] { EXPECT_THROW(room.load<building_cowshed>(patchedRecord(bytes, boughtCountAt, &count, 4)), int); });
        EXPECT_NE(log.find("ERROR: building_cowshed"), std::string::npos) << log;
    }

    // A sheep named in the herd of a cowshed is dropped.
    ent::sheep* stray = sheep(2.0f);
    // The sheep was made after the record was saved, so the entities are numbered here before its
    // index is read.
    room.number();
    const int32_t strayIndex = stray->m_iSaveIndex;
    // Skips the bought count, its single reference and the herd count, 4 bytes each, to land on
    // the oldest cow's reference at own + 38.
    const size_t firstHerdRefAt = boughtCountAt + 4 + 4 + 4;
    log = capturedLogOf([&] {
        auto* back = room.load<building_cowshed>(patchedRecord(bytes, firstHerdRefAt, &strayIndex, 4));
        ASSERT_EQ(back->m_aAnimals.size(), 1);
        // Only the damaged reference is lost: the second cow moves up to index 0 and the load goes
        // on.
        EXPECT_EQ(back->m_aAnimals[0], b->m_aAnimals[1]);
    });
    EXPECT_NE(log.find("WARNING: building_cowshed: a sheep"), std::string::npos) << log;
}

} // namespace
