/*
 * Exercises how guardhouses and guard points work together. A point registers with its guardhouse
 * and either opens a patrol order or completes one, and the guardhouse turns its orders into tasks
 * for guards. The tests follow those orders through handing out, deletion and demolition, and also
 * check how an advisor is picked and where entrance nodes fall. Each test builds its own town, but
 * the index that picks the next order is a global shared by all guardhouses, so a test that relies
 * on it has to reset it first.
 */
#include <gtest/gtest.h>

#include "buildings/town/building_guard_point.h"
#include "buildings/town/building_guardhouse.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::building_guard_point;
using ent::building_guardhouse;

// Buildings made here skip placing and construction: they are put straight into the active state
// and get hand-made entrance nodes. A node therefore lies exactly at the given position, which
// lets the tests compare routes by node pointer.
struct guardTown {
    townWorld hw;

    building_guardhouse* guardhouse(const vec3& at = vec3(0, 0, 0))
    {
        auto* g = hw.spawn(new building_guardhouse());
        g->m_eState = building::ACTIVE;
        g->m_pEntrance = hw.addNode(at);
        return g;
    }
    building_guard_point* point(building_guardhouse* owner, building_guard_point* partner, const vec3& at)
    {
        auto* p = hw.spawn(new building_guard_point());
        p->m_eState = building::ACTIVE;
        p->setPosition(at);
        // Owner and partner have to be filled in before addGuardPoint, which receives only the
        // point and must tell from it whether to open a new order or complete an existing one.
        p->m_pGuardhouse = owner;
        p->m_pLinkedPoint = partner;
        p->m_bIsSecondPoint = partner != nullptr;
        p->m_pEntrance = hw.addNode(at);
        owner->addGuardPoint(p);
        return p;
    }
};

// Keeps the order of the actions, so comparing the result checks the sequence of stops as well as
// the stops themselves.
std::vector<NavNode*> nodesOf(const ai::task& plan)
{
    std::vector<NavNode*> out;
    for (const ai::action* a : plan.m_aActions) out.push_back(a->m_pNode);
    return out;
}

} // namespace

TEST(Guards, PointsStartOrdersOrBecomeTheirSecondPoint)
{
    guardTown t;
    building_guardhouse* g = t.guardhouse();
    building_guard_point* a = t.point(g, nullptr, vec3(100, 0, 0));
    building_guard_point* b = t.point(g, nullptr, vec3(200, 0, 0));
    ASSERT_EQ(g->m_aGuardOrders.size(), 2);
    EXPECT_EQ(g->m_aGuardOrders[0].m_pFirstPoint, a);

    building_guard_point* a2 = t.point(g, a, vec3(100, 0, 100));
    EXPECT_EQ(g->m_aGuardOrders[0].m_pSecondPoint, a2);
    // Only a2 was given a partner, so the link from a back to a2 was made while a2 was being
    // registered.
    EXPECT_EQ(a->m_pLinkedPoint, a2);
    // A newer second point replaces the first.
    building_guard_point* a3 = t.point(g, a, vec3(100, 0, 150));
    EXPECT_EQ(g->m_aGuardOrders[0].m_pSecondPoint, a3);
    // A point added to a second point changes no order.
    t.point(g, a3, vec3(100, 0, 200));
    // Still two orders after five points: a and b opened them, while a2, a3 and the last point
    // each had a partner.
    EXPECT_EQ(g->m_aGuardOrders.size(), 2);
    EXPECT_EQ(g->m_aGuardOrders[0].m_pSecondPoint, a3);
    EXPECT_EQ(g->m_aGuardOrders[1].m_pFirstPoint, b);
    EXPECT_EQ(g->m_aGuardOrders[1].m_pSecondPoint, nullptr);
    EXPECT_EQ(a->getOwner(), g);
}

