#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/buildings/construction_site.h"

namespace {

using ent::building;
using ent::resource;

struct interruption {
    const char* what;
    std::function<void(testSite&)> run;
};

const interruption kInterruptions[] = {
    {"pause", [](testSite& s) { s.togglePauseConstruction(); }},
    {"demolish", [](testSite& s) { s.startDemolish(); }},
    {"cancel",
     [](testSite& s) {
         s.m_bDemolishing = true;
         s.cancelDemolish();
     }},
};

// An office whose own work is always there, so a builder taken off a site
// goes on working instead of ending his shift.
struct busyOffice : testSite {
    std::shared_ptr<ai::task> getNextTask(ent::citizen*) override
    {
        auto plan = std::make_shared<ai::task>();
        plan->m_iType = 99;
        plan->addAction(m_pEntrance, 0.0f, this, ai::action::ANIMATE_STAND, false, -1, nullptr, 0.0f);
        return plan;
    }
};

} // namespace

// Whichever way the work on a site stops, and however far the builder has
// come with his step, the site ends up holding the step's material and its
// companion again, the year's spent figures forget them, the step is open
// again and the builder is off the site.
TEST(ConstructionInterruptions, EveryWayOfStoppingGivesBackWhatTheStepTook)
{
    struct materialCase {
        resource::type material;
        resource::type companion;
    };
    const materialCase materials[] = {{resource::WOOD, resource::NAIL}, {resource::BRICK, resource::LIME}};
    for (const interruption& stop : kInterruptions)
        for (const materialCase& m : materials)
            for (int taken : {0, 1, 2}) {
                const std::string what = std::string(stop.what) + (m.material == resource::WOOD ? " wood" : " brick") +
                                         " after " + std::to_string(taken) + " takes";
                constructionWorld w;
                uiMapView& world = w.hw.world();
                testSite* s = w.site({{{m.material, 100}, {m.material, 100}}});
                s->ent::base::addResource(m.material, 100);
                s->ent::base::addResource(m.companion, 2);
                ent::citizen* builder = w.builder();
                builder->m_flTiredness = 0.4f;
                builder->m_bAtWork = true;
                builder->setTask(s->getNextTask(builder), true);
                ASSERT_TRUE(builder->m_pTask) << what;
                const std::weak_ptr<ai::task> plan = builder->m_pTask;
                takeFrontSteps(builder, taken);

                stop.run(*s);

                EXPECT_FLOAT_EQ(s->getResourceAmount(m.material, false, false), 100.0f) << what;
                EXPECT_FLOAT_EQ(s->getResourceAmount(m.material, true, true), 100.0f) << what << ": nothing set aside";
                EXPECT_FLOAT_EQ(s->getResourceAmount(m.companion, false, false), 2.0f) << what;
                EXPECT_FLOAT_EQ(s->getResourceAmount(m.companion, true, true), 2.0f) << what;
                EXPECT_FLOAT_EQ(spent(world, m.material), 0.0f) << what;
                EXPECT_FLOAT_EQ(spent(world, m.companion), 0.0f) << what;
                for (const buildStep& step : s->m_aParts[0]->m_aBuildSteps)
                    EXPECT_EQ(step.m_iState, buildStep::NOT_BUILT) << what;
                EXPECT_TRUE(plan.expired() || builder->m_pTask != plan.lock())
                    << what << ": the builder is off the step";
                EXPECT_EQ(builder->m_iHeldModel, -1) << what;
                EXPECT_EQ(s->m_eState, building::CONSTRUCTION) << what;
            }
}

