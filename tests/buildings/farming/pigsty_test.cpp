/*
 * Drives pigsties frame by frame to check how they breed, eat, die of age or shortage, choose pigs
 * for slaughter, take deliveries, exchange animals and pass through a save. The fixture builds
 * pens and stocks them; a test then sets fields by hand, runs one frame of a chosen length and
 * reads the pen back. Pens keep their pigs oldest first, and many checks index the list on that
 * rule. Stock matters in nearly every frame, because a pen without feed or water starts a shortage
 * that ends in a death. The record tests save one well-filled pen and patch bytes at offsets
 * counted from the record's end.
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
#include "tests/support/writer_round_trip.h"
#include "trade/deal.h"

namespace {

using ent::building_pigsty;
using ent::resource;

// Adds to the pen world a way to stock a pigsty in one call, so that tables can give water and
// wheat as plain numbers.
class Pigsty : public PenTown {
protected:
    void stock(building_pigsty& b, float water, float wheat)
    {
        // Only a positive amount is added, so a zero in a table row leaves that resource out of
        // the pen altogether.
        if (water > 0) b.addResource(resource::WATER, water);
        if (wheat > 0) b.addResource(resource::WHEAT, wheat);
    }
};

TEST_F(Pigsty, ItIsSetUpWithItsNodesRequestsAndLimit)
{
    building_pigsty* b = pigsty();
    EXPECT_EQ(b->m_iLivestockLimit, 20);
    EXPECT_EQ(b->m_iMaxWorkers, 4);
    EXPECT_TRUE(b->m_pEntrance && b->m_pCartNode);
    // The requests are checked by position: water stands first, the one at index 2 asks for 400,
    // and from index 3 on a feed starts at zero until the player orders it.
    ASSERT_EQ(b->m_aSupplyRequests.size(), 10);
    EXPECT_EQ(b->m_aSupplyRequests[0].m_eType, resource::WATER);
    EXPECT_FLOAT_EQ(b->m_aSupplyRequests[2].m_flAmount, 400.0f);
    EXPECT_FLOAT_EQ(b->m_aSupplyRequests[3].m_flAmount, 0.0f) << "the other feeds are ordered by hand";
    // A second init must find the requests already there; appending again would give 20 and have
    // each supply asked for twice.
    b->init();
    EXPECT_EQ(b->m_aSupplyRequests.size(), 10) << "no second set";
    b->arriveAnimal(sheep(2.0f));
    EXPECT_FALSE(b->hasAnimals()) << "a sheep is not taken in";
}

// The countdown falls from 1 in proportion to the frame's length and the number of sows. One sow
// uses up 0.5 in 10000 units, so a whole countdown takes her 20000, which is a year; two sows need
// half of that. The rows without breeding keep the countdown at 1 instead of letting it run on.
TEST_F(Pigsty, TheCountdownRunsOnlyWithAnAdultBoarAndSowWithinTheLimit)
{
    const struct {
        const char* name;
        // Each pair is an age in years and whether the pig is male. Adulthood begins above half a
        // year, so a boar of exactly 0.5 does not count yet. The limit stops breeding only when it
        // is exceeded: two pigs under a limit of 2 still breed, three do not.
        std::vector<std::pair<float, bool>> pigs;
        int limit;
        double frame;
        float countdown;
    } rows[] = {
        {"boar and sow: a year", {{2, true}, {2, false}}, 20, 10000.0, 0.5f},
        {"two sows: half a year", {{2, true}, {2, false}, {2, false}}, 20, 10000.0, 0.0f},
        {"no boar", {{2, false}, {2, false}}, 20, 10000.0, 1.0f},
        {"a boar of exactly half a year", {{0.5f, true}, {2, false}}, 20, 10000.0, 1.0f},
        {"above the limit", {{2, true}, {2, false}, {1, false}}, 2, 10000.0, 1.0f},
        {"at the limit", {{2, true}, {2, false}}, 2, 10000.0, 0.5f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_pigsty* b = pigsty();
        for (const auto& [age, male] : row.pigs) b->arriveAnimal(pig(age, male));
        b->m_iLivestockLimit = row.limit;
        // Frames of 10000 units eat a lot: two pigs take 2 x 10000 x 15 x 0.0006 = 180 of feed and
        // as much water. The huge stock keeps a shortage out of this test.
        stock(*b, 1e6f, 1e6f);
        frame(*b, row.frame);
        // The row with two sows ends at 0 and not back at 1, so the litter is not born in the
        // frame that uses up the countdown.
        EXPECT_NEAR(b->m_flBreedingCountdown, row.countdown, 1e-4f);
    }
}

TEST_F(Pigsty, ALitterBringsFiveToTenPigletsOnceTheCountdownEnds)
{
    // The starting values lie outside the range of litters, 99 above it and 0 below, so the first
    // litter replaces both.
    int fewest = 99;
    int most = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // Seeding anew for each pen makes the forty litters the same in every run. That lets the
        // test demand that both ends of the range, 5 and 10, really turn up.
        seedGameRandom(seed);
        building_pigsty* b = pen({{2, true}, {2, false}});
        stock(*b, 1000, 1000);
        b->m_flBreedingCountdown = 0.0f;
        // A frame of no length is enough, as the countdown is already at zero; nothing is eaten
        // and no time passes for the parents.
        frame(*b, 0.0);
        const int born = b->m_aPigs.size() - 2;
        fewest = std::min(fewest, born);
        most = std::max(most, born);
        // The list runs from oldest to youngest, so its last pig is a newborn.
        ent::pig* piglet = static_cast<ent::pig*>(b->m_aPigs[b->m_aPigs.size() - 1]);
        EXPECT_FLOAT_EQ(piglet->m_flAge, 0.1f);
        EXPECT_EQ(piglet->m_pHome, b);
        EXPECT_EQ(b->m_flBreedingCountdown, 1.0f);
    }
    EXPECT_EQ(fewest, 5);
    EXPECT_EQ(most, 10);
}

// The pigs are heard on the world's real time, which the machine's load
// moves: a call draws from the player's own sequence, so whether one falls
// in a frame leaves the game's draws as they were.
TEST_F(Pigsty, ACallLeavesTheGamesSequenceAlone)
{
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(world().m_seams, audio);
    building_pigsty* b = pen({{2, true}, {2, false}});
    stock(*b, 1000, 1000);
    const auto nextDrawAfterAFrame = [&](double callTime) {
        // The call time is set before the seed, and both frames start from seed 21. The draw that
        // follows can differ only if the frame itself took a different number of draws from the
        // game's sequence.
        b->m_flNextSoundTime = callTime;
        seedGameRandom(21);
        frame(*b, 0.0);
        return gameRandom();
    };
    const double now = world().realSeconds();
    // A call due a second from now stays out of this frame, which gives the draw to compare with.
    const int quiet = nextDrawAfterAFrame(now + 1.0);
    EXPECT_TRUE(audio.m_aSounds.empty());
    // A call time that is not in the future is due at once, so this frame plays exactly one sound.
    const int heard = nextDrawAfterAFrame(now);
    ASSERT_EQ(audio.m_aSounds.size(), 1u);
    EXPECT_EQ(audio.m_aSounds[0].m_sFile.rfind("sounds/pigs_", 0), 0u) << audio.m_aSounds[0].m_sFile;
    EXPECT_GE(b->m_flNextSoundTime, now + 3.0) << "the next call comes 3 to 20 seconds later";
    EXPECT_LE(b->m_flNextSoundTime, now + 20.0);
    EXPECT_EQ(heard, quiet);
}

TEST_F(Pigsty, PigsEatTheFeedsInStockAlikeAndDrinkAsMuch)
{
    building_pigsty* b = pen({{2, true}, {2, false}});
    b->addResource(resource::WATER, 100.0f);
    b->addResource(resource::WHEAT, 100.0f);
    b->addResource(resource::CABBAGE, 100.0f);
    // The full 1.8 comes off the water, while wheat and cabbage lose 0.9 each: drinking follows
    // the total eaten, not the number of feeds.
    frame(*b, 100.0);
    // Two pigs for 100 units: 2 x 100 x 15 x 0.0006 = 1.8, shared by two feeds.
    EXPECT_NEAR(b->getResourceAmount(resource::WATER, false, false), 98.2f, 1e-3f);
    EXPECT_NEAR(b->getResourceAmount(resource::WHEAT, false, false), 99.1f, 1e-3f);
    EXPECT_NEAR(b->getResourceAmount(resource::CABBAGE, false, false), 99.1f, 1e-3f);
}

TEST_F(Pigsty, OneOldPigDiesAFrameUnlessItIsTakenOrSentAway)
{
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
    // The three oldest are all past the age of dying. The first two are exempted below, so the pig
    // of 23 is the first in the list that may die, and the boar of 2 is far too young.
    building_pigsty* b = pen({{25, false}, {24, false}, {23, true}, {2, true}});
    stock(*b, 1000, 1000);
    auto* taken = static_cast<ent::pig*>(b->m_aPigs[0]);
    auto* sent = static_cast<ent::pig*>(b->m_aPigs[1]);
    taken->m_bTakenForSlaughter = true;
    sent->m_pDestination = pigsty(vec3(500, 0, 0));
    ent::agent* old = b->m_aPigs[2];
    frame(*b, 0.0);
    EXPECT_TRUE(old->m_bTrash);
    EXPECT_FALSE(taken->m_bTrash || sent->m_bTrash);
    ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
    EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(u"A pig died of old age"));
    // A second frame shows that the exemptions last: the pigs of 25 and 24 are still kept, and
    // with the boar of 2 that makes three.
    frame(*b, 0.0);
    EXPECT_EQ(b->m_aPigs.size(), 3) << "nobody else is too old";
}

// A shortage sets a deadline, and a pig dies only if the shortage still holds when the deadline
// has passed. With feed and water both missing the message names starvation, so hunger is looked
// at before thirst.
TEST_F(Pigsty, AShortageKillsTheLastPigAfterOneToFourDaysUnlessADeliveryComes)
{
    const struct {
        const char* name;
        float water, wheat;
        bool refill;
        const char16_t* message;
    } rows[] = {
        {"no feed", 1000, 0, false, u"A pig died of starvation"},
        {"nothing", 0, 0, false, u"A pig died of starvation"},
        {"no water", 0, 1000, false, u"A pig died of thirst"},
        {"feed comes in time", 1000, 0, true, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recordingFrontEnd frontEnd;
        scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
        building_pigsty* b = pen({{3, true}, {2, false}, {1, false}});
        // The youngest would be the victim, but it has a destination and is passed over, so the
        // loss falls on the pig before it, at index 1.
        auto* sent = static_cast<ent::pig*>(b->m_aPigs[2]);
        sent->m_pDestination = pigsty(vec3(500, 0, 0));
        ent::agent* last = b->m_aPigs[1];
        stock(*b, row.water, row.wheat);
        // A day is about 55.55 units and four days about 222.2, so 55.5 and 222.3 enclose a wait
        // of one to four days with a little room for rounding.
        const float wait = startShortage(
            world(), *b, [this](ent::building& k, double step) { frame(k, step); }, 55.5f, 222.3f);
        // Barley comes where wheat was lacking: any feed the pigs eat ends the shortage, not just
        // the kind that ran out.
        if (row.refill) b->addResource(resource::BARLEY, 100.0f);
        // The clock is moved by hand to one unit past the wait, and the tiny frame after it only
        // lets the pen notice. A long frame would eat into the stock and could start another
        // shortage.
        world().m_dYearTime += wait + 1.0f;
        frame(*b, 0.001);
        if (!row.message) {
            EXPECT_EQ(b->m_aPigs.size(), 3);
            // A deadline of -1 means that no shortage is running. It must be back after a rescue
            // and also after a death, so that the next shortage gets a wait of its own.
            EXPECT_FLOAT_EQ(b->m_flShortageDeadline, -1.0f);
            EXPECT_TRUE(frontEnd.m_aMessages.empty());
            continue;
        }
        EXPECT_TRUE(last->m_bTrash) << "the last pig not sent away";
        EXPECT_FALSE(sent->m_bTrash);
        EXPECT_FLOAT_EQ(b->m_flShortageDeadline, -1.0f);
        ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
        EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(row.message));
    }
}

// Marked pigs come first and ignore the limit. Otherwise the pen gives up its oldest pig only
// while it holds more than the limit, passing over protected pigs, those of a year or less, and a
// lone boar when three pigs are there. With only two pigs left, the boar is no longer spared.
TEST_F(Pigsty, TheSlaughterhouseGetsMarkedPigsThenSurplusSparingTheOnlyBoar)
{
    const struct {
        const char* name;
        std::vector<std::pair<float, bool>> pigs;
        int limit;
        int marked;   // index of a marked pig, -1 for none
        int protect;  // index of a protected pig, -1 for none
        int expected; // index of the answer, -1 for none
    } rows[] = {
        {"a marked pig first, whatever the limit", {{3, false}, {2, false}}, 20, 1, -1, 1},
        {"within the limit nothing", {{3, false}, {2, false}}, 2, -1, -1, -1},
        {"the oldest above the limit", {{3, false}, {2, false}}, 1, -1, -1, 0},
        {"the only boar of three is spared", {{4, true}, {3, false}, {2, false}}, 1, -1, -1, 1},
        {"the only boar of two may go", {{4, true}, {3, false}}, 1, -1, -1, 0},
        {"a protected pig is spared", {{4, false}, {3, false}}, 1, -1, 0, 1},
        {"pigs of a year or less are spared", {{1.0f, false}, {0.6f, false}}, 0, -1, -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_pigsty* b = pigsty();
        // Each row names its pigs from oldest to youngest, the order the pen keeps, so the row's
        // indices are also indices into the pen's list. A new row has to keep to that order.
        for (const auto& [age, male] : row.pigs) b->arriveAnimal(pig(age, male));
        b->m_iLivestockLimit = row.limit;
        auto beast = [&](int i) { return static_cast<ent::pig*>(b->m_aPigs[i]); };
        if (row.marked >= 0) beast(row.marked)->m_bMarkedForSlaughter = true;
        if (row.protect >= 0) beast(row.protect)->m_bProtected = true;
        // With true the pen only answers which pig it would give; with false it also sets the
        // taken flag. Both calls must name the same pig, or a worker could be sent for one animal
        // and lead off another.
        ent::agent* peeked = b->takeAnimalForSlaughter(true);
        if (row.expected < 0) {
            EXPECT_EQ(peeked, nullptr);
            continue;
        }
        ASSERT_EQ(peeked, b->m_aPigs[row.expected]);
        EXPECT_FALSE(beast(row.expected)->m_bTakenForSlaughter) << "a peek changes nothing";
        EXPECT_EQ(b->takeAnimalForSlaughter(false), peeked);
        EXPECT_TRUE(beast(row.expected)->m_bTakenForSlaughter);
        // A taken pig still counts in the pen; the flag alone keeps it from being chosen for
        // something else in the meantime.
        EXPECT_EQ(b->m_aPigs.size(), static_cast<int>(row.pigs.size())) << "it stays until it is led off";
    }
}

TEST_F(Pigsty, TradersDeliverWholePigsOneAtATimeAndPayForThem)
{
    building_pigsty* b = pigsty();
    b->expectAnimals(3);
    // Ordered pigs hold their places before they arrive: a limit of 20 less 3 expected leaves 17.
    EXPECT_EQ(b->getFreeAnimalPlaces(), 17);
    deal d;
    d.m_flPrice = 10.0f;
    d.m_aItems.push(resource{resource::PIG_BOAR, 1.0f, false, false});
    // The fraction is dropped: 1 boar and 2 of the 2.7 pigs make three animals. At a price of 10
    // the treasury pays 30, not 37.
    d.m_aItems.push(resource{resource::PIG, 2.7f, false, false});
    // The pen only compares who is delivering, so a pig can play the trader here.
    ent::base* other = pig(1.0f);
    b->m_pDeliveringTrader = other;
    EXPECT_FALSE(b->receivePigs(pig(1.0f), &d)) << "a second trader waits";
    b->m_pDeliveringTrader = nullptr;
    const float money = world().m_flTreasury;
    ent::base* trader = pig(1.0f);
    ASSERT_TRUE(b->receivePigs(trader, &d));
    ASSERT_EQ(b->m_aPigs.size(), 3) << "whole animals only";
    int males = 0;
    for (ent::agent* p : b->m_aPigs) {
        males += static_cast<ent::pig*>(p)->m_bMale ? 1 : 0;
        EXPECT_GE(p->m_flAge, 0.1f);
        EXPECT_LT(p->m_flAge, 0.3f);
    }
    EXPECT_EQ(males, 1) << "the boar item only";
    EXPECT_NEAR(world().m_flTreasury, money - 30.0f, 1e-3f) << "paid for the three that came";
    EXPECT_EQ(b->m_iPigsOrdered, 0);
    EXPECT_EQ(b->m_pDeliveringTrader, nullptr);
    // The order is already at zero, and the same deal brings three more. Taking them off must stop
    // at zero, since a negative count would add free places.
    ASSERT_TRUE(b->receivePigs(trader, &d));
    EXPECT_EQ(b->m_iPigsOrdered, 0) << "never below zero";
}

TEST_F(Pigsty, AdultsGoByCartAndPigletsAreCarriedToTheOtherPen)
{
    // The ages lie on both sides of adulthood: at exactly 0.5 the second pig is still a piglet and
    // can be carried.
    building_pigsty* from = pen({{2, false}, {0.5f, false}});
    building_pigsty* to = pigsty(vec3(600, 0, 0));
    ent::agent* sow = from->m_aPigs[0];
    ent::agent* piglet = from->m_aPigs[1];
    ASSERT_TRUE(to->sendHere(sow));
    ASSERT_TRUE(to->sendHere(piglet));
    // A pig that already has a destination is refused, so it cannot stand in the incoming list
    // twice.
    EXPECT_FALSE(to->sendHere(sow)) << "already on its way";
    EXPECT_EQ(to->m_aIncomingAnimals.size(), 2);
    ent::citizen* c = worker(*from);

    // No cart is idle: the sow waits; the piglet goes at once.
    std::shared_ptr<ai::task> carry = from->getNextTask(c);
    ASSERT_TRUE(carry);
    EXPECT_EQ(carry->m_iType, ai::PLAN_RELOCATE_PIG);
    EXPECT_EQ(kindsOf(*carry), (std::vector<int>{ai::action::LEAVE_BUILDING, ai::action::ANIMAL_ARRIVES}));
    // The piglet shows as the model in the worker's hands during the last step, and that step also
    // names which animal arrives.
    EXPECT_EQ(carry->m_aActions[1]->m_iHeldModel, resource::getCarryModel(resource::PIG));
    EXPECT_EQ(carry->m_aActions[1]->_pEnt, piglet);

    ent::cart* cart = idleCart(from->m_pCartNode);
    // The worker never took up the first plan, so the same one can be asked again. With a cart
    // idle the sow, first in the list, now gets her move.
    std::shared_ptr<ai::task> byCart = from->getNextTask(c);
    ASSERT_TRUE(byCart);
    EXPECT_EQ(kindsOf(*byCart),
              (std::vector<int>{ai::action::TAKE_CART, ai::action::LEAVE_BUILDING, ai::action::TRANSFER_RESOURCE,
                                ai::action::TRANSFER_RESOURCE, ai::action::ANIMAL_ARRIVES, ai::action::RETURN_CART}));
    // The cart is reserved when the plan is made, not when the worker reaches it, so no other plan
    // can count on it.
    EXPECT_EQ(cart->m_eState, ent::base_cart::RESERVED);
    EXPECT_EQ(from->getNextTask(c) == byCart, false);

    // No walk is played out; the test makes the handover itself, leaving the old pen first and
    // arriving second.
    from->removeEnt(sow, nullptr);
    to->arriveAnimal(sow);
    to->arriveAnimal(piglet);
    EXPECT_TRUE(to->m_aIncomingAnimals.isEmpty());
    ASSERT_EQ(to->m_aPigs.size(), 2);
    EXPECT_EQ(to->m_aPigs[0], sow) << "oldest first";
    EXPECT_EQ(static_cast<ent::pig*>(sow)->m_pHome, to);
    EXPECT_EQ(static_cast<ent::pig*>(sow)->m_pDestination, nullptr);
    EXPECT_FALSE(static_cast<ent::pig*>(sow)->m_bOnTheWay);
}

// Each frame the target looks at the pigs it expects. One that still stands in its old pen or is
// part of a worker's plan is left alone; one with neither has nobody to bring it, and the target
// takes it in directly so that the animal is not lost.
TEST_F(Pigsty, AnIncomingPigWhoseWalkWasLostLeavesTheTargetsList)
{
    building_pigsty* from = pen({{0.3f, false}});
    building_pigsty* to = pigsty(vec3(600, 0, 0));
    ent::agent* piglet = from->m_aPigs[0];
    ASSERT_TRUE(to->sendHere(piglet));
    ent::citizen* c = worker(*from);
    frame(*to, 0.0);
    EXPECT_EQ(to->m_aIncomingAnimals.size(), 1) << "waiting in its pen for a worker";
    std::shared_ptr<ai::task> carry = from->getNextTask(c);
    ASSERT_TRUE(carry);
    // The worker has to hold the plan before the piglet leaves its pen, as from then on the plan
    // is all that accounts for it.
    c->setTask(carry, false);
    from->removeEnt(piglet, nullptr);
    frame(*to, 0.0);
    EXPECT_EQ(to->m_aIncomingAnimals.size(), 1) << "carried now";
    c->setTask(nullptr, false);
    // The test shares ownership of the plan, so clearing the worker's task is not enough; the plan
    // ends only when this pointer lets go too.
    carry.reset();
    std::string log = capturedLogOf([&] { frame(*to, 0.0); });
    EXPECT_TRUE(to->m_aIncomingAnimals.isEmpty());
    EXPECT_NE(log.find("lost its way"), std::string::npos) << log;
    ASSERT_EQ(to->m_aPigs.size(), 1) << "taken in where it was sent, its old pen no longer keeps it";
}

TEST_F(Pigsty, WaterIsFetchedFirstOnceThereIsFeed)
{
    building_pigsty* b = pigsty();
    // The well gives the pen a source, without which water could not be chosen at all.
    ent::building* well = placeKind<ent::building>(room.hw, "building_well", vec3(300, 0, 0));
    well->addResource(resource::WATER, resource::UNLIMITED);
    // Water goes first when the pen has enough feed and is short of water: 150 wheat with none is
    // such a case, while 100 wheat, or 100 water already in stock, is not.
    const struct {
        const char* name;
        float water, wheat;
        bool waterFirst;
    } rows[] = {
        {"feed and no water", 0, 150, true},
        {"little feed", 0, 100, false},
        {"water enough", 100, 150, false},
        {"unlimited water", resource::UNLIMITED, 150, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // One pen serves all the rows, so what the previous row stocked has to go first.
        b->m_aResources.clear();
        stock(*b, row.water, row.wheat);
        const resource r = b->chooseResourceToFetch();
        // The amount asked for fills the water request of 400, here 400 - 0 = 400. In the other
        // rows the pen must agree with the general choice, called by its qualified name to get
        // past the pigsty's own version.
        const resource own = row.waterFirst ? resource{resource::WATER, 400.0f - row.water, false, false}
                                            : b->building::chooseResourceToFetch();
        EXPECT_EQ(r.m_eType, own.m_eType);
        EXPECT_FLOAT_EQ(r.m_flAmount, own.m_flAmount);
    }
}

// Each row sets a single obstacle, so every one of them is shown to block demolition by itself.
TEST_F(Pigsty, DemolitionWaitsForPigsOnesOnTheWayAndOrders)
{
    const struct {
        const char* name;
        int pigs, incoming, ordered;
        bool allowed;
    } rows[] = {
        {"empty", 0, 0, 0, true},
        {"pigs", 1, 0, 0, false},
        {"pigs on their way", 0, 1, 0, false},
        {"pigs ordered", 0, 0, 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_pigsty* b = pigsty();
        building_pigsty* other = pen({{2, false}}, vec3(700, 0, 0));
        for (int i = 0; i < row.pigs; ++i) b->arriveAnimal(pig(2.0f));
        // The pig is sent but never moved, so it stays on the incoming list while the pen itself
        // is empty.
        if (row.incoming) b->sendHere(other->m_aPigs[0]);
        b->m_iPigsOrdered = row.ordered;
        wstr reason;
        EXPECT_EQ(b->canDemolish(reason), row.allowed);
        if (!row.allowed) {
            EXPECT_EQ(reason, wstr(u"Need to relocate livestock first"));
        }
    }
}

// ---- Record ------------------------------------------------------------------

class PigstyRecord : public Pigsty {
protected:
    // Builds a pen whose saved fields all differ from those of a new one (countdown 1, deadline
    // -1, limit 20, nothing ordered), so a field skipped on loading would show. The pig sent from
    // the second pen fills the incoming list.
    building_pigsty* full()
    {
        building_pigsty* b = pen({{3, true}, {2, false}});
        building_pigsty* other = pen({{1.5f, false}}, vec3(700, 0, 0));
        b->sendHere(other->m_aPigs[0]);
        b->m_flBreedingCountdown = 0.25f;
        b->m_flShortageDeadline = 4321.5f;
        b->m_iLivestockLimit = 12;
        b->m_iPigsOrdered = 3;
        return b;
    }
    // Own fields: 2 floats, limit, trader, then pigs, ordered and incoming.
    static size_t ownStart(const std::vector<char>& bytes) { return bytes.size() - (4 * 4 + 4 + 2 * 4 + 4 + 4 + 4); }
};

TEST_F(PigstyRecord, ItRoundTripsByteForByteAndOldSavesHaveNoIncomingList)
{
    building_pigsty* b = full();
    const std::vector<char> bytes = room.save(*b);
    auto* back = room.load<building_pigsty>(bytes);
    EXPECT_FLOAT_EQ(back->m_flBreedingCountdown, 0.25f);
    EXPECT_FLOAT_EQ(back->m_flShortageDeadline, 4321.5f);
    EXPECT_EQ(back->m_iLivestockLimit, 12);
    EXPECT_EQ(back->m_iPigsOrdered, 3);
    ASSERT_EQ(back->m_aPigs.size(), 2);
    // Pigs are saved as indices, and loading finds the same objects again, so the pointers can be
    // compared directly.
    EXPECT_EQ(back->m_aPigs[0], b->m_aPigs[0]);
    EXPECT_EQ(back->m_aIncomingAnimals.size(), 1);
    // The requests come from the record; setting them up again on top would give 20.
    EXPECT_EQ(back->m_aSupplyRequests.size(), 10);
    EXPECT_EQ(room.save(*back), bytes);

    // Games written before the gate have no incoming list; from it on they do.
    writerRoundTrip games(room);
    const struct {
        int32_t version;
        int incoming;
    } rows[] = {{building_pigsty::VERSION_INCOMING - 1, 0}, {building_pigsty::VERSION_INCOMING, 1}};
    // Just below the gate the list is left out and comes back empty, while the pigs and the order
    // count are still read from their right places.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        building_pigsty* copy = games.copyOf(*b, row.version);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->m_aIncomingAnimals.size(), row.incoming);
        EXPECT_EQ(copy->m_aPigs.size(), 2);
        EXPECT_EQ(copy->m_iPigsOrdered, 3);
    }
}

TEST_F(PigstyRecord, EveryCutOfTheRecordIsRefused)
{
    const std::vector<char> bytes = room.save(*full());
    room.expectEveryCutRefused<building_pigsty>(bytes);
}

TEST_F(PigstyRecord, BadValuesAreRepairedOrRefusedNamingTheKind)
{
    building_pigsty* b = full();
    const std::vector<char> bytes = room.save(*b);
    // From here the countdown is at 0, the deadline at 4, the limit at 8, the trader at 12, the
    // pig count at 16, two pig indices at 20 and 24, the order count at 28, and the incoming count
    // and its one index at 32 and 36. That makes 40 bytes, and it holds only for two pigs and one
    // incoming.
    const size_t own = ownStart(bytes);
    const float notANumber = std::nanf("");
    const int32_t tooMany = 99;
    const int32_t negative = -4;
    // A bad single value falls back to that of a new pen: no deadline, a limit of 20, nothing
    // ordered. Each repair also leaves a warning that names the kind of building.
    std::string log = capturedLogOf([&] {
        auto* back = room.load<building_pigsty>(patchedRecord(bytes, own + 4, &notANumber));
        EXPECT_FLOAT_EQ(back->m_flShortageDeadline, -1.0f);
        EXPECT_EQ(room.load<building_pigsty>(patchedRecord(bytes, own + 8, &tooMany))->m_iLivestockLimit, 20);
        EXPECT_EQ(room.load<building_pigsty>(patchedRecord(bytes, own + 28, &negative))->m_iPigsOrdered, 0);
    });
    EXPECT_NE(log.find("WARNING: building_pigsty: the shortage deadline"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: building_pigsty: livestock limit 99"), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING: building_pigsty: -4 pigs ordered"), std::string::npos) << log;

    // A wrong count cannot be repaired, since it decides where the following fields begin, so the
    // whole load is refused.
    for (const int32_t count : {-1, 1000000}) {
        SCOPED_TRACE(count);
        log = capturedLogOf(
            [&] { EXPECT_THROW(room.load<building_pigsty>(patchedRecord(bytes, own + 16, &count)), int); });
        EXPECT_NE(log.find("ERROR: building_pigsty"), std::string::npos) << log;
    }

    // A sheep named in the pen is dropped.
    ent::sheep* stray = sheep(2.0f);
    // The sheep was made after the save, so it needs a number before its index can be written into
    // the record.
    room.number();
    const int32_t strayIndex = stray->m_iSaveIndex;
    log = capturedLogOf([&] {
        // The index leads to a real animal of the wrong kind. It replaces the boar, the first
        // entry, so only the sow is left in the loaded pen.
        auto* back = room.load<building_pigsty>(patchedRecord(bytes, own + 20, &strayIndex));
        ASSERT_EQ(back->m_aPigs.size(), 1);
        EXPECT_EQ(back->m_aPigs[0], b->m_aPigs[1]);
    });
    EXPECT_NE(log.find("WARNING: building_pigsty: a sheep"), std::string::npos) << log;
}

} // namespace
