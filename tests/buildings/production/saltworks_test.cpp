/*
 * Exercises a saltworks in which animals turn a wheel that pumps brine, and workers boil the brine
 * into salt with charcoal or firewood. Work is handed out by getNextTask, a wheel shift is moved
 * on by advanceWheel, and update feeds, poses and kills the animals and drives the sound. Brine is
 * a fill level between 0 and 1 that links the two jobs: the wheel raises it and planning a boil
 * lowers it. Further tests cover supplies, moving and slaughtering animals, and demolition. The
 * last group saves the building, damages the bytes and checks what loading repairs or refuses.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "buildings/production/building_saltworks.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/record_patch.h"
#include "tests/support/recording_seams.h"
#include "tests/support/town_record_fixture.h"
#include "world/town.h"

namespace {

using ent::building;
using ent::building_saltworks;
using ent::resource;
using saltworks = building_saltworks;

class Saltworks : public ::testing::Test {
protected:
    // Sets the frame time to zero after placing, so time passes for the building only through the
    // step given to frame().
    saltworks* place(const vec3& at = vec3())
    {
        auto* s = placeKind<saltworks>(room.hw, "building_saltworks", at);
        world().m_dFrameTime = 0.0;
        return s;
    }
    uiMapView& world() { return room.hw.world(); }
    // A worker with atWork false has no shift that could end, which advanceWheel treats
    // differently from a tired one.
    ent::citizen* worker(saltworks& s, bool atWork = true)
    {
        ent::citizen* c = hireWorker(room.hw, s);
        c->m_bAtWork = atWork;
        return c;
    }
    ent::horse* horse() { return room.hw.spawn(new ent::horse()); }
    ent::cow* ox() { return room.hw.spawn(new ent::cow()); }
    // Fodder and water enough that nobody goes hungry and nothing is urgent.
    void stockUpkeep(saltworks& s)
    {
        s.addResource(resource::WATER, 300.0f);
        s.addResource(resource::HAY, 300.0f);
        s.addResource(resource::WHEAT, 300.0f);
    }
    // Updates this one building and not the whole world, then merges entities created meanwhile.
    // The step drives consumption and the wheel angle; it does not move the year time, which
    // setTime sets separately.
    void frame(saltworks& s, double step)
    {
        world().m_dFrameTime = step;
        s.update();
        world().mergeNewEntities();
    }
    // Death deadlines are compared with this clock, so a test can jump past one without letting
    // the animals eat or drink for that long.
    void setTime(double yearTime) { world().m_dYearTime = yearTime; }

    townRecordRoom room;
};

// A plan that ends at the wheel.
bool turnsWheel(const std::shared_ptr<ai::task>& plan)
{
    // The emptiness check must come before the index, since size() - 1 would be -1 for a plan
    // without actions.
    return plan && !plan->m_aActions.isEmpty() &&
           plan->m_aActions[plan->m_aActions.size() - 1]->m_iKind == ai::action::TURN_SALT_WHEEL;
}

// Keeps the order of the actions, so one comparison checks both which steps a plan has and their
// sequence.
std::vector<int> kindsOf(const ai::task& plan)
{
    std::vector<int> kinds;
    for (const ai::action* step : plan.m_aActions) kinds.push_back(step->m_iKind);
    return kinds;
}

TEST_F(Saltworks, ItIsSetUpWithItsPartsNodesRequestsAndLimit)
{
    saltworks* s = place(vec3(100, 0, 0));
    ASSERT_EQ(s->m_aParts.size(), saltworks::PART_COUNT);
    EXPECT_FALSE(s->m_aParts[saltworks::PART_LAYER3]->m_bVisible);
    EXPECT_FALSE(s->m_aParts[saltworks::PART_LAYER4]->m_bVisible);
    EXPECT_EQ(s->m_iMaxWorkers, 5);
    EXPECT_EQ(s->m_iVacancySex, 1);
    EXPECT_TRUE(s->m_bWorkerByHands && s->m_bWorkerByCart);
    EXPECT_TRUE(s->m_bHasTransportOptions && s->m_bHasSupplyRequests);
    EXPECT_FLOAT_EQ(s->m_flStorageCapacity, 10000.0f);
    EXPECT_FLOAT_EQ(s->m_aflPanelLayout[4], 180.0f);
    EXPECT_FLOAT_EQ(s->getStockLimit(resource::SALT), 1000.0f);
    // The order matters, because the requests are compared index by index.
    const std::vector<std::pair<resource::type, float>> wanted = {
        {resource::FIREWOOD, 5000.0f}, {resource::CHARCOAL, 5000.0f}, {resource::WATER, 300.0f},
        {resource::HAY, 300.0f},       {resource::WHEAT, 300.0f},     {resource::BARLEY, 300.0f}};
    ASSERT_EQ(s->m_aSupplyRequests.size(), static_cast<int>(wanted.size()));
    for (size_t i = 0; i < wanted.size(); ++i) {
        EXPECT_EQ(s->m_aSupplyRequests[i].m_eType, wanted[i].first);
        EXPECT_FLOAT_EQ(s->m_aSupplyRequests[i].m_flAmount, wanted[i].second);
        EXPECT_FLOAT_EQ(s->m_aSupplyRequests[i].m_flLimit, 0.0f);
    }
    expectNodeAt(s->m_pWorkNode, 40, -30);
    expectNodeAt(s->m_pAnimalNode, 68, 8.5f);
    // Horses and oxen are led to the animal node, while a citizen gets the ordinary entrance.
    EXPECT_EQ(s->getEntranceNodeFor(horse(), false), s->m_pAnimalNode);
    EXPECT_EQ(s->getEntranceNodeFor(ox(), false), s->m_pAnimalNode);
    EXPECT_EQ(s->getEntranceNodeFor(worker(*s), false), s->getEntranceNode());
    EXPECT_TRUE(s->isSourceOf(resource::SALT));
    EXPECT_FALSE(s->isSourceOf(resource::WATER));
}

TEST_F(Saltworks, BoilingNeedsATenthOfBrineRoomForSaltAndFuelCharcoalFirst)
{
    // A batch uses 0.1 brine and either 30 charcoal or 100 firewood, and yields 100 salt. With 29
    // charcoal and 99 firewood neither fuel suffices, and the two are not combined. Salt at 999 is
    // under the limit of 1000, so a batch still starts and would end at 1099.
    const struct {
        const char* name;
        float brine, charcoal, firewood, salt;
        resource::type burns; // NONE: no boiling step
    } rows[] = {
        {"a little short of brine", 0.09f, 100, 100, 0, resource::NONE},
        {"one batch of brine", 0.1f, 100, 0, 0, resource::CHARCOAL},
        {"29 charcoal: firewood", 0.5f, 29, 100, 0, resource::FIREWOOD},
        {"30 charcoal preferred", 0.5f, 30, 100, 0, resource::CHARCOAL},
        {"no fuel", 0.5f, 29, 99, 0, resource::NONE},
        {"salt at its limit", 0.5f, 100, 100, 1000, resource::NONE},
        {"salt just below", 0.5f, 100, 100, 999, resource::CHARCOAL},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        saltworks* s = place();
        // Without full water and fodder the worker would be sent to fetch them first, and the
        // boiling rows would fail for the wrong reason.
        stockUpkeep(*s);
        s->m_flBrine = row.brine;
        s->addResource(resource::CHARCOAL, row.charcoal);
        s->addResource(resource::FIREWOOD, row.firewood);
        if (row.salt > 0.0f) s->addResource(resource::SALT, row.salt);
        const std::shared_ptr<ai::task> plan = s->getNextTask(worker(*s));
        // The worker may get some other task when no boiling is possible, so a plan counts as
        // boiling only if its first action is a transfer at this very building, the taking of
        // fuel.
        const bool boils = plan && !plan->m_aActions.isEmpty() &&
                           plan->m_aActions[0]->m_iKind == ai::action::TRANSFER_RESOURCE &&
                           plan->m_aActions[0]->_pEnt == s;
        ASSERT_EQ(boils, row.burns != resource::NONE);
        if (!boils) {
            // Brine is deducted only along with a boiling plan; a refused attempt must leave the
            // level as it was.
            EXPECT_FLOAT_EQ(s->m_flBrine, row.brine);
            continue;
        }
        EXPECT_NEAR(s->m_flBrine, row.brine - 0.1f, 1e-6f) << "taken when planned";
        // The emitter starts after the fuel is taken and stops after the salt is put, so it runs
        // during the 80 the put waits.
        EXPECT_EQ(kindsOf(*plan), (std::vector<int>{ai::action::TRANSFER_RESOURCE, ai::action::START_EMITTER,
                                                    ai::action::TRANSFER_RESOURCE, ai::action::STOP_EMITTER}));
        const ai::action& fuel = *plan->m_aActions[0];
        EXPECT_EQ(fuel.m_iResource, row.burns);
        // Negative amounts are takes from the building; the salt below is positive because it is
        // put in.
        EXPECT_FLOAT_EQ(fuel.m_flAmount, row.burns == resource::CHARCOAL ? -30.0f : -100.0f);
        EXPECT_EQ(fuel.m_iStatMode, ai::action::STAT_SPENT);
        const ai::action& salt = *plan->m_aActions[2];
        EXPECT_EQ(salt.m_iResource, resource::SALT);
        EXPECT_FLOAT_EQ(salt.m_flAmount, 100.0f);
        EXPECT_FLOAT_EQ(salt.m_flWait, 80.0f);
        EXPECT_EQ(salt.m_iStatMode, ai::action::STAT_PRODUCED);
        for (const ai::action* step : plan->m_aActions) EXPECT_EQ(step->m_pNode, s->getEntranceNode());
    }
}

TEST_F(Saltworks, TheWheelIsTurnedOneShiftAtATimeAndPumpsBrinePerAnimal)
{
    // One turn adds 0.05 per animal: from 0.85, one horse gives 0.90 and two give 0.95. With no
    // animal the wheel task must not be offered at all.
    for (const int animals : {0, 1, 2}) {
        SCOPED_TRACE(animals);
        saltworks* s = place();
        stockUpkeep(*s);
        for (int i = 0; i < animals; ++i) s->addAnimal(horse());
        // Just under 0.9, the level from which the wheel is no longer offered. No fuel is stocked,
        // so boiling cannot use up the brine in between.
        s->m_flBrine = 0.85f;
        ent::citizen* turner = worker(*s);
        std::shared_ptr<ai::task> plan = s->getNextTask(turner);
        const bool wheel =
            plan && plan->m_aActions.size() == 2 && plan->m_aActions[1]->m_iKind == ai::action::TURN_SALT_WHEEL;
        ASSERT_EQ(wheel, animals > 0) << "no animal, no wheel";
        if (!wheel) continue;
        EXPECT_EQ(plan->m_aActions[0]->m_pNode, s->m_pWorkNode);
        EXPECT_EQ(plan->m_aActions[1]->m_pNode, s->m_pWorkNode);
        EXPECT_TRUE(s->m_bWheelTaskGiven);
        // m_bWheelTaskGiven is set as soon as the first plan exists, before anyone has reached the
        // wheel, and that keeps the second worker off it.
        const std::shared_ptr<ai::task> second = s->getNextTask(worker(*s));
        EXPECT_FALSE(turnsWheel(second)) << "one wheel task at a time";

        turner->m_flTiredness = 0.5f;
        // advanceWheel returns whether the step is finished. At tiredness 0.5 the shift goes on,
        // and at 1.0 it ends, which pumps the brine and clears both flags.
        EXPECT_FALSE(s->advanceWheel(turner));
        EXPECT_TRUE(s->m_bTurning);
        turner->m_flTiredness = 1.0f;
        EXPECT_TRUE(s->advanceWheel(turner));
        EXPECT_FALSE(s->m_bTurning);
        EXPECT_FALSE(s->m_bWheelTaskGiven);
        EXPECT_NEAR(s->m_flBrine, 0.85f + 0.05f * animals, 1e-6f);
        plan.reset(); // its wheel step is done: letting it go changes nothing
        EXPECT_FALSE(s->m_bWheelTaskGiven);

        // Checked only for two animals, whose 0.95 is clearly above 0.9. With one animal the level
        // lands on the threshold itself, where float rounding would decide.
        if (animals == 2) {
            const std::shared_ptr<ai::task> full = s->getNextTask(worker(*s));
            EXPECT_FALSE(turnsWheel(full)) << "no wheel from 0.9 on";
        }
    }
}

// The wheel is guarded by a flag on the building, so each way a plan can end has to clear it: an
// explicit release, destruction, and a step that ends early. A flag left set would keep the wheel
// from being given out again.
TEST_F(Saltworks, AWheelTaskGivenUpOrWithoutAShiftFreesTheWheel)
{
    saltworks* s = place();
    stockUpkeep(*s);
    s->addAnimal(horse());
    ent::citizen* turner = worker(*s);
    std::shared_ptr<ai::task> plan = s->getNextTask(turner);
    ASSERT_TRUE(s->m_bWheelTaskGiven);
    turner->m_flTiredness = 0.2f;
    EXPECT_FALSE(s->advanceWheel(turner));
    plan->releaseReservations(); // the plan is dropped half-way
    EXPECT_FALSE(s->m_bWheelTaskGiven);
    EXPECT_FALSE(s->m_bTurning);
    plan.reset();

    plan = s->getNextTask(turner);
    ASSERT_TRUE(s->m_bWheelTaskGiven) << "the wheel is given again";
    // Destroying the last reference has to free the wheel just as releaseReservations does, for
    // owners that simply let a plan go.
    plan.reset(); // freed without a release
    EXPECT_FALSE(s->m_bWheelTaskGiven);

    plan = s->getNextTask(turner);
    turner->m_bAtWork = false;
    turner->m_flTiredness = 0.2f;
    // Tiredness is only 0.2, so it is the missing shift that ends the step. Returning false here
    // would leave the worker at the wheel with no end.
    EXPECT_TRUE(s->advanceWheel(turner)) << "no shift that could end: the step ends";
    EXPECT_FALSE(s->m_bWheelTaskGiven);
    EXPECT_FLOAT_EQ(s->m_flBrine, 0.0f) << "and nothing was pumped";
}

TEST_F(Saltworks, WaterAndFodderAreFetchedFirstWhenBelowFourFifths)
{
    // Amounts on their way in count toward what is fetched, not toward
    // the fills that make the fetch urgent.
    const struct {
        const char* name;
        float water, hay, wheat, barley;
        resource::type fetched;
        float amount;
        resource::type incomingType = resource::NONE;
        float incoming = 0.0f;
    } rows[] = {
        {"water lowest", 100, 250, 250, 0, resource::WATER, 200},
        {"fodder lowest: wheat first", 250, 100, 100, 0, resource::WHEAT, 200},
        {"wheat full: barley next", 250, 100, 300, 0, resource::BARLEY, 300},
        {"wheat and barley full: hay", 250, 100, 300, 300, resource::HAY, 200},
        {"water on its way: the rest of it", 100, 250, 250, 0, resource::WATER, 50, resource::WATER, 150},
        {"wheat on its way: the rest of it", 250, 100, 100, 0, resource::WHEAT, 50, resource::WHEAT, 150},
        {"all the wheat on its way: barley", 250, 100, 100, 0, resource::BARLEY, 300, resource::WHEAT, 200},
        {"all the water on its way: wheat", 100, 250, 250, 0, resource::WHEAT, 50, resource::WATER, 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        saltworks* s = place();
        // Cleared for each row because the loop below pushes new entries, which would otherwise
        // pile up in the shared world.
        world().m_aResourceTotals.clear();
        for (resource::type t : {resource::WATER, resource::HAY, resource::WHEAT, resource::BARLEY})
            world().m_aResourceTotals.push(resourceTotal{t, 5000.0f});
        s->addResource(resource::WATER, row.water);
        s->addResource(resource::HAY, row.hay);
        s->addResource(resource::WHEAT, row.wheat);
        if (row.barley > 0.0f) s->addResource(resource::BARLEY, row.barley);
        // Goods on their way are a record of their own with the last flag set, kept apart from the
        // stored amount of the same type.
        if (row.incoming > 0.0f) s->m_aResources.push(resource{row.incomingType, row.incoming, false, true});
        const resource wanted = s->chooseResourceToFetch();
        EXPECT_EQ(wanted.m_eType, row.fetched);
        EXPECT_FLOAT_EQ(wanted.m_flAmount, row.amount);
    }
}

// isHorseDriven and isOxDriven tell whether one more animal of that kind would be accepted, so
// both are true for an empty saltworks. The first animal settles the kind, and animals on their
// way count like working ones.
TEST_F(Saltworks, ItTakesTwoHorsesOrTwoOxenNeverBoth)
{
    saltworks* s = place();
    EXPECT_TRUE(s->isHorseDriven());
    EXPECT_TRUE(s->isOxDriven());
    s->m_aAnimalsOnTheWay.push(horse());
    EXPECT_TRUE(s->isHorseDriven());
    EXPECT_FALSE(s->isOxDriven());
    // addAnimal moves the horse from the list of those on their way to the working ones. Left in
    // both, it would count twice and fill the saltworks alone.
    s->addAnimal(s->m_aAnimalsOnTheWay[0]);
    EXPECT_TRUE(s->m_aAnimalsOnTheWay.isEmpty()) << "arrived";
    EXPECT_TRUE(s->isHorseDriven());
    s->m_aAnimalsOnTheWay.push(horse());
    EXPECT_FALSE(s->isHorseDriven()) << "one working, one on its way";
    EXPECT_FALSE(s->isOxDriven());

    saltworks* oxen = place(vec3(400, 0, 0));
    oxen->addAnimal(ox());
    EXPECT_TRUE(oxen->isOxDriven());
    EXPECT_FALSE(oxen->isHorseDriven());
    EXPECT_TRUE(oxen->hasAnimals());
    wstr reason;
    EXPECT_FALSE(oxen->canDemolish(reason));
    EXPECT_EQ(reason, wstr(u"Need to relocate livestock first"));
    // Taking out the last animal is what makes demolition possible again.
    oxen->removeEnt(oxen->m_aWorkingAnimals[0], nullptr);
    EXPECT_FALSE(oxen->hasAnimals());
    EXPECT_TRUE(oxen->canDemolish(reason));
}

TEST_F(Saltworks, AnArrivingAnimalForgetsItsTargetAndStandsAtTheWheel)
{
    saltworks* s = place(vec3(0, 0, 0));
    saltworks* other = place(vec3(500, 0, 0));
    ent::horse* h = horse();
    // Another building is set on purpose: arriving has to clear the destination whatever it
    // pointed to, or the horse would count as one to be moved on.
    h->m_pDestination = other;
    h->m_bOnTheWay = true;
    s->m_aAnimalsOnTheWay.push(h);
    s->addAnimal(h);
    EXPECT_EQ(h->m_pDestination, nullptr);
    EXPECT_FALSE(h->m_bOnTheWay);
    ent::cow* second = ox();
    // addAnimal takes an ox beside a horse here; the rule of one kind is answered by isHorseDriven
    // and isOxDriven, which callers have to ask first.
    s->addAnimal(second);
    // A step of zero poses and places the animals without using fodder or turning the wheel.
    frame(*s, 0.0);
    EXPECT_EQ(h->m_eMode, ent::ANIMAL_MODE_HELD_IDLE);
    // The animals stand 18 above the first part's first instance value, or above 0 when that part
    // has no instances.
    const float lift = s->m_aParts[0]->m_aInstances.isEmpty() ? 0.0f : s->m_aParts[0]->m_aInstances[0];
    const vec3 firstSpot = s->m_matWorld.transformPoint(vec3(-33.0f, lift + 18.0f, 34.0f));
    // The second place lies 9 further along local x than the first. Both go through the world
    // matrix, so they follow the building's position and rotation.
    const vec3 secondSpot = s->m_matWorld.transformPoint(vec3(-42.0f, lift + 18.0f, 34.0f));
    // Walks over x, y and z as three consecutive floats, which relies on vec3 storing them in that
    // order.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((&h->m_vPos.x)[i], (&firstSpot.x)[i], 1e-3f);
        EXPECT_NEAR((&second->m_vPos.x)[i], (&secondSpot.x)[i], 1e-3f);
    }
    s->m_bTurning = true;
    frame(*s, 1.0);
    EXPECT_EQ(h->m_eMode, ent::ANIMAL_MODE_HELD_WALK);
    // The wheel turns 20 per unit of frame time: the earlier zero step added nothing and this step
    // of 1 adds 20.
    EXPECT_FLOAT_EQ(s->m_flWheelAngle, 20.0f);
}

TEST_F(Saltworks, AnimalsMovedElsewhereLeaveTogetherWithAnEscort)
{
    for (const bool cattle : {false, true}) {
        SCOPED_TRACE(cattle ? "oxen" : "horses");
        saltworks* s = place(vec3(0, 0, 0));
        saltworks* to = place(vec3(600, 0, 0));
        stockUpkeep(*s);
        // The cast gives both branches of the conditional a common pointer type; horse and cow
        // pointers do not convert to each other.
        ent::livestock_animal* a = cattle ? static_cast<ent::livestock_animal*>(ox()) : horse();
        ent::livestock_animal* b = cattle ? static_cast<ent::livestock_animal*>(ox()) : horse();
        s->addAnimal(a);
        s->addAnimal(b);
        // Only this animal gets a destination, so it leaves and the other one stays at work.
        b->m_pDestination = to;
        const std::shared_ptr<ai::task> escort = s->getNextTask(worker(*s));
        ASSERT_TRUE(escort);
        EXPECT_EQ(escort->m_iType, cattle ? ai::PLAN_RELOCATE_COWS : ai::PLAN_RELOCATE_HORSES);
        ASSERT_EQ(escort->m_aActions.size(), 1);
        EXPECT_EQ(escort->m_aActions[0]->m_pNode, to->getEntranceNode());
        // The animal leaves the working list when the escort is planned, not when it arrives, so
        // it no longer turns the wheel or takes a share of the fodder.
        EXPECT_EQ(s->m_aWorkingAnimals.size(), 1);
        EXPECT_EQ(s->m_aWorkingAnimals[0], a);
        // The animal gets a task of its own besides the worker's. The escort goes to the target's
        // entrance, the animal to its animal node, where ANIMAL_ARRIVES hands it over to the new
        // building.
        const std::shared_ptr<ai::task> walk = b->getTask();
        ASSERT_TRUE(walk);
        ASSERT_EQ(walk->m_aActions.size(), 1);
        EXPECT_EQ(walk->m_aActions[0]->m_iKind, ai::action::ANIMAL_ARRIVES);
        EXPECT_EQ(walk->m_aActions[0]->m_pNode, to->m_pAnimalNode);
        EXPECT_EQ(walk->m_aActions[0]->_pEnt, to);
    }
}

// The argument selects a peek. With true the next candidate is returned and left unclaimed; with
// false it is also marked as taken, and later calls pass over it. Unmarked animals are not
// offered.
TEST_F(Saltworks, TheSlaughterhouseTakesMarkedAnimalsOneAtATimeAndAPeekClaimsNone)
{
    saltworks* s = place();
    ent::horse* first = horse();
    ent::horse* second = horse();
    s->addAnimal(first);
    s->addAnimal(second);
    EXPECT_EQ(s->takeAnimalForSlaughter(false), nullptr);
    first->m_bMarkedForSlaughter = true;
    second->m_bMarkedForSlaughter = true;
    EXPECT_EQ(s->takeAnimalForSlaughter(true), first);
    EXPECT_FALSE(first->m_bTakenForSlaughter);
    EXPECT_EQ(s->takeAnimalForSlaughter(false), first);
    EXPECT_TRUE(first->m_bTakenForSlaughter);
    EXPECT_EQ(s->takeAnimalForSlaughter(true), second);
    EXPECT_EQ(s->takeAnimalForSlaughter(false), second);
    EXPECT_EQ(s->takeAnimalForSlaughter(false), nullptr);
}

TEST_F(Saltworks, AnimalsDrinkAndEatTheFodderThereIsInEqualShares)
{
    // Two animals at 0.015 each over 10 use 0.3 water, leaving 99.7. They eat 0.3 as well, split
    // between the two kinds in stock, so wheat and hay each drop by 0.15 to 99.85.
    saltworks* s = place();
    s->addResource(resource::WATER, 100.0f);
    s->addResource(resource::WHEAT, 100.0f);
    s->addResource(resource::HAY, 100.0f);
    s->addAnimal(horse());
    s->addAnimal(horse());
    frame(*s, 10.0);
    const float used = 2 * 0.015f * 10.0f;
    EXPECT_NEAR(s->getResourceAmount(resource::WATER, true, true), 100.0f - used, 1e-4f);
    EXPECT_NEAR(s->getResourceAmount(resource::WHEAT, true, true), 100.0f - used / 2, 1e-4f);
    EXPECT_NEAR(s->getResourceAmount(resource::HAY, true, true), 100.0f - used / 2, 1e-4f);
    // -1 means that no death is pending.
    EXPECT_FLOAT_EQ(s->m_flNextDeathTime, -1.0f);
}

TEST_F(Saltworks, WithoutWaterOrFodderAStandingAnimalDiesAfterADelay)
{
    // When both water and fodder are missing, starvation is the cause reported, as the last row
    // shows.
    const struct {
        const char* name;
        bool horses, water, fodder;
        const char16_t* message;
    } rows[] = {
        {"horse, no water", true, false, true, u"A horse died of thirst"},
        {"horse, no fodder", true, true, false, u"A horse died of starvation"},
        {"ox, no water", false, false, true, u"An ox died of thirst"},
        {"ox, nothing", false, false, false, u"An ox died of starvation"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recordingFrontEnd frontEnd;
        scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
        saltworks* s = place();
        if (row.water) s->addResource(resource::WATER, 1000.0f);
        if (row.fodder) s->addResource(resource::HAY, 1000.0f);
        ent::agent* first = row.horses ? static_cast<ent::agent*>(horse()) : ox();
        ent::agent* second = row.horses ? static_cast<ent::agent*>(horse()) : ox();
        s->addAnimal(first);
        s->addAnimal(second);
        setTime(1000.0);
        frame(*s, 0.001);
        // The first frame in need only sets a deadline, between 55.5 and 222.3 ahead on the year
        // clock. It varies within that range, so the test reads it back instead of assuming a
        // value.
        const float due = s->m_flNextDeathTime;
        EXPECT_GE(due, 1000.0f + 55.5f);
        EXPECT_LE(due, 1000.0f + 222.3f);
        setTime(due - 1.0f);
        frame(*s, 0.001);
        EXPECT_EQ(s->m_aWorkingAnimals.size(), 2);
        s->m_bTurning = true;
        // This frame has to run before the clock passes the deadline. It puts the animals into
        // their walking pose, and without it they would still be standing and could die in the
        // next frame.
        frame(*s, 0.001); // posed as walking the wheel
        setTime(due + 1.0f);
        frame(*s, 0.001);
        EXPECT_EQ(s->m_aWorkingAnimals.size(), 2) << "an animal at work does not die";
        EXPECT_FLOAT_EQ(s->m_flNextDeathTime, -1.0f) << "the delay starts over";
        s->m_bTurning = false;
        frame(*s, 0.001); // standing again; a new delay
        // Uses the new deadline set by the frame before, since the old one was discarded while the
        // wheel turned.
        setTime(s->m_flNextDeathTime + 1.0f);
        frame(*s, 0.001);
        ASSERT_EQ(s->m_aWorkingAnimals.size(), 1);
        // One deadline costs one life: the animal added first dies and the second is still there.
        EXPECT_EQ(s->m_aWorkingAnimals[0], second);
        EXPECT_TRUE(first->m_bTrash);
        ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
        EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(row.message));
        EXPECT_EQ(frontEnd.m_aMessages[0].m_pTarget, s);
        EXPECT_EQ(frontEnd.m_aMessages[0].m_iKind, MESSAGE_WARNING);
        EXPECT_EQ(frontEnd.m_aMessages[0].m_iTown, NO_TOWN);
        s->m_aWorkingAnimals.clear();
    }
}

TEST_F(Saltworks, WaterBackInTimeSavesTheAnimalsAndOldAnimalsDieStanding)
{
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
    saltworks* s = place();
    s->addResource(resource::HAY, 1000.0f);
    ent::horse* old = horse();
    s->addAnimal(old);
    setTime(1000.0);
    frame(*s, 0.001);
    ASSERT_NE(s->m_flNextDeathTime, -1.0f);
    // Supplying what was missing cancels the deadline at the next update, so the jump to 5000
    // further down passes without a death.
    s->addResource(resource::WATER, 1000.0f);
    frame(*s, 0.001);
    EXPECT_FLOAT_EQ(s->m_flNextDeathTime, -1.0f);
    setTime(5000.0);
    frame(*s, 0.001);
    EXPECT_EQ(s->m_aWorkingAnimals.size(), 1);

    s->m_bTurning = true;
    frame(*s, 0.001); // posed walking the wheel
    // An age of 11 against a life span of 10 makes the horse due at once, with no delay as for
    // hunger.
    old->m_flLifeSpan = 10.0f;
    old->m_flAge = 11.0f;
    frame(*s, 0.001);
    EXPECT_EQ(s->m_aWorkingAnimals.size(), 1) << "not while it walks the wheel";
    s->m_bTurning = false;
    // Two frames are allowed for, as the horse has to be posed standing again before it can die.
    frame(*s, 0.001);
    frame(*s, 0.001);
    EXPECT_TRUE(s->m_aWorkingAnimals.isEmpty());
    ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
    EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(u"A horse died of old age"));
}

TEST_F(Saltworks, TheWheelIsHeardOnlyWhileItTurnsAndTheGameRuns)
{
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(world().m_seams, audio);
    saltworks* s = place();
    stockUpkeep(*s);
    frame(*s, 1.0);
    s->m_bTurning = true;
    frame(*s, 1.0);
    world().m_bPaused = true;
    // The wheel is still marked as turning here, so only the pause can bring the level down to 0.
    frame(*s, 0.0);
    world().m_bPaused = false;
    ASSERT_EQ(audio.m_aLoops.size(), 1u) << "started once";
    EXPECT_EQ(audio.m_aLoops[0].m_sFile, "sounds/windmill_loop.wav");
    EXPECT_FLOAT_EQ(audio.m_aLoops[0].m_flRange, 700.0f);
    EXPECT_GE(audio.m_aLoops[0].m_flOffset, 0.0f);
    EXPECT_LT(audio.m_aLoops[0].m_flOffset, 3.0f);
    // One level for each frame: 0 while standing, 0.5 while turning and 0 when paused. The loop is
    // silenced rather than stopped, which is why it was started once.
    EXPECT_EQ(audio.m_aLoopLevels, (std::vector<float>{0.0f, 0.5f, 0.0f}));
    s->m_AmbientSound.stop();
    EXPECT_EQ(audio.m_iLoopsStopped, 1);
}

// 300 water lasts two animals 6 months. Food adds up the kinds in stock: 600 hay and 600 barley
// make 1200, four times as much, hence 2 years. With one horse at work the count is one instead of
// the assumed two, and the same water lasts twice as long.
TEST_F(Saltworks, TheReserveLinesCountTwoAnimalsWhenNoneWorks)
{
    saltworks* s = place();
    s->addResource(resource::WATER, 300.0f);
    s->addResource(resource::HAY, 600.0f);
    s->addResource(resource::BARLEY, 600.0f);
    EXPECT_EQ(s->waterReservesText(), wstr(u"Water reserves: 6 months"));
    EXPECT_EQ(s->foodReservesText(), wstr(u"Food reserves: 2 years"));
    s->addAnimal(horse());
    EXPECT_EQ(s->waterReservesText(), wstr(u"Water reserves: 1 year"));
}

// ---- The saved record ------------------------------------------------------

class SaltworksRecord : public Saltworks {
protected:
    // Gives the saltworks' own fields values that differ from their defaults, so a field lost in
    // saving shows up. The two lists have different lengths, so swapping them would be noticed as
    // well.
    saltworks* withAnimals()
    {
        saltworks* s = place();
        s->m_flBrine = 0.35f;
        s->m_bTurning = true;
        s->m_bWheelTaskGiven = true;
        s->m_flNextDeathTime = 1234.5f;
        s->addAnimal(horse());
        s->addAnimal(horse());
        s->m_aAnimalsOnTheWay.push(horse());
        return s;
    }
    // The offset of the saltworks' own fields: they follow the building's.
    static size_t ownStart(const std::vector<char>& bytes, const saltworks& s)
    {
        (void)s;
        // Counted back from the end: two one-byte fields, brine, the working count with two
        // references, the count on the way with one reference, and the death time, 30 bytes in
        // all. This holds only for the animals withAnimals() adds; another number shifts the start
        // by 4 bytes each.
        return bytes.size() - (1 + 1 + 4 + 4 + 2 * 4 + 4 + 1 * 4 + 4);
    }
};

TEST_F(SaltworksRecord, ItRoundTripsByteForByteWithBothAnimalLists)
{
    saltworks* s = withAnimals();
    const std::vector<char> bytes = room.save(*s);
    saltworks* back = room.load<saltworks>(bytes);
    EXPECT_FLOAT_EQ(back->m_flBrine, 0.35f);
    EXPECT_TRUE(back->m_bTurning);
    EXPECT_TRUE(back->m_bWheelTaskGiven);
    EXPECT_FLOAT_EQ(back->m_flNextDeathTime, 1234.5f);
    ASSERT_EQ(back->m_aWorkingAnimals.size(), 2);
    // References are saved as indices and resolved in the same room, so the loaded building points
    // to the very same animals and not to copies.
    EXPECT_EQ(back->m_aWorkingAnimals[0], s->m_aWorkingAnimals[0]);
    EXPECT_EQ(back->m_aWorkingAnimals[1], s->m_aWorkingAnimals[1]);
    ASSERT_EQ(back->m_aAnimalsOnTheWay.size(), 1);
    EXPECT_EQ(back->m_aAnimalsOnTheWay[0], s->m_aAnimalsOnTheWay[0]);
    // Saving again catches what the field checks miss, such as a value that is read but changed on
    // the way.
    EXPECT_EQ(room.save(*back), bytes);
}

TEST_F(SaltworksRecord, EveryCutOfTheRecordIsRefused)
{
    const std::vector<char> bytes = room.save(*withAnimals());
    room.expectEveryCutRefused<saltworks>(bytes);
}

TEST_F(SaltworksRecord, BadValuesAreRepairedOrRefusedNamingTheKind)
{
    saltworks* s = withAnimals();
    const std::vector<char> bytes = room.save(*s);
    const size_t own = ownStart(bytes, *s);
    const size_t brineAt = own + 2;
    // Brine takes the 4 bytes from own + 2, so the count follows at own + 6 and the first
    // reference at own + 10. The death time is the last field and is found from the end.
    const size_t workingCountAt = own + 6;
    const size_t firstRefAt = own + 10;
    const size_t deathAt = bytes.size() - 4;

    // Above the full level of 1, so loading cuts it back to 1 and warns instead of rejecting the
    // save.
    const float tooMuch = 2.5f;
    std::string log = capturedLogOf(
        [&] { EXPECT_FLOAT_EQ(room.load<saltworks>(patchedRecord(bytes, brineAt, &tooMuch, 4))->m_flBrine, 1.0f); });
    EXPECT_NE(log.find("WARNING: building_saltworks: brine"), std::string::npos) << log;

    // NaN compares false with everything, so a deadline holding it could never be reached in a
    // sensible way; loading falls back to -1, no death pending.
    const float notANumber = std::nanf("");
    log = capturedLogOf([&] {
        EXPECT_FLOAT_EQ(room.load<saltworks>(patchedRecord(bytes, deathAt, &notANumber, 4))->m_flNextDeathTime, -1.0f);
    });
    EXPECT_NE(log.find("WARNING: building_saltworks:"), std::string::npos) << log;

    // 3 is one more than the two places, the others are negative or far too large. A wrong count
    // is refused, not repaired, because it decides where the fields after it begin.
    for (const int32_t count : {3, -1, 1000000}) {
        SCOPED_TRACE(count);
        log = capturedLogOf(
            [&] { EXPECT_THROW(room.load<saltworks>(patchedRecord(bytes, workingCountAt, &count, 4)), int); });
        EXPECT_NE(log.find("ERROR: building_saltworks"), std::string::npos) << log;
    }

    // A reference to anything but a horse or an ox is dropped.
    ent::sheep* stray = room.hw.spawn(new ent::sheep());
    // The sheep was spawned after the record was saved, so it needs a save index before one can be
    // written into the bytes.
    room.number();
    const int32_t strayIndex = stray->m_iSaveIndex;
    // A failed ASSERT inside the lambda leaves only the lambda, so the log check below still runs.
    log = capturedLogOf([&] {
        saltworks* back = room.load<saltworks>(patchedRecord(bytes, firstRefAt, &strayIndex, 4));
        ASSERT_EQ(back->m_aWorkingAnimals.size(), 1);
        // The dropped entry leaves no gap: the second horse moves up to index 0.
        EXPECT_EQ(back->m_aWorkingAnimals[0], s->m_aWorkingAnimals[1]);
    });
    EXPECT_NE(log.find("WARNING"), std::string::npos) << log;
}

} // namespace