TEST(Guards, OrdersAreHandedOutInTurnAcrossEveryGuardhouse)
{
    guardTown t;
    auto* guard = t.hw.spawn(new ent::citizen());
    building_guardhouse* north = t.guardhouse(vec3(0, 0, 0));
    building_guardhouse* south = t.guardhouse(vec3(0, 0, 500));
    // A guardhouse without orders answers with no task at all, so callers have to handle null.
    EXPECT_EQ(north->getNextTask(guard), nullptr);

    building_guard_point* n1 = t.point(north, nullptr, vec3(100, 0, 0));
    building_guard_point* n1b = t.point(north, n1, vec3(150, 0, 0));
    building_guard_point* n2 = t.point(north, nullptr, vec3(200, 0, 0));
    building_guard_point* s1 = t.point(south, nullptr, vec3(100, 0, 500));
    // The index outlives a single test. Starting from 0 makes the north guardhouse begin with its
    // order 0, whatever ran earlier.
    ent::gGuardOrderIndex = 0;

    std::shared_ptr<ai::task> first = north->getNextTask(guard);
    ASSERT_NE(first, nullptr);
    // The round visits the first point, then the second, and ends at the guardhouse's own
    // entrance.
    EXPECT_EQ(nodesOf(*first), (std::vector<NavNode*>{n1->m_pEntrance, n1b->m_pEntrance, north->m_pEntrance}));
    EXPECT_EQ(first->m_aActions[1]->m_iKind, ai::action::WORK_LOOP);
    EXPECT_EQ(first->m_aActions[1]->_pEnt, n1b);
    EXPECT_FLOAT_EQ(first->m_aActions[2]->m_flWait, 20.0f);

    // The shared index moved on: the south guardhouse has one order, so it
    // starts over; the north one then hands out its second order.
    std::shared_ptr<ai::task> second = south->getNextTask(guard);
    EXPECT_EQ(nodesOf(*second), (std::vector<NavNode*>{s1->m_pEntrance, south->m_pEntrance}));
    // Traced from the reset: north uses 0 and leaves 1; south has no order 1, so it uses 0 and
    // leaves 1 again; north now finds 1 and hands out the order of n2. That order has no second
    // point, so its route has two stops instead of three.
    std::shared_ptr<ai::task> third = north->getNextTask(guard);
    EXPECT_EQ(nodesOf(*third), (std::vector<NavNode*>{n2->m_pEntrance, north->m_pEntrance}));

    // Between the two points of an order the guard is sent back and forth.
    std::shared_ptr<ai::task> back = n1b->getNextTask(guard);
    ASSERT_NE(back, nullptr);
    // The return leg is a plain one-stop task. The looping belongs to the action that brought the
    // guard to n1b.
    EXPECT_FALSE(back->m_bWorkLoop);
    EXPECT_EQ(nodesOf(*back), (std::vector<NavNode*>{n1->m_pEntrance}));
    EXPECT_EQ(back->m_aActions[0]->_pEnt, n1);
}

TEST(Guards, DeletingAnOrderTrashesItsFirstPointAndRelabelsTheRest)
{
    guardTown t;
    building_guardhouse* g = t.guardhouse();
    building_guard_point* p[3];
    for (int i = 0; i < 3; ++i) p[i] = t.point(g, nullptr, vec3(100.0f * float(i + 1), 0, 0));
    // Deletion is only requested through the flag; the next update carries it out. The remaining
    // orders then move down one place, so p[1] goes from index 1 to index 0 and indices kept
    // across an update go stale.
    g->m_aGuardOrders[0].m_bDeleteRequested = true;
    g->update();
    ASSERT_EQ(g->m_aGuardOrders.size(), 2);
    // The point is merely marked at this stage. No tick has run since, so it can still be read.
    EXPECT_TRUE(p[0]->m_bTrash);
    EXPECT_EQ(g->m_aGuardOrders[0].m_pFirstPoint, p[1]);
    EXPECT_EQ(g->m_aGuardOrders[1].m_pFirstPoint, p[2]);
}