// A demolisher taken off the step he is removing leaves it standing and
// his announced returns withdrawn, whichever way the work stops.
TEST(ConstructionInterruptions, EveryWayOfStoppingPutsTheRemovedStepBack)
{
    for (const interruption& stop : kInterruptions) {
        constructionWorld w;
        testSite* s = w.site({{{resource::WOOD, 100}, {resource::WOOD, 100}}});
        for (buildStep& step : s->m_aParts[0]->m_aBuildSteps) step.m_iState = buildStep::BUILT;
        s->m_bDemolishing = true;
        ent::citizen* demolisher = w.builder();
        demolisher->setTask(s->getNextTask(demolisher), true);
        ASSERT_TRUE(demolisher->m_pTask) << stop.what;
        const std::weak_ptr<ai::task> plan = demolisher->m_pTask;
        EXPECT_GT(s->getResourceAmount(resource::WOOD, false, true), 0.0f) << stop.what << ": returns announced";
        if (std::string(stop.what) == "demolish")
            s->m_bDemolishing = false; // demolishing again starts from a site being built

        stop.run(*s);

        EXPECT_EQ(s->m_aParts[0]->m_aBuildSteps[1].m_iState, buildStep::BUILT) << stop.what;
        EXPECT_FLOAT_EQ(s->getResourceAmount(resource::WOOD, false, true), 0.0f) << stop.what;
        EXPECT_TRUE(plan.expired() || demolisher->m_pTask != plan.lock()) << stop.what;
    }
}

// A builder taken off a site takes his office's next work when it has some,
// and only otherwise ends his shift.
TEST(ConstructionInterruptions, AFreedBuilderTakesNewWorkOrEndsHisShift)
{
    for (bool officeHasWork : {true, false}) {
        constructionWorld w;
        busyOffice* office = w.building<busyOffice>(building::ACTIVE);
        office->m_bOffice = true;
        office->m_pEntrance = w.hw.addNode(vec3(-600, 0, 0));
        testSite* s = w.site({{{resource::WOOD, 100}}});
        s->ent::base::addResource(resource::WOOD, 100);
        s->ent::base::addResource(resource::NAIL, 2);
        ent::citizen* builder = w.builder();
        if (officeHasWork) {
            w.m_pOffice->m_aWorkers.removeAll(builder);
            builder->m_pWorkplace = office;
            office->m_aWorkers.push(builder);
        }
        builder->m_flTiredness = 0.4f;
        builder->m_bAtWork = true;
        builder->setTask(s->getNextTask(builder), true);
        takeFrontSteps(builder, 2);
        s->togglePauseConstruction();
        if (officeHasWork) {
            ASSERT_TRUE(builder->m_pTask);
            EXPECT_EQ(builder->m_pTask->m_iType, 99);
            EXPECT_TRUE(builder->m_bAtWork);
            EXPECT_EQ(builder->m_flTiredness, 0.4f);
        } else {
            EXPECT_FALSE(builder->m_pTask);
            EXPECT_FALSE(builder->m_bAtWork);
            EXPECT_EQ(builder->m_flFatigue, 0.4f);
            EXPECT_EQ(builder->m_flTiredness, 0.0f);
        }
    }
}

// Cancelling a demolition that has taken everything down leaves a site that
// first fells the grown trees standing on its footprint.
TEST(ConstructionInterruptions, CancellingWithNothingLeftFellsTheFootprintsTreesFirst)
{
    constructionWorld w;
    uiMapView& world = w.hw.world();
    w.hw.buildChunks();
    testSite* s = w.site({{{resource::NONE, 0}}});
    occupiedSpace footprint;
    for (const vec3& corner : {vec3(-50, 0, -50), vec3(50, 0, -50), vec3(50, 0, 50), vec3(-50, 0, 50)})
        footprint.m_aPolygon.push(corner);
    world.m_aGhostOutlines.push(footprint);
    for (const vec3& at : {vec3(10, 0, 10), vec3(80, 0, 10)}) {
        auto* tree = new TreeInstance; // the world frees its trees
        tree->m_vPos = at;
        tree->m_flBirthTime = -100000.0f;
        world.m_aTrees.push(tree);
    }
    s->m_bDemolishing = true;
    s->cancelDemolish();
    EXPECT_EQ(s->m_eState, building::CLEARING_TREES);
    ASSERT_EQ(s->m_aTreesToRemove.size(), 1);
    EXPECT_EQ(s->m_aTreesToRemove[0], 0) << "only the tree on the footprint";
    EXPECT_TRUE(world.m_aChopList.contains(0));
}
