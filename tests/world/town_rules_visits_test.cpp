/*
 * Covers trade visits, reserved carts, town policies and the growing up of planted trees. A test
 * sets up a small seeded town, runs one rule, and reads the result from the world or from what the
 * recorders and the captured log took down. The visit tests replay the global random generator, so
 * the order of seeding and calling matters in them. Managers and plans that a test hands to a town
 * are taken back before the town is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/log.h"
#include "ent/cart.h"
#include "ent/task.h"
#include "tests/world/town_life.h"
#include "world/town_rules.h"
#include "world/world_seams.h"

namespace {

// The fixture is itself a town, so tests call its helpers directly. Each test gets a new one, and
// making it seeds the generator again.
class TownVisits : public ::testing::Test, public townLife {
protected:
};

TEST_F(TownVisits, NextVisitComesSoonerInALargerTown)
{
    struct size {
        int population;
        float factor;
    };
    // The rows stand in pairs around each limit: 60 citizens still give 1.0, and 61 give 0.9. They
    // rise in order, so the town only ever has to grow.
    for (const size& s : std::vector<size>{{0, 1.0f},
                                           {60, 1.0f},
                                           {61, 0.9f},
                                           {90, 0.9f},
                                           {91, 0.8f},
                                           {150, 0.8f},
                                           {151, 0.7f},
                                           {300, 0.7f},
                                           {301, 0.6f}}) {
        SCOPED_TRACE(testing::Message() << "population " << s.population);
        // The town is filled before the seeding below, so whatever making citizens might draw
        // cannot shift the replayed sequence.
        setPopulation(s.population);
        for (uint32_t seed : {1u, 2u, 3u, 4u}) {
            seedGameRandom(seed);
            // The same seed gives the test the very number the rule is about to draw. For 61
            // citizens it lies between about 1500 and 4500, nine tenths of the range for a small
            // town.
            const float r = randomFloat(s.factor * 1666.67f, s.factor * 5000.0f);
            seedGameRandom(seed);
            // A negative time stands for no visit planned yet, and the rule then plans one counted
            // from now.
            w().m_flNextTradeVisit = -1.0f;
            w().updateTradeVisits();
            EXPECT_FLOAT_EQ(w().m_flNextTradeVisit, static_cast<float>(START + r));
        }
    }
}

TEST_F(TownVisits, OnlyAManagedPostOrDockIsVisited)
{
    ent::citizen manager;
    struct scene {
        const char* name;
        // The scene's function sets up a fresh town, so posts from one scene cannot count in
        // another.
        std::function<void(townLife&, ent::citizen*)> build;
        bool visited;
    };
    // clang-format off
    const std::vector<scene> scenes = {
        {"no post", [](townLife&, ent::citizen*) {}, false},
        {"post without a manager", [](townLife& t, ent::citizen*) { t.build("building_trading_post", 0); }, false},
        {"managed post", [](townLife& t, ent::citizen* m) { t.build("building_trading_post", 0)->m_pManager = m; }, true},
        {"managed dock", [](townLife& t, ent::citizen* m) { t.build("building_trading_dock", 0)->m_pManager = m; }, true},
        {"managed post being built",
         [](townLife& t, ent::citizen* m) {
             t.build("building_trading_post", 0, ent::building::CONSTRUCTION)->m_pManager = m;
         },
         false},
        {"only the first post counts",
         [](townLife& t, ent::citizen* m) {
             // The first post has no manager and decides the matter, so the managed one behind it
             // brings no visit.
             t.build("building_trading_post", 0);
             t.build("building_trading_post", 0)->m_pManager = m;
         },
         false},
    };
    // clang-format on
    for (const scene& s : scenes) {
        SCOPED_TRACE(s.name);
        townLife town;
        s.build(town, &manager);
        // No visit time is set in these towns, so the value they start with must already count as
        // due.
        town.w().updateTradeVisits();
        EXPECT_EQ(town.townVisits(), s.visited ? 1 : 0);
        // The manager belongs to the test and is used again in the next scene, so the buildings
        // give him up before their town goes.
        for (ent::base* e : town.w().m_aBuildings) static_cast<ent::building*>(e)->m_pManager = nullptr;
    }
}

TEST_F(TownVisits, AVisitWaitsForItsTime)
{
    ent::citizen manager;
    build("building_trading_post", 0)->m_pManager = &manager;
    // The visit is set for exactly the present moment, which must not count as due yet.
    w().m_flNextTradeVisit = static_cast<float>(START);
    // The comma seeds first and then draws, which gives the first number of seed 5. After the same
    // seeding the rule must leave that number still to come.
    const int before = (seedGameRandom(5), gameRandom());
    seedGameRandom(5);
    w().updateTradeVisits();
    EXPECT_EQ(townVisits(), 0) << "the visit is due only after its time";
    EXPECT_EQ(gameRandom(), before) << "and nothing is drawn before";
    hw.setGameTime(START + 0.5);
    w().updateTradeVisits();
    EXPECT_EQ(townVisits(), 1);
    // So small a town waits at least 1666.67 units, so a newly planned visit lies well past this
    // bound.
    EXPECT_GT(w().m_flNextTradeVisit, START + 1000.0);
    static_cast<ent::building*>(w().m_aBuildings[0])->m_pManager = nullptr;
}

// A hand cart listed with the carts, in the state the test sets.
// Reserved unless the test says otherwise.
class handCart : public ent::cart {
public:
    handCart() { m_eState = RESERVED; }
};

TEST(TownCarts, ACartReservedByNobodyIsFreed)
{
    struct user {
        const char* name;
        // The cart is handed over so that a scene can name it in a plan, or leave it out.
        std::function<void(townLife&, ent::base* cart)> use;
        bool freed;
    };
    const std::vector<user> users = {
        {"nobody", [](townLife&, ent::base*) {}, true},
        {"a citizen's plan",
         [](townLife& t, ent::base* cart) {
             auto plan = std::make_shared<ai::task>();
             plan->addEntAction(cart, 1);
             t.citizen(MALE, 30.0f)->m_pTask = plan;
         },
         false},
        {"a queued plan of a building",
         [](townLife& t, ent::base* cart) {
             // A plan that is still waiting in a queue keeps the cart reserved just as a running
             // one does.
             auto plan = std::make_shared<ai::task>();
             plan->addEntAction(cart, 1);
             t.hata()->m_aTaskQueue.push(plan);
         },
         false},
        {"a plan for another cart",
         [](townLife& t, ent::base*) {
             auto plan = std::make_shared<ai::task>();
             // The plan names a house and not the cart. Having some plan about is not enough: it
             // has to refer to this very cart.
             plan->addEntAction(t.hata(), 1);
             t.citizen(MALE, 30.0f)->m_pTask = plan;
         },
         true},
    };
    for (const user& u : users) {
        SCOPED_TRACE(u.name);
        townLife town;
        auto* cart = town.hw.spawn(new handCart());
        auto* idle = town.hw.spawn(new handCart());
        // Two more carts that nobody uses stand in states other than reserved. The repair must
        // leave them as they are.
        idle->m_eState = 0;
        auto* busy = town.hw.spawn(new handCart());
        busy->m_eState = 3;
        u.use(town, cart);
        // The switch is global, so it is on only around the call whose output is captured and is
        // turned off again for later tests.
        gbVerbose = true;
        testing::internal::CaptureStdout();
        town.w().repairReservedCarts();
        const std::string log = testing::internal::GetCapturedStdout();
        gbVerbose = false;
        // State 1 is the reserved state the cart was made with, and 0 is idle.
        EXPECT_EQ(cart->m_eState, u.freed ? 0 : 1);
        EXPECT_EQ(log.find("ERROR: a cart RESERVED by no one! Resetting to IDLE") != std::string::npos, u.freed);
        EXPECT_EQ(idle->m_eState, 0);
        EXPECT_EQ(busy->m_eState, 3);
        for (ent::base* e : town.w().m_aEnts) {
            // The plans point at ents of this town and are dropped while those still exist. The
            // cast passes over ents that are not agents, while the queue is cleared on each of
            // them.
            if (auto* a = dynamic_cast<ent::agent*>(e)) a->m_pTask.reset();
            e->m_aTaskQueue.clear();
        }
    }
}

TEST(TownPolicies, ActivePoliciesPayAndCostWhileTheTownHallStands)
{
    townLife town;
    uiMapView& w = town.w();
    townHouse* hall = town.build("building_rada", townHouse::RADA);
    hall->stock(ent::resource::PAPER, 10.0f);
    // The list is emptied first, so only the three policies below can pay or cost anything.
    w.m_aPolicies.clear();
    w.m_aPolicies.push(townPolicy{"easy money", 2, 0.0f, 1, true, nullptr});
    w.m_aPolicies.push(townPolicy{"do some demography", 1, 3.0f, 2, true, nullptr});
    // This one is switched off. If it were applied, it would take another 50 * 0.06 = 3 of paper.
    w.m_aPolicies.push(townPolicy{"idle", 1, 50.0f, 2, false, nullptr});
    w.m_dFrameTime = 100.0;
    // The frame covers 100 * 0.0006 = 0.06 of a month. The treasury therefore gains 6, and the
    // paper falls by 0.18 to 9.82.
    const float month = static_cast<float>(100.0 * PER_MONTH);

    w.applyPolicies();
    EXPECT_FLOAT_EQ(w.m_flTreasury, 100.0f * month);
    EXPECT_FLOAT_EQ(w.m_moneyThisYear.income(), 100.0f * month) << "counted as other income";
    EXPECT_FLOAT_EQ(hall->getResourceAmount(ent::resource::PAPER, true, false), 10.0f - 3.0f * month);

    // With the hall back under construction a second run must add nothing: the treasury stays at 6
    // and does not go to 12.
    hall->m_eState = ent::building::CONSTRUCTION;
    w.applyPolicies();
    EXPECT_FLOAT_EQ(w.m_flTreasury, 100.0f * month) << "no town hall, no policies";
}

TEST(TownTrees, PlantedTreesGrowUpAtTheNewYear)
{
    townLife town;
    uiMapView& w = town.w();
    recordingGpuSeam gpu;
    scopedSeam<gpuSeam> useGpu(w.m_seams, gpu);
    struct tree {
        int kind;
        bool planting;
        float age;
        bool grows;
    };
    // A tree grows up only if it is a planting, is of a fitting kind and is older than 40000:
    // kinds 0, 14 and 15 do so at 40001 or more, kind 1 does not. Exactly 40000 is still too
    // young.
    const std::vector<tree> trees = {{0, true, 40001.0f, true},  {14, true, 50000.0f, true},
                                     {15, true, 40001.0f, true}, {0, true, 40000.0f, false},
                                     {1, true, 50000.0f, false}, {0, false, 50000.0f, false}};
    const double newYear = 4 * uiMapView::YEAR_LENGTH + 10.0;
    for (const tree& t : trees) {
        auto* instance = new TreeInstance();
        instance->m_iKind = t.kind;
        // Here this flag marks a tree that is still a planting, and growing up clears it.
        instance->m_bFruitsHarvested = t.planting ? 1 : 0;
        instance->m_flBirthTime = static_cast<float>(newYear - t.age);
        // The slot equals the tree's place in the list, so the slots written can be matched with
        // the rows above.
        instance->m_iSlot = w.m_aTrees.size();
        w.m_aTrees.push(instance);
    }
    w.m_moneyThisYear.m_iYear = 4;
    town.hw.setGameTime(newYear);
    w.updateNewYear();
    EXPECT_TRUE(treeSlotsWritten(gpu).empty()) << "only at the turn of the year";

    // The clock stays where it is. Setting the books back a year is what makes this call the turn
    // of the year.
    w.m_moneyThisYear.m_iYear = 3;
    w.updateNewYear();
    const std::vector<int> written = treeSlotsWritten(gpu);
    for (int i = 0; i < static_cast<int>(trees.size()); ++i) {
        SCOPED_TRACE(testing::Message() << "tree " << i);
        const bool grew = trees[static_cast<size_t>(i)].grows;
        EXPECT_EQ(w.m_aTrees[i]->m_bFruitsHarvested != 0, trees[static_cast<size_t>(i)].planting && !grew);
        // A grown tree is written exactly once and the others not at all, so nothing is sent for
        // trees that did not change.
        EXPECT_EQ(std::count(written.begin(), written.end(), i), grew ? 1 : 0);
    }
}

} // namespace