TEST(Guards, APointOrAdvisorThatGoesLeavesNoReferenceBehind)
{
    guardTown t;
    building_guardhouse* g = t.guardhouse();
    building_guard_point* first = t.point(g, nullptr, vec3(100, 0, 0));
    building_guard_point* second = t.point(g, first, vec3(200, 0, 0));
    building_guard_point* other = t.point(g, nullptr, vec3(300, 0, 0));

    // Demolishing the second point keeps the order without it.
    second->m_bTrash = true;
    // Marking a point as trash leaves the order untouched. The references to it are cleared during
    // the tick, so the checks have to come after it.
    t.hw.tick();
    ASSERT_EQ(g->m_aGuardOrders.size(), 2);
    EXPECT_EQ(g->m_aGuardOrders[0].m_pSecondPoint, nullptr);
    EXPECT_EQ(first->m_pLinkedPoint, nullptr);

    // Without its first point an order is gone.
    first->m_bTrash = true;
    t.hw.tick();
    ASSERT_EQ(g->m_aGuardOrders.size(), 1);
    EXPECT_EQ(g->m_aGuardOrders[0].m_pFirstPoint, other);

    // And the guardhouse going leaves its points without an owner.
    g->m_bTrash = true;
    t.hw.tick();
    EXPECT_EQ(other->m_pGuardhouse, nullptr);
}

TEST(Guards, TheAdvisorIsTheFirstUnemployedEducatedManOverEighteen)
{
    guardTown t;
    // The advisor also heads the department at index 3, so the list needs at least four entries
    // before the guardhouse updates.
    t.hw.world().m_aDepartments.resize(4);
    for (department& d : t.hw.world().m_aDepartments) d = department{};
    // The first four people each fail exactly one condition: age, sex, education, being without a
    // job. The last two both qualify, which shows that the earlier one in the list wins and not
    // the older one.
    const struct {
        float age;
        int sex;
        bool educated;
        bool employed;
    } people[] = {{17.0f, 1, true, false}, {40.0f, 0, true, false}, {40.0f, 1, false, false},
                  {40.0f, 1, true, true},  {30.0f, 1, true, false}, {50.0f, 1, true, false}};
    std::vector<ent::citizen*> made;
    building_guardhouse* elsewhere = t.guardhouse(vec3(900, 0, 0));
    // Serves as the workplace of the employed man. Being under construction, it is not a second
    // active guardhouse while the town ticks.
    elsewhere->m_eState = building::CONSTRUCTION;
    for (const auto& p : people) {
        auto* c = t.hw.spawn(new ent::citizen());
        c->m_flAge = p.age;
        c->m_iSex = p.sex;
        c->m_bEducated = p.educated;
        c->m_pWorkplace = p.employed ? elsewhere : nullptr;
        made.push_back(c);
    }
    building_guardhouse* g = t.guardhouse();
    g->update();
    EXPECT_EQ(g->m_pAdvisor, made[4]);
    EXPECT_EQ(made[4]->m_pWorkplace, g);
    EXPECT_TRUE(made[4]->m_bGuardAdvisor);
    EXPECT_EQ(t.hw.world().m_aDepartments[3].m_pHead, made[4]);

    made[4]->m_pWorkplace = nullptr;
    made[4]->m_bTrash = true;
    t.hw.tick();
    // After the tick made[4] is compared only as an address and not read. The test does not fix
    // who follows him, only that the department head and the guardhouse's advisor stay the same
    // person.
    EXPECT_NE(g->m_pAdvisor, made[4]);
    EXPECT_EQ(t.hw.world().m_aDepartments[3].m_pHead, g->m_pAdvisor);
}

TEST(Guards, WithoutModelsTheGuardKindsStillStandAndWork)
{
    guardTown t;
    auto* g = t.hw.spawn(new building_guardhouse());
    auto* p = t.hw.spawn(new building_guard_point());
    EXPECT_EQ(g->m_iMaxWorkers, building_guardhouse::GUARDS);
    EXPECT_TRUE(g->m_bJobsNeedEducation);
    EXPECT_TRUE(p->m_bNoConstruction);
    p->setPosition(vec3(50, 0, 50));
    p->updateTransforms();
    p->createNodes();
    // A point's entrance lies on the point itself, whereas the guardhouse at the origin has its
    // entrance 20 units along z.
    expectNodeAt(p->m_pEntrance, 50.0f, 50.0f);
    g->updateTransforms();
    g->createNodes();
    expectNodeAt(g->m_pEntrance, 0.0f, 20.0f);
    // Written as an equivalence, so it holds for whichever state spawning leaves the point in: the
    // marker shows while placing and at no other time.
    EXPECT_TRUE(p->isMarkerShown() == (p->m_eState == building::PLACING));
}
