/*
 * Checks which job a construction office hands to a builder who asks for the next one. The choice
 * goes by the state of the office, whether there is a project, whether materials are still
 * missing, where the builder stands and whether he is already on duty. A shared town sets up the
 * office, site, supply and builder, and each case changes a few of these before calling
 * getNextTask and reading the steps of the task it returns.
 */
#include <gtest/gtest.h>

#include "buildings/town/building_construction_office.h"
#include "ent/plan_type.h"
#include "tests/buildings/construction_site.h"

namespace {

using ent::building;
using ent::resource;

// A town with a construction office, a site that wants wood for one part
// and has a part with nothing to fetch, and a woodpile to take it from.
struct officeTown {
    constructionWorld cw;
    ent::building_construction_office* office = nullptr;
    testSite* site = nullptr;
    ent::citizen* builder = nullptr;

    officeTown()
    {
        office = cw.building<ent::building_construction_office>(building::ACTIVE);
        office->init();
        office->m_pEntrance = cw.hw.addNode(vec3(-400, 0, 0));
        // The first part needs nothing and the second needs 10 wood, so 10 wood put on the site
        // leaves nothing to deliver.
        site = cw.site({{stageSpec{resource::NONE, 0.0f}}, {stageSpec{resource::WOOD, 10.0f}}});
        site->rebuildNeededResources();
        cw.hw.world().m_aProjects.push(site);
        cw.supplier(resource::WOOD, 50.0f);
        builder = cw.hw.spawn(new ent::citizen());
        // Builder and office are linked both ways. He starts at the office entrance, away from the
        // site.
        builder->m_pWorkplace = office;
        office->m_aWorkers.push(builder);
        builder->setPosition(vec3(-400, 0, 0));
    }
};

} // namespace

TEST(ConstructionOffice, BuildersCarryBuildOrWalkToTheSiteByStateProjectNeedsDistanceAndDuty)
{
    const struct {
        const char* name;
        int state;
        bool project;
        bool woodOnSite; // nothing left to deliver
        bool near;
        bool onDuty;
        std::vector<int> head; // the first steps, then the last one
        int last;
    } rows[] = {
        {"still a site", building::CONSTRUCTION, true, false, false, false, {}, -1},
        {"no project", building::ACTIVE, false, false, false, false, {}, -1},
        {"carry, starting the shift",
         building::ACTIVE,
         true,
         false,
         false,
         false,
         {ai::action::START_SHIFT},
         ai::action::NEXT_WORK_TASK},
        {"carry while on duty", building::ACTIVE, true, false, false, true, {}, ai::action::NEXT_WORK_TASK},
        {"far from the site",
         building::ACTIVE,
         true,
         true,
         false,
         false,
         {ai::action::GO_TO_SITE, ai::action::NEXT_WORK_TASK},
         ai::action::NEXT_WORK_TASK},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        officeTown t;
        t.office->m_eState = row.state;
        if (!row.project) t.cw.hw.world().m_aProjects.clear();
        // The qualified call runs the version in ent::base and passes over any override in the
        // site's own class.
        if (row.woodOnSite) t.site->ent::base::addResource(resource::WOOD, 10.0f);
        t.builder->m_bAtWork = row.onDuty;
        std::shared_ptr<ai::task> job = t.office->getNextTask(t.builder);
        // A last step of -1 marks a row where no work may be given. Both no task at all and a task
        // without NEXT_WORK_TASK are accepted.
        if (row.last < 0) {
            EXPECT_TRUE(!job || steps(*job, ai::action::NEXT_WORK_TASK) == 0);
            continue;
        }
        ASSERT_NE(job, nullptr);
        const std::vector<int> got = kinds(*job);
        // Without this assertion a task shorter than the expected head would make the range below
        // run past the end.
        ASSERT_GE(got.size(), row.head.size());
        EXPECT_EQ(std::vector<int>(got.begin(), got.begin() + static_cast<long>(row.head.size())), row.head);
        EXPECT_EQ(got.back(), row.last);
        // The closing step carries the office, the place that hands out the next job.
        EXPECT_EQ(job->m_aActions.last()->_pEnt, t.office);
        // The shift is started as a step just once, when an off-duty builder is sent to carry. A
        // builder sent to a distant site gets no such step, and one on duty needs none.
        EXPECT_EQ(steps(*job, ai::action::START_SHIFT), row.onDuty ? 0 : (row.woodOnSite ? 0 : 1));
        if (row.woodOnSite) {
            EXPECT_EQ(job->m_iType, ai::PLAN_GO_TO_CONSTRUCTION);
        }
    }
}

TEST(ConstructionOffice, ABuilderAtTheSiteGoesOnDutyAndBuilds)
{
    officeTown t;
    t.site->ent::base::addResource(resource::WOOD, 10.0f);
    NavNode* entrance = t.site->getEntranceNode();
    // 60 along both axes is about 85 from the entrance, which still counts as being at the site.
    t.builder->setPosition(entrance->vPos + vec3(60.0f, 0.0f, 60.0f));
    ASSERT_FALSE(t.builder->m_bAtWork);
    std::shared_ptr<ai::task> job = t.office->getNextTask(t.builder);
    // getNextTask itself puts the builder on duty here, which is why the task holds no START_SHIFT
    // step.
    EXPECT_TRUE(t.builder->m_bAtWork);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->m_aActions.last()->m_iKind, ai::action::NEXT_WORK_TASK);
    EXPECT_EQ(job->m_aActions.last()->_pEnt, t.office);
    EXPECT_EQ(steps(*job, ai::action::GO_TO_SITE), 0);
    EXPECT_EQ(steps(*job, ai::action::START_SHIFT), 0);
}
