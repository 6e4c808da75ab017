#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/ent/citizen_world_test.h"
#include "tests/support/headless_map_view.h"

namespace {

// A town on one road: the land entry, the family's house, the husband's
// workplace. The world's own navigation thread and path workers find the
// ways.
struct roadTown {
    citizenWorldOf<headlessMapView> cw;
    uiMapView& w = cw.h.world();
    testBuilding* home = nullptr;
    testBuilding* work = nullptr;
    ent::family* fam = nullptr;
    ent::citizen* husband = nullptr;
    ent::citizen* wife = nullptr;

    roadTown()
    {
        cw.h.buildChunks();
        w.m_fnProcessorCount = [] { return 4; };
        NavNode* exit = cw.h.addNode(vec3(-600, 0, 0));
        home = cw.addBuilding(vec3(0, 0, 0));
        work = cw.addBuilding(vec3(600, 0, 0));
        home->m_pDoorInside = home->m_pEntrance;
        NavNode* previous = exit;
        for (float x = -500; x < 600; x += 100) {
            NavNode* n = x == 0 ? home->m_pEntrance : cw.h.addNode(vec3(x, 0, 0));
            linkNavNodes(previous, n);
            previous = n;
        }
        linkNavNodes(previous, work->m_pEntrance);
        for (NavNode* n : w.m_aNodes) n->iChunk = w.getTerrainChunkIndex(n->vPos);
        w.m_pLandEntryNode = exit;

        // The world owns the family, so it sweeps it once it is empty.
        fam = new ent::family();
        w.m_aFamilies.push(fam);
        husband = member(1, 30.0f);
        wife = member(0, 28.0f);
        fam->m_pHusband = husband;
        fam->m_pWife = wife;
        fam->m_pDwelling = home;
        home->setFamily(fam);
        fam->m_flMoney = 100.0f;
        fam->setNeedsMet();
        work->addWorker(husband);
        husband->m_pWorkplace = work;
        w.init();
    }

    ent::citizen* member(int sex, float age)
    {
        ent::citizen* c = cw.addCitizen(sex, age, home, fam, home->m_pEntrance->vPos);
        c->placeOnNode(home->m_pEntrance);
        fam->m_aMembers.push(c);
        return c;
    }

    // Frames of a tenth of a time unit; a frame that waits for a path gives
    // the workers a moment.
    template <class Done>
    bool tickUntil(Done done, int frames = 20000)
    {
        for (int i = 0; i < frames && !done(); ++i) {
            cw.h.tick(1, 0.1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return done();
    }
};

} // namespace

// The family leaves while the husband walks to work: losing his job drops
// that walk, and he follows the departure plan that was queued behind it.
// Every member goes out by the land entry, the family is swept and the house
// is free again.
TEST(FamilyDepartureThreads, AFamilyLeavingWhileAMemberWalksToWorkGoesAndFreesTheHouse)
{
    roadTown t;
    auto toWork = std::make_shared<ai::task>();
    toWork->addAction(t.work->m_pEntrance, 0.0f, t.work, ai::action::WORK_LOOP, false, -1, nullptr, 0.0f);
    t.husband->setTask(toWork, false);
    ASSERT_TRUE(t.tickUntil([&] { return t.husband->m_vPos.x > 150.0f; }, 5000)) << "on his way to work";
    t.cw.h.tick();
    EXPECT_EQ(t.w.countCitizens(), 2);

    // No food for too long: the family leaves in the next tick.
    t.fam->m_flLastFood = float(t.w.getGameTime()) - 3000.0f;
    t.cw.h.tick();
    ASSERT_TRUE(t.fam->m_bMovingOut);
    EXPECT_FALSE(t.work->isWorker(t.husband));
    EXPECT_EQ(t.w.countCitizens(), 0) << "leavers no longer count";

    const bool gone = t.tickUntil([&] { return t.w.m_aFamilies.indexOf(t.fam) < 0; });
    EXPECT_TRUE(gone) << "the family is swept once its members are gone";
    EXPECT_EQ(t.home->m_pFamily, nullptr);
    EXPECT_EQ(t.w.m_aCitizens.size(), 0);
}
