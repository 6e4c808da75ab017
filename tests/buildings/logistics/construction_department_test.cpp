/*
 * Sets up a small town with one construction department, one site, a woodpile and a single
 * builder, then asks the department for the builder's next job. A table of cases varies the open
 * project, the wood on site, the town's carts, the builder's place and his shift, and checks the
 * kind of task and its steps. A second test makes a department by its type name, lets a camp
 * centre make another, and saves and reloads that one, including with a wrong parent index and
 * with records cut short.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "buildings/entity_creators.h"
#include "buildings/logistics/building_construction_department.h"
#include "buildings/town/building_camp_center.h"
#include "ent/plan_type.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/town_record_fixture.h"
#include "world/occupied_space.h"

namespace {

using ent::building;
using ent::resource;

// The camp's builders at work: a department, a site that wants wood for one
// part and has a part with nothing to fetch, and a woodpile to take it from.
struct departmentTown {
    constructionWorld cw;
    ent::building_construction_department* department = nullptr;
    testSite* site = nullptr;
    ent::citizen* builder = nullptr;

    departmentTown()
    {
        department = cw.building<ent::building_construction_department>(building::ACTIVE);
        department->init();
        // The entrance is where the builder is put below, far from the site, until a row moves
        // him.
        department->m_pEntrance = cw.hw.addNode(vec3(-400, 0, 0));
        // The part that needs NONE can be built with no delivery, so the department has building
        // work to offer even while the other part still lacks its 10 wood.
        site = cw.site({{stageSpec{resource::NONE, 0.0f}}, {stageSpec{resource::WOOD, 10.0f}}});
        site->rebuildNeededResources();
        // The department finds work through the world's project list; the "no project" row empties
        // it and gets no job although the site still stands.
        cw.hw.world().m_aProjects.push(site);
        cw.supplier(resource::WOOD, 50.0f);
        builder = cw.hw.spawn(new ent::citizen());
        builder->m_pWorkplace = department;
        department->m_aWorkers.push(builder);
        builder->setPosition(vec3(-400, 0, 0));
    }

    // The site's ground outline, a square of the given half side about its
    // entrance.
    void outline(float half)
    {
        // Corners are offsets from the entrance, so a builder standing nearer to it along an axis
        // than the half side is inside. A row at 150 passes 170, which leaves him 20 within the
        // edge.
        const vec3 c = site->getEntranceNode()->vPos;
        occupiedSpace space;
        space.m_pOwner = site;
        for (const vec3& corner :
             {vec3(-half, 0, -half), vec3(half, 0, -half), vec3(half, 0, half), vec3(-half, 0, half)})
            space.m_aPolygon.push(c + corner);
        cw.hw.world().m_aOccupiedSpace.push(space);
    }
};

} // namespace

TEST(ConstructionDepartment, BuildersFetchWalkOrBuildByProjectCartsDistanceOutlineAndShift)
{
    enum carts { NO_CARTS, IDLE_CART, BUSY_CART };
    const struct {
        const char* name;
        bool project;
        bool woodOnSite; // nothing left to deliver
        carts townCarts;
        float fromEntrance; // the builder's distance from the site's entrance
        bool insideOutline;
        bool onDuty;
        // An empty list leaves the first steps unchecked.
        std::vector<int> head; // the first steps
        // 0 stands for a job that builds on the spot: its task type is not compared, but the shift
        // flag and the absence of a walk are.
        int type;              // -1: no task at all
    } rows[] = {
        {"no project", false, false, NO_CARTS, 900, false, false, {}, -1},
        {"fetch without carts, starting the shift",
         true,
         false,
         NO_CARTS,
         900,
         false,
         false,
         {ai::action::START_SHIFT},
         ai::PLAN_SUPPLY_CONSTRUCTION},
        {"fetch with an idle cart", true, false, IDLE_CART, 900, false, true, {}, ai::PLAN_SUPPLY_CONSTRUCTION},
        {"every cart busy: build instead",
         true,
         false,
         BUSY_CART,
         150,
         false,
         false,
         {ai::action::GO_TO_SITE, ai::action::NEXT_WORK_TASK},
         ai::PLAN_GO_TO_CONSTRUCTION},
        {"far and outside the outline",
         true,
         true,
         NO_CARTS,
         150,
         false,
         false,
         {ai::action::GO_TO_SITE, ai::action::NEXT_WORK_TASK},
         ai::PLAN_GO_TO_CONSTRUCTION},
        {"far but inside the outline", true, true, NO_CARTS, 150, true, false, {}, 0},
        {"near the entrance", true, true, NO_CARTS, 60, false, true, {}, 0},
    };
    // Each row gets a fresh town, so carts, wood and outlines from one case can't affect the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        departmentTown t;
        if (!row.project) t.cw.hw.world().m_aProjects.clear();
        // Exactly the 10 wood the site asks for, which leaves nothing to fetch.
        if (row.woodOnSite) t.site->ent::base::addResource(resource::WOOD, 10.0f);
        if (row.townCarts != NO_CARTS) t.cw.cart(row.townCarts == IDLE_CART ? 0 : 2);
        const vec3 entrance = t.site->getEntranceNode()->vPos;
        // Set after the town is built, replacing the fixture's starting place. 150 counts as far
        // and 60 as near, so the limit lies between them.
        t.builder->setPosition(entrance + vec3(row.fromEntrance, 0.0f, 0.0f));
        if (row.insideOutline) t.outline(row.fromEntrance + 20.0f);
        t.builder->m_bAtWork = row.onDuty;

        std::shared_ptr<ai::task> job = t.department->getNextTask(t.builder);
        if (row.type < 0) {
            EXPECT_EQ(job, nullptr);
            // The checks below dereference the job, so a row that expects none ends here.
            continue;
        }
        ASSERT_NE(job, nullptr);
        const std::vector<int> got = kinds(*job);
        // Guards the range built on the next line, which would run past the end if the job had
        // fewer steps than the expected head.
        ASSERT_GE(got.size(), row.head.size());
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + static_cast<long>(row.head.size())), row.head);
        if (row.type > 0) {
            EXPECT_EQ(job->m_iType, row.type);
        }
        // Every job chains back to the department for the next one.
        EXPECT_EQ(got.back(), ai::action::NEXT_WORK_TASK);
        EXPECT_EQ(job->m_aActions.last()->_pEnt, t.department);
        if (row.type == 0) {
            // The row inside the outline starts with this flag false, so there getNextTask itself
            // must have set it; the row near the entrance starts with it true.
            EXPECT_TRUE(t.builder->m_bAtWork) << "a build step starts the shift on the spot";
            EXPECT_EQ(steps(*job, ai::action::GO_TO_SITE), 0);
        }
    }
}

TEST(ConstructionDepartment, IsMadeByNameHiddenInItsParentAndComesBackByteForByte)
{
    const entityCreator create = findEntityCreator("building_construction_department");
    ASSERT_NE(create, nullptr);
    ent::base* made = create();
    EXPECT_TRUE(made->isConstructionDepartment());
    auto* fresh = dynamic_cast<ent::building_construction_department*>(made);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_eState, building::ACTIVE);
    EXPECT_EQ(fresh->m_iMaxWorkers, 7);
    // This department was not put into a world here, so the test frees it itself.
    delete made;

    townRecordRoom room;
    auto* centre = room.hw.spawn(new ent::building_camp_center());
    centre->m_eState = building::ACTIVE;
    centre->m_pEntrance = room.hw.addNode(vec3(40, 0, 40));
    // One update of an active centre with an entrance is enough to give it a department; the merge
    // then brings new entities into the world before the lookups below.
    centre->update();
    room.hw.world().mergeNewEntities();
    auto* department = dynamic_cast<ent::building_construction_department*>(centre->m_pConstructionDepartment);
    ASSERT_NE(department, nullptr);
    EXPECT_EQ(department->m_pParentBuilding, centre);
    EXPECT_TRUE(department->m_bNoFootprint);
    // The department gets its entrance from its parent during its own update, so this call must
    // come before the comparison.
    department->update();
    EXPECT_EQ(department->m_pEntrance, centre->m_pEntrance) << "the builders gather at the centre's door";
    EXPECT_EQ(room.hw.world().getConstructionDepartment(), department);

    room.hw.world().selectBuilding(department);
    EXPECT_EQ(room.hw.world().m_pSelected, centre) << "the department hands the selection to its parent";

    const std::vector<char> bytes = room.save(*department);
    auto* loaded = room.load<ent::building_construction_department>(bytes);
    EXPECT_EQ(loaded->m_pParentBuilding, centre);
    // Saving the loaded copy again compares the whole record, so a field lost or changed on the
    // way shows up without being named here.
    EXPECT_EQ(room.save(*loaded), bytes);

    // A parent reference to something that is no building resolves to none.
    std::vector<char> wrong = bytes;
    // The citizen must be merged first, since indexOf looks in the world's entity list and the
    // assertion rejects a negative index. The last four bytes of the record hold the parent's
    // index, so overwriting them points the parent at the citizen.
    ent::citizen* stranger = room.hw.spawn(new ent::citizen());
    room.hw.world().mergeNewEntities();
    const int32_t citizenIndex = room.hw.world().m_aEnts.indexOf(stranger);
    ASSERT_GE(citizenIndex, 0);
    std::memcpy(wrong.data() + wrong.size() - 4, &citizenIndex, 4);
    auto* orphan = room.load<ent::building_construction_department>(wrong);
    EXPECT_EQ(orphan->m_pParentBuilding, nullptr);

    // Drops one to four bytes from the end, cutting into or removing the parent index. For a
    // record of 100 bytes the lengths tried are 96 to 99, and each must throw.
    for (size_t cut = bytes.size() - 4; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(room.load<ent::building_construction_department>(
            std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))));
}
