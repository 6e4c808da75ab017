/*
 * Runs a stable through its whole working life: supplies, breeding, deaths, purchases, slaughter,
 * relocation, demolition, strolls and its saved record. The tests put horses of chosen ages and
 * sexes into the herd, the bought list or the incoming list, then advance the stable by frames of
 * a chosen length and compare stocks, lists and flags. Long frames measure rates, while very short
 * ones trigger a single decision without using up noticeable stock. The record tests save a filled
 * stable, alter single bytes and load it again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/random.h"
#include "ent/livestock_kit.h"
#include "ent/plan_type.h"
#include "tests/buildings/logistics/horse_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/record_patch.h"
#include "tests/support/recording_seams.h"
#include "tests/support/shortage_start.h"
#include "trade/deal.h"

namespace {

using ent::building_stable;
using ent::resource;

class Stable : public HorseTown {
protected:
    // Spawns a new stable on each call and passes the horses through addHorse, so they get the
    // same home and list handling as in play.
    building_stable* kept(std::initializer_list<ent::horse*> horses)
    {
        building_stable* b = stable();
        for (ent::horse* h : horses) b->addHorse(h);
        return b;
    }
};

TEST_F(Stable, ItIsSetUpWithItsNodesRequestsAndWorkers)
{
    building_stable* b = stable();
    expectNodeAt(b->m_pEntrance, -70.0f, 88.0f);
    expectNodeAt(b->m_pCartNode, 30.0f, 90.0f);
    EXPECT_EQ(b->m_iMaxWorkers, 4);
    EXPECT_EQ(b->m_iCapacity, 12);
    EXPECT_TRUE(b->m_bBreedHorses);
    // Compared index by index, so the order counts too; barley and linseed ask for nothing at
    // first but still have their entries.
    const std::vector<std::pair<resource::type, float>> expected = {
        {resource::WATER, 300}, {resource::HAY, 300},     {resource::WHEAT, 300},   {resource::BARLEY, 0},
        {resource::LINSEED, 0}, {resource::HORSESHOE, 8}, {resource::HORSE_TACK, 2}};
    ASSERT_EQ(b->m_aSupplyRequests.size(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(b->m_aSupplyRequests[static_cast<int>(i)].m_eType, expected[i].first) << i;
        EXPECT_EQ(b->m_aSupplyRequests[static_cast<int>(i)].m_flAmount, expected[i].second) << i;
    }
    // addHorse accepts other animals as an argument, so the refusal of a cow happens at run time
    // and shows only in the list staying empty.
    b->addHorse(room.hw.spawn(new ent::cow()));
    EXPECT_TRUE(b->m_aHorses.isEmpty()) << "a cow is not taken in";
}

TEST_F(Stable, HorsesDrinkAndShareTheirFeedsAmongWhatIsInStock)
{
    const struct {
        const char* name;
        std::vector<resource::type> feeds;
        // Ten horses over 10 units eat 10 * 10 * 0.015 = 1.5 in all, split evenly among the feeds
        // in stock: 0.75 each for two, 0.375 each for four.
        float perFeed;
    } rows[] = {
        {"hay only", {resource::HAY}, 1.5f},
        {"hay and wheat", {resource::HAY, resource::WHEAT}, 0.75f},
        {"all four", {resource::HAY, resource::WHEAT, resource::BARLEY, resource::LINSEED}, 0.375f},
        {"none", {}, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_stable* b = stable();
        for (int i = 0; i < 10; ++i) b->addHorse(horse(3.0f + static_cast<float>(i)));
        b->addResource(resource::WATER, 100.0f);
        for (resource::type f : row.feeds) b->addResource(f, 100.0f);
        frame(*b, 10.0);
        EXPECT_NEAR(stock(*b, resource::WATER), 98.5f, 1e-3f) << "0.015 a horse whatever the feeds";
        for (resource::type f : row.feeds) EXPECT_NEAR(stock(*b, f), 100.0f - row.perFeed, 1e-3f);
    }
}

TEST_F(Stable, BreedingNeedsAnAdultStallionAMareTheSwitchAndRoom)
{
    // Every row but the last keeps eleven horses, one below the capacity of twelve, so a countdown
    // that stands still there is not due to a lack of room.
    const struct {
        const char* name;
        int stallions, mares, foals;
        bool breed;
        // Each adult mare takes 4e-5 a unit off the countdown, so two mares bring it from 1 to
        // 0.992 in 100 units.
        float countdown; // after 100 units from 1
    } rows[] = {
        {"a stallion and two mares", 1, 2, 8, true, 1.0f - 2 * 4e-5f * 100.0f},
        {"no adult stallion", 0, 2, 9, true, 1.0f},
        {"switched off", 1, 2, 8, false, 1.0f},
        {"twelve kept", 1, 2, 9, true, 1.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_stable* b = stable();
        // Ample water and hay keep a shortage from interfering during the long frames.
        b->addResource(resource::WATER, 1e5f);
        b->addResource(resource::HAY, 1e5f);
        for (int i = 0; i < row.stallions; ++i) b->addHorse(horse(5.0f, true));
        for (int i = 0; i < row.mares; ++i) b->addHorse(horse(5.0f));
        // Young horses and a young stallion do not breed.
        for (int i = 0; i < row.foals; ++i) b->addHorse(horse(1.5f, i == 0));
        b->m_bBreedHorses = row.breed;
        frame(*b, 100.0);
        EXPECT_NEAR(b->m_flBreedingCountdown, row.countdown, 1e-5f);
    }
    // 12500 units of running countdown bring a foal into eleven horses.
    seedGameRandom(5);
    building_stable* b = stable();
    b->addResource(resource::WATER, 1e5f);
    b->addResource(resource::HAY, 1e5f);
    b->addHorse(horse(5.0f, true));
    for (int i = 0; i < 2; ++i) b->addHorse(horse(5.0f));
    for (int i = 0; i < 8; ++i) b->addHorse(horse(1.0f));
    // Two mares take 8e-5 a unit, so 1 / 8e-5 = 12500 units are needed; these two frames make
    // 12499 and the countdown must still be above zero.
    frame(*b, 6000.0);
    frame(*b, 6499.0);
    EXPECT_GT(b->m_flBreedingCountdown, 0.0f);
    frame(*b, 1.0);
    EXPECT_FLOAT_EQ(b->m_flBreedingCountdown, 0.0f);
    // The birth comes in the frame after the countdown has run out. A frame of no length lets it
    // happen without running the new countdown down, so that can be compared with exactly 1.
    frame(*b, 0.0);
    ASSERT_EQ(b->m_aHorses.size(), 12);
    // The foal is the youngest of the twelve and stands last in the herd.
    const auto* foal = dynamic_cast<ent::horse*>(b->m_aHorses[11]);
    ASSERT_NE(foal, nullptr);
    EXPECT_FLOAT_EQ(foal->m_flAge, 0.1f);
    EXPECT_EQ(foal->m_pHome, b);
    EXPECT_EQ(foal->m_eMode, ent::ANIMAL_MODE_AT_HOME);
    EXPECT_FLOAT_EQ(b->m_flBreedingCountdown, 1.0f);
}

TEST_F(Stable, OneFreeOldHorseDiesAFrameButNotOneTakenOrClaimed)
{
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
    // The two spared horses are older than the two that die, so age alone would have picked them
    // first; only the flag and the order protect them.
    ent::horse* taken = horse(30.0f);
    taken->m_bTakenForSlaughter = true;
    ent::horse* claimed = horse(29.0f);
    order claim;
    claimed->m_pOrder = &claim;
    ent::horse* old1 = horse(28.0f);
    ent::horse* old2 = horse(27.0f);
    building_stable* b = kept({taken, claimed, old1, old2});
    b->addResource(resource::WATER, 100.0f);
    b->addResource(resource::HAY, 100.0f);
    // The step is so short that the horses hardly age or eat: all four are old enough from the
    // start, and each frame may take just one.
    frame(*b, 0.001);
    EXPECT_TRUE(old1->m_bTrash);
    EXPECT_FALSE(old2->m_bTrash) << "one a frame";
    frame(*b, 0.001);
    EXPECT_TRUE(old2->m_bTrash);
    EXPECT_FALSE(taken->m_bTrash || claimed->m_bTrash);
    ASSERT_EQ(frontEnd.m_aMessages.size(), 2u);
    EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(u"A horse died of old age"));
    // The claim lives on this function's stack while the horse belongs to the world, so the
    // pointer is cleared before the claim goes out of scope.
    claimed->m_pOrder = nullptr;
}

TEST_F(Stable, WantKillsTheYoungestFreeHorseAfterOneToFourDays)
{
    const struct {
        const char* name;
        float hay, water;
        const char16_t* message;
    } rows[] = {
        {"no water", 1000, 0, u"A horse died of thirst"},
        {"no feed", 0, 1000, u"A horse died of starvation"},
        {"nothing", 0, 0, u"A horse died of starvation"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        recordingFrontEnd frontEnd;
        scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
        ent::horse* older = horse(5.0f);
        ent::horse* youngest = horse(3.0f);
        ent::horse* busy = horse(2.5f);
        building_stable* b = kept({older, youngest, busy});
        // The busy horse is the youngest of the three, so the choice must skip it for being at
        // work and fall on the one aged 3.
        busy->m_eMode = ent::agent::MODE_WORKING;
        if (row.hay > 0) b->addResource(resource::HAY, row.hay);
        if (row.water > 0) b->addResource(resource::WATER, row.water);
        const float wait = startShortage(
            world(), *b, [this](ent::building& k, double step) { frame(k, step); }, 55.5f, 222.3f);
        // Year time is moved to one unit before the end of the wait, where all three must still
        // live, and then by 2 to one unit past it, where one dies.
        world().m_dYearTime += wait - 1.0f;
        frame(*b, 0.001);
        EXPECT_EQ(b->m_aHorses.size(), 3);
        world().m_dYearTime += 2.0f;
        frame(*b, 0.001);
        EXPECT_TRUE(youngest->m_bTrash) << "the youngest free one; the busy one is spared";
        EXPECT_FALSE(busy->m_bTrash || older->m_bTrash);
        EXPECT_FLOAT_EQ(b->m_flShortageDeadline, -1.0f) << "the next death takes a new grace";
        ASSERT_EQ(frontEnd.m_aMessages.size(), 1u);
        EXPECT_EQ(frontEnd.m_aMessages[0].m_sText, wstr(row.message));
        // Both stocks are filled whichever was missing, so no want is left and the next frame must
        // not set a new deadline.
        b->addResource(resource::HAY, 10.0f);
        b->addResource(resource::WATER, 10.0f);
        frame(*b, 0.001);
        EXPECT_FLOAT_EQ(b->m_flShortageDeadline, -1.0f) << "feed and water end the want";
    }
}

TEST_F(Stable, BoughtHorsesArePaidForOnceAllStandInTheStable)
{
    recordingFrontEnd frontEnd;
    frontEnd.m_bCountTrips = true;
    scopedSeam<frontEndSeam> useFrontEnd(world().m_seams, frontEnd);
    building_stable* b = stable();
    ent::horse* first = horse(4.0f);
    ent::horse* second = horse(6.0f, true);
    b->m_aBoughtHorses.push(first);
    b->m_aBoughtHorses.push(second);
    // Bought horses take up places before they are paid for: 12 less 2 leaves 10.
    EXPECT_EQ(b->getFreeAnimalPlaces(), 10);
    EXPECT_EQ(b->getAnimalList(), &b->m_aBoughtHorses);
    deal d;
    d.m_flPrice = 150.0f;
    d.m_iTrips = 1;
    const float money = world().m_flTreasury;
    // A single horse still at work on its walk holds up the whole deal, with no part payment and
    // no trip counted.
    second->m_eMode = ent::agent::MODE_WORKING;
    EXPECT_FALSE(b->buyHorses(&d)) << "one still walks";
    EXPECT_FLOAT_EQ(world().m_flTreasury, money);
    EXPECT_EQ(d.m_iTripsDone, 0);
    second->m_eMode = ent::agent::MODE_IDLE;
    EXPECT_TRUE(b->buyHorses(&d));
    // The price is for one horse, so two cost 2 * 150 = 300.
    EXPECT_FLOAT_EQ(world().m_flTreasury, money - 300.0f);
    EXPECT_EQ(d.m_iTripsDone, 1) << "the paid drover's trip is done, so the map drops the deal";
    ASSERT_EQ(b->m_aHorses.size(), 2);
    // They were bought in the order 4 and then 6 years, so the herd is sorted by age and does not
    // keep the order of arrival.
    EXPECT_EQ(b->m_aHorses[0], second) << "oldest first";
    EXPECT_EQ(first->m_pHome, b);
    EXPECT_EQ(first->m_eMode, ent::ANIMAL_MODE_AT_HOME);
    EXPECT_TRUE(b->m_aBoughtHorses.isEmpty());
}

TEST_F(Stable, TheSlaughterhousePeeksUntilItTakesAMarkedHorse)
{
    ent::horse* plain = horse(4.0f);
    ent::horse* marked = horse(6.0f);
    marked->m_bMarkedForSlaughter = true;
    building_stable* b = kept({plain, marked});
    // With true the call only looks, so it can be repeated and gives the same horse without
    // setting a flag. With false it takes the horse, after which no candidate is left, since the
    // unmarked one is never offered.
    EXPECT_EQ(b->takeAnimalForSlaughter(true), marked);
    EXPECT_EQ(b->takeAnimalForSlaughter(true), marked);
    EXPECT_FALSE(marked->m_bTakenForSlaughter);
    EXPECT_EQ(b->takeAnimalForSlaughter(false), marked);
    EXPECT_TRUE(marked->m_bTakenForSlaughter);
    EXPECT_EQ(b->takeAnimalForSlaughter(true), nullptr);
}

TEST_F(Stable, DemolitionWaitsForEveryHorseKeptBoughtOrOnItsWay)
{
    const struct {
        const char* name;
        int list; // 0 kept, 1 bought, 2 incoming, -1 none
    } rows[] = {{"kept", 0}, {"bought", 1}, {"on its way", 2}, {"empty", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_stable* b = stable();
        ent::horse* h = horse(4.0f);
        if (row.list == 0) b->addHorse(h);
        if (row.list == 1) b->m_aBoughtHorses.push(h);
        // An incoming horse needs a destination, the flag and a walk that ends in ANIMAL_ARRIVES;
        // a stable gives up in its frame on one that has no task left.
        if (row.list == 2) {
            h->m_pDestination = b;
            h->m_bOnTheWay = true;
            auto walk = std::make_shared<ai::task>();
            walk->addAction(b->m_pEntrance, 1.0f, b, ai::action::ANIMAL_ARRIVES, false, -1, nullptr, 0.0f);
            h->setTask(walk, false);
            b->m_aIncomingAnimals.push(h);
        }
        wstr reason;
        const bool agrees = b->canDemolish(reason);
        // Any one of the three lists is enough to hold up demolition, and only the row without a
        // horse gets consent.
        EXPECT_EQ(agrees, row.list < 0);
        if (row.list >= 0) {
            EXPECT_EQ(reason, wstr(u"Need to relocate livestock first"));
        }
    }
}

TEST_F(Stable, DraggedHorsesWalkToTheirStableWithAWorkerAndJoinIt)
{
    building_stable* from = stable();
    building_stable* to = stable(vec3(600.0f, 0.0f, 0.0f));
    ent::horse* a = horse(4.0f);
    ent::horse* b = horse(6.0f);
    ent::horse* stays = horse(5.0f);
    for (ent::horse* h : {a, b, stays}) from->addHorse(h);
    for (ent::horse* h : {a, b}) {
        h->m_pDestination = to;
        to->m_aIncomingAnimals.push(h);
    }
    // Asking for the worker's task does more than return the escort: it takes both dragged horses
    // out of the old herd and gives them their own walks, leaving only the one without a
    // destination.
    std::shared_ptr<ai::task> escort = from->getNextTask(worker(*from));
    ASSERT_TRUE(escort);
    EXPECT_EQ(escort->m_iType, ai::PLAN_RELOCATE_HORSES);
    ASSERT_EQ(from->m_aHorses.size(), 1);
    EXPECT_EQ(from->m_aHorses[0], stays);
    ASSERT_TRUE(a->getTask());
    EXPECT_EQ(a->getTask()->m_aActions[0]->m_iKind, ai::action::ANIMAL_ARRIVES);
    EXPECT_EQ(a->getTask()->m_aActions[0]->_pEnt, to);
    // Arrival is played by hand here. Joining the herd must also strike the horse off the incoming
    // list, which drops from 2 to 1, or it would be counted twice.
    to->addHorse(a);
    EXPECT_EQ(a->m_pHome, to);
    EXPECT_EQ(to->m_aIncomingAnimals.size(), 1);
    EXPECT_EQ(to->m_aHorses.size(), 1);
}

TEST_F(Stable, AHorseWhoseWalkWasLostStaysWithAStableSoDemolitionIsFree)
{
    for (const bool homeStands : {true, false}) {
        SCOPED_TRACE(homeStands);
        building_stable* from = stable();
        building_stable* to = stable(vec3(600.0f, 0.0f, 0.0f));
        ent::horse* h = horse(4.0f);
        from->addHorse(h);
        h->m_pDestination = to;
        to->m_aIncomingAnimals.push(h);
        // This starts the walk and takes the horse out of its old herd; clearing its task next
        // leaves it on the incoming list with no way to arrive.
        from->getNextTask(worker(*from));
        h->setTask(nullptr, false);
        if (!homeStands) from->m_bDemolishing = true;
        std::string log = capturedLogOf([&] { frame(*to, 0.001); });
        EXPECT_NE(log.find("lost its way"), std::string::npos) << log;
        EXPECT_TRUE(to->m_aIncomingAnimals.isEmpty());
        // The old home takes the horse back if it still stands; if it is being demolished, the
        // destination keeps it, so the horse always ends up with a home.
        EXPECT_EQ(h->m_pHome, homeStands ? from : to);
        wstr reason;
        EXPECT_EQ(to->canDemolish(reason), homeStands) << "only a horse taken in holds it";
    }
}

TEST_F(Stable, AnEmptyStableShowsReservesForTwelveHorses)
{
    building_stable* b = stable();
    b->addResource(resource::WATER, 3600.0f);
    b->addResource(resource::HAY, 1800.0f);
    // With no horses the reserve is reckoned for the full twelve: 3600 water lasts them one year,
    // so a horse needs 300 a year, and 1800 hay lasts half a year.
    EXPECT_NEAR(b->reserveYears(true), 1.0f, 1e-5f);
    EXPECT_NEAR(b->reserveYears(false), 0.5f, 1e-5f);
    b->addHorse(horse(4.0f));
    // One horse replaces the assumed twelve, so the same water lasts 3600 / 300 = 12 years.
    EXPECT_NEAR(b->reserveYears(true), 12.0f, 1e-4f);
}

TEST_F(Stable, HorsesStrollAboutTheYardAndTurnBackAtItsEdges)
{
    seedGameRandom(17);
    building_stable* b = stable(vec3(300.0f, 0.0f, 200.0f));
    auto local = [&](const vec3& p) { return p - b->m_vPos; };
    for (int i = 0; i < 200; ++i) {
        // A zero starting point asks for any place in the yard, here measured from the stable's
        // own position.
        const vec3 p = local(b->getRandomYardPoint(vec3()));
        ASSERT_TRUE(p.x >= -20.0f && p.x < 80.0f && p.z >= -20.0f && p.z < 70.0f) << p.x << " " << p.z;
    }
    // Beyond an edge a stroll always heads back; between them either way.
    struct strollCase {
        // Start of the stroll relative to the stable, followed by the sign its step must have on
        // each axis.
        float x, z;
        int sx, sz; // 0: either way
    };
    // clang-format off
    const strollCase cases[] = {
        {-30.0f, -30.0f, +1, +1},
        { 90.0f,  90.0f, -1, -1},
        {-30.0f,  65.0f, +1, -1},
        { 20.0f,  20.0f,  0,  0},
    };
    // clang-format on
    for (const strollCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        const vec3 from = b->m_vPos + vec3(c.x, 5.0f, c.z);
        bool up = false, down = false;
        for (int i = 0; i < 100; ++i) {
            const vec3 d = b->getRandomYardPoint(from) - from;
            ASSERT_NEAR(d.y, 0.0f, 1e-3f);
            for (const auto& [step, sign] : {std::pair(d.x, c.sx), std::pair(d.z, c.sz)}) {
                // Each axis moves by at least 1 and at most 30, so a stroll is never a standstill
                // on either; the small slack is for rounding.
                ASSERT_GE(std::fabs(step), 0.999f);
                ASSERT_LE(std::fabs(step), 30.001f);
                if (sign != 0) {
                    ASSERT_EQ(step > 0.0f ? 1 : -1, sign);
                }
            }
            (d.x > 0.0f ? up : down) = true;
        }
        if (c.sx == 0) {
            EXPECT_TRUE(up && down);
        }
    }
    // A kept horse walks such strolls from where it stands and stays near the yard.
    ent::horse* h = horse(4.0f);
    b->addHorse(h);
    double time = 1000.0;
    int strolls = 0;
    vec3 lastTarget;
    // The limit of 6000 updates ends the loop even if the horse never strolls; the count after it
    // then fails.
    for (int frame = 0; frame < 6000 && strolls < 20; ++frame) {
        time += 0.5;
        room.hw.setGameTime(time);
        world().m_dFrameTime = 0.5;
        h->update();
        // A stroll is a path of just two points, start and target. The same path is seen over many
        // updates, so it is counted only when its target changes.
        if (h->m_aPath.size() != 2 || h->m_aPath.last().m_vPos == lastTarget) continue;
        ++strolls;
        lastTarget = h->m_aPath.last().m_vPos;
        const vec3 start = local(h->m_aPath[0].m_vPos), end = local(lastTarget);
        EXPECT_LE(std::fabs(end.x - start.x), 30.001f);
        EXPECT_LE(std::fabs(end.z - start.z), 30.001f);
        // These bounds are wider than the yard, since a stroll begun near an edge may overshoot it
        // before the next one turns back.
        EXPECT_TRUE(end.x > -40.0f && end.x < 85.0f && end.z > -40.0f && end.z < 90.0f) << end.x << " " << end.z;
    }
    world().m_dFrameTime = 0.0;
    EXPECT_EQ(strolls, 20);
}

// ---- Record ----------------------------------------------------------------

class StableRecord : public HorseTown {
protected:
    building_stable* full()
    {
        building_stable* b = stable();
        // The values differ from those a new stable starts with, so a field that is not saved or
        // loaded shows up.
        b->m_flBreedingCountdown = 0.25f;
        b->m_flShortageDeadline = 4321.5f;
        b->m_bBreedHorses = false;
        b->m_aBoughtHorses.push(horse(2.0f));
        b->addHorse(horse(6.0f));
        b->addHorse(horse(3.0f, true));
        b->m_aIncomingAnimals.push(horse(1.5f));
        return b;
    }
    // Own fields: 2 floats, a flag, then the three lists.
    static size_t ownStart(const std::vector<char>& bytes) { return bytes.size() - (2 * 4 + 1 + 3 * 4 + 4 * 4); }
};

TEST_F(StableRecord, ItRoundTripsByteForByteWithItsThreeLists)
{
    building_stable* b = full();
    const std::vector<char> bytes = room.save(*b);
    auto* back = room.load<building_stable>(bytes);
    EXPECT_FLOAT_EQ(back->m_flBreedingCountdown, 0.25f);
    EXPECT_FLOAT_EQ(back->m_flShortageDeadline, 4321.5f);
    EXPECT_FALSE(back->m_bBreedHorses);
    ASSERT_EQ(back->m_aHorses.size(), 2);
    // The record names horses by reference, so loading must find the very same horses in the world
    // and not make copies.
    EXPECT_EQ(back->m_aHorses[0], b->m_aHorses[0]);
    EXPECT_EQ(back->m_aBoughtHorses.size(), 1);
    EXPECT_EQ(back->m_aIncomingAnimals.size(), 1);
    // A new stable already sets up its seven requests, so loading must replace them and not add to
    // them.
    EXPECT_EQ(back->m_aSupplyRequests.size(), 7) << "no second set of requests";
    EXPECT_EQ(room.save(*back), bytes);
}

TEST_F(StableRecord, EveryCutOfTheRecordIsRefused)
{
    const std::vector<char> bytes = room.save(*full());
    // A record that ends too early must be refused wherever the cut falls, even inside the last
    // list.
    room.expectEveryCutRefused<building_stable>(bytes);
}

TEST_F(StableRecord, BadValuesAreRepairedOrRefusedNamingTheKind)
{
    building_stable* b = full();
    const std::vector<char> bytes = room.save(*b);
    // The stable's own part is the last 37 bytes: 8 for two floats, 1 for the flag, 12 for three
    // list counts and 16 for four horse references.
    const size_t own = ownStart(bytes);
    const float notANumber = std::nanf("");
    std::string log = capturedLogOf([&] {
        // A countdown or deadline that is not a number falls back to its starting value, 1 or -1,
        // with a warning, and the rest of the record still loads.
        auto* back = room.load<building_stable>(patchedRecord(bytes, own, &notANumber, 4));
        EXPECT_FLOAT_EQ(back->m_flBreedingCountdown, 1.0f);
        back = room.load<building_stable>(patchedRecord(bytes, own + 4, &notANumber, 4));
        EXPECT_FLOAT_EQ(back->m_flShortageDeadline, -1.0f);
    });
    EXPECT_NE(log.find("WARNING: building_stable"), std::string::npos) << log;

    // The first list count follows the two floats and the flag, 4 + 4 + 1 = 9 bytes in.
    const size_t boughtCountAt = own + 9;
    // A count below zero or far too large cannot be repaired, because everything after it would be
    // read from the wrong place; loading throws instead.
    for (const int32_t count : {-1, 1000000}) {
        SCOPED_TRACE(count);
        log = capturedLogOf(
            [&] { EXPECT_THROW(room.load<building_stable>(patchedRecord(bytes, boughtCountAt, &count, 4)), int); });
        EXPECT_NE(log.find("ERROR: building_stable"), std::string::npos) << log;
    }

    // A cow named in the herd of a stable is dropped.
    ent::cow* stray = room.hw.spawn(new ent::cow());
    // The cow was spawned after the record was saved, so the entities are numbered again before
    // its index is read.
    room.number();
    const int32_t strayIndex = stray->m_iSaveIndex;
    // Skips the bought count, its one reference and the herd count, 4 bytes each, to reach the
    // first horse of the herd.
    const size_t firstHerdRefAt = boughtCountAt + 4 + 4 + 4;
    log = capturedLogOf([&] {
        auto* back = room.load<building_stable>(patchedRecord(bytes, firstHerdRefAt, &strayIndex, 4));
        ASSERT_EQ(back->m_aHorses.size(), 1);
        EXPECT_EQ(back->m_aHorses[0], b->m_aHorses[1]);
    });
    EXPECT_NE(log.find("WARNING: building_stable: a cow"), std::string::npos) << log;
}

} // namespace
