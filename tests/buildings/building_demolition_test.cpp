/*
 * Tests how work on a construction site is interrupted and how a building is demolished, against a
 * small simulated world. Each test sets up a site or a ready building, puts it by hand into the
 * state it needs, makes the state changes and reads back stock, tasks, queued navigation requests
 * and world lists. Tests of interrupted work first give a step to a builder, because the plan for
 * that step holds material which the interruption must release. Messages and log lines are checked
 * through a recording front end and captured standard output.
 */
#include <gtest/gtest.h>

#include <string>

#include "buildings/building_lookups.h"
#include "core/log.h"
#include "core/utf.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/recording_seams.h"

namespace {

using ent::building;
using ent::resource;

constexpr resource::type WOOD = resource::WOOD;
constexpr resource::type NAIL = resource::NAIL;

class BuildingDemolition : public ::testing::Test {
protected:
    // A wood site of two steps with the first given to a builder.
    void startWoodSite()
    {
        // The two steps want 200 wood in all, but only 100 arrives along with 2 nails, so there is
        // enough wood for one step at a time.
        s = w.site({{{WOOD, 100}, {WOOD, 100}}});
        s->ent::base::addResource(WOOD, 100);
        s->ent::base::addResource(NAIL, 2);
        builder = w.builder();
        builder->m_flTiredness = 0.4f;
        builder->m_bAtWork = true;
        // getNextTask plans the work and setTask hands it over. From here on the plan has set
        // material aside, although nothing has left the stock yet.
        builder->setTask(s->getNextTask(builder), true);
        ASSERT_TRUE(builder->m_pTask);
    }

    constructionWorld w;
    // GoogleTest makes a new fixture object for each test, so both pointers start null and are
    // filled by startWoodSite or by the test itself.
    testSite* s = nullptr;
    ent::citizen* builder = nullptr;
};

// The two front steps of the builder's plan take the wood and then the nails. With both done the
// material has left the stock, so pausing has to put back 100 wood and 2 nails and bring the spent
// totals down to zero again.
TEST_F(BuildingDemolition, PausingWhileAStepIsLaidGivesItsMaterialBackAndEndsTheBuildersShift)
{
    startWoodSite();
    takeFrontSteps(builder, 2);
    EXPECT_EQ(spent(w.hw.world(), WOOD), 100.0f);
    s->togglePauseConstruction();
    EXPECT_TRUE(s->m_bPaused);
    EXPECT_FLOAT_EQ(s->getResourceAmount(WOOD, false, false), 100.0f);
    EXPECT_FLOAT_EQ(s->getResourceAmount(NAIL, false, false), 2.0f);
    EXPECT_FLOAT_EQ(spent(w.hw.world(), WOOD), 0.0f);
    EXPECT_FLOAT_EQ(spent(w.hw.world(), NAIL), 0.0f);
    EXPECT_EQ(s->m_aParts[0]->m_aBuildSteps[0].m_iState, buildStep::NOT_BUILT);
    EXPECT_FALSE(builder->m_pTask) << "his office has nothing else for him";
    EXPECT_FALSE(builder->m_bAtWork);
    // Ending the shift carries the tiredness of 0.4 over into fatigue and starts tiredness again
    // from 0.
    EXPECT_EQ(builder->m_flFatigue, 0.4f);
    EXPECT_EQ(builder->m_flTiredness, 0.0f);
    EXPECT_EQ(builder->m_iHeldModel, -1);

    // Verbose logging is a global switch, so it is on only around the second toggle and is set
    // back before the checks, which keeps later tests quiet.
    gbVerbose = true;
    testing::internal::CaptureStdout();
    s->togglePauseConstruction();
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    EXPECT_FALSE(s->m_bPaused);
    EXPECT_NE(log.find("resumed construction"), std::string::npos);
}

// Only one front step runs here, so the wood has been taken while the nails are still in the
// stock. Pausing must undo both kinds of hold: the 100 wood is handed back, and the 2 nails are
// freed without being added a second time, so the count stays 2 and does not become 4.
TEST_F(BuildingDemolition, PausingBetweenTheWoodAndItsNailsGivesTheWoodBackAndReleasesTheNails)
{
    startWoodSite();
    takeFrontSteps(builder, 1);
    s->togglePauseConstruction();
    EXPECT_FLOAT_EQ(s->getResourceAmount(WOOD, false, false), 100.0f);
    EXPECT_FLOAT_EQ(s->getResourceAmount(NAIL, false, false), 2.0f) << "the nails were only set aside";
    EXPECT_FLOAT_EQ(s->getResourceAmount(NAIL, true, true), 2.0f);
    EXPECT_FLOAT_EQ(spent(w.hw.world(), WOOD), 0.0f);
    EXPECT_FALSE(builder->m_pTask);
}

// No front step is taken, so the 100 wood never left the stock and must be neither lost nor
// doubled when the plan is dropped.
TEST_F(BuildingDemolition, PausingBeforeAnythingIsTakenReleasesWhatThePlanSetAside)
{
    startWoodSite();
    s->togglePauseConstruction();
    EXPECT_FLOAT_EQ(s->getResourceAmount(WOOD, false, false), 100.0f);
    EXPECT_FLOAT_EQ(s->getResourceAmount(WOOD, true, true), 100.0f);
    EXPECT_FALSE(builder->m_pTask);
    EXPECT_EQ(s->m_aParts[0]->m_aBuildSteps[0].m_iState, buildStep::NOT_BUILT);
}

// Taking a step down gives back half of its material: the step of 100 bricks announces 50 as soon
// as the task is planned. The interruption must withdraw those 50 and return the step to BUILT,
// since it still stands.
TEST_F(BuildingDemolition, PausingADemolitionPutsTheStepBackAndReleasesTheDemolisher)
{
    s = w.site({{{resource::BRICK, 100}}});
    // The demolition is set up by hand and not through startDemolish, so only the planning and the
    // interruption are tested.
    s->m_bDemolishing = true;
    s->m_aParts[0]->m_aBuildSteps[0].m_iState = buildStep::BUILT;
    builder = w.builder();
    builder->setTask(s->getNextTask(builder), true);
    ASSERT_TRUE(builder->m_pTask);
    EXPECT_FLOAT_EQ(s->getResourceAmount(resource::BRICK, false, true), 50.0f);
    s->interruptConstructionWork();
    EXPECT_EQ(s->m_aParts[0]->m_aBuildSteps[0].m_iState, buildStep::BUILT);
    EXPECT_FLOAT_EQ(s->getResourceAmount(resource::BRICK, false, true), 0.0f) << "the announced bricks are withdrawn";
    EXPECT_FALSE(builder->m_pTask);
}

TEST_F(BuildingDemolition, ABuildingHoldingStockMustBeEmptiedFirst)
{
    struct refusalCase {
        resource stock;
        bool canEmpty;
        bool refused;
    };
    // Plain stock and stock with either flag set are refused alike. An empty building may go, and
    // so may one that holds 10 wood but cannot be emptied, since a demand to empty it could not be
    // met.
    const refusalCase cases[] = {
        {{WOOD, 10, false, false}, true, true},   {{WOOD, 10, true, false}, true, true},
        {{WOOD, 10, false, true}, true, true},    {{WOOD, 0, false, false}, true, false},
        {{WOOD, 10, false, false}, false, false},
    };
    // Locals are destroyed in reverse order, so the recorder outlives the seam that was given it.
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(w.hw.world().m_seams, frontEnd);
    for (const refusalCase& c : cases) {
        // One recorder serves all rows, so messages from the row before are dropped first.
        frontEnd.m_aMessages.clear();
        testSite* b = w.building<testSite>(building::ACTIVE);
        b->m_bCanEmpty = c.canEmpty;
        // An amount of 0 is not pushed at all, so the fourth row tests a missing entry and not an
        // entry of 0.
        if (c.stock.m_flAmount > 0) b->m_aResources.push(c.stock);
        b->startDemolish();
        EXPECT_EQ(!b->m_bDemolishing, c.refused);
        if (c.refused) {
            EXPECT_EQ(frontEnd.texts(), std::vector<std::string>{"Need to empty first"});
            EXPECT_EQ(frontEnd.m_aMessages[0].m_iKind, MESSAGE_WARNING);
        } else {
            EXPECT_TRUE(frontEnd.m_aMessages.empty());
        }
    }
}

TEST_F(BuildingDemolition, AFinishedBuildingBecomesADemolitionSite)
{
    testSite* b = w.site({{{WOOD, 100}, {resource::CLAY, 50}}});
    // The state is set by hand and the steps were never worked on, so the checks below show that
    // startDemolish itself marks them built with progress 1.
    b->m_eState = building::ACTIVE;
    ent::citizen* worker = w.hw.spawn(new ent::citizen());
    worker->m_pWorkplace = b;
    b->m_aWorkers.push(worker);
    b->m_iWantedWorkers = 3;
    b->m_pDoorInside = w.hw.addNode(vec3(1, 0, 1));
    b->m_pDoorOutside = w.hw.addNode(vec3(1, 0, 3));
    b->m_aNodes.push(b->m_pDoorInside);
    b->m_aNodes.push(b->m_pDoorOutside);
    // Kept in a local, because startDemolish sets the member to null.
    NavNode* inside = b->m_pDoorInside;
    // Requests queued during setup are let go first, so the deletions counted below come from
    // startDemolish.
    releaseQueuedRequests(w.hw.world());
    b->startDemolish();
    EXPECT_EQ(b->m_eState, building::CONSTRUCTION);
    EXPECT_TRUE(b->m_bDemolishing);
    EXPECT_TRUE(b->m_aWorkers.isEmpty());
    EXPECT_EQ(worker->m_pWorkplace, nullptr);
    EXPECT_EQ(b->m_iWantedWorkers, 0);
    for (const buildStep& step : b->m_aParts[0]->m_aBuildSteps) {
        EXPECT_EQ(step.m_iState, buildStep::BUILT);
        EXPECT_EQ(step.m_flProgress, 1.0f);
    }
    EXPECT_EQ(b->m_pDoorInside, nullptr);
    EXPECT_FALSE(b->m_aNodes.contains(inside));
    EXPECT_TRUE(inside->isDeleted());
    int deletes = 0;
    for (const NavRequest& r : w.hw.world().m_qNavRequests) deletes += r.m_pNodeDelete != nullptr;
    EXPECT_EQ(deletes, 2);
    EXPECT_TRUE(w.hw.world().m_aProjects.contains(b));
    EXPECT_EQ(b->getConstructionProgress(), 1.0f);
    EXPECT_TRUE(b->getNextTask(w.builder())) << "demolishers can start";
}

TEST_F(BuildingDemolition, SitesWithoutConstructionAndSitesStillClearingTreesFadeOutAtOnce)
{
    testSite* appeared = w.building<testSite>(building::ACTIVE);
    appeared->m_bNoConstruction = true;
    appeared->startDemolish();
    EXPECT_EQ(appeared->m_eState, building::FADE_OUT);
    EXPECT_FALSE(appeared->m_bDemolishing);

    testSite* clearing = w.building<testSite>(building::CLEARING_TREES);
    clearing->m_aTreesToRemove.push(4);
    // Tree 9 does not belong to the site and must survive, while tree 4 goes with it. Putting 9
    // first shows that the entry is found by value and not by position.
    w.hw.world().m_aChopList.push(9);
    w.hw.world().m_aChopList.push(4);
    w.hw.world().m_aProjects.push(clearing);
    clearing->startDemolish();
    EXPECT_EQ(clearing->m_eState, building::FADE_OUT_SITE);
    EXPECT_TRUE(clearing->m_aTreesToRemove.isEmpty());
    ASSERT_EQ(w.hw.world().m_aChopList.size(), 1) << "its tree is no longer felled for it";
    EXPECT_EQ(w.hw.world().m_aChopList[0], 9);
    EXPECT_FALSE(w.hw.world().m_aProjects.contains(clearing));
}

TEST_F(BuildingDemolition, CancellingFadesBackInWhileAllStandsAndLeavesAnEmptySiteOtherwise)
{
    // startDemolish marks both steps built and nobody takes one down, so cancelling can bring the
    // whole building back.
    testSite* b = w.site({{{resource::NONE, 0}, {resource::NONE, 0}}});
    b->m_eState = building::ACTIVE;
    b->startDemolish();
    // A known clock value makes the fade checkable: its end time must equal the present moment,
    // 50000.
    w.hw.setGameTime(50000.0);
    b->cancelDemolish();
    EXPECT_FALSE(b->m_bDemolishing);
    EXPECT_EQ(b->m_eState, building::FADE_IN);
    EXPECT_EQ(b->m_flFade, 0.0f);
    EXPECT_EQ(b->m_flFadeEndTime, 50000.0f);
    EXPECT_FALSE(w.hw.world().m_aProjects.contains(b));

    testSite* gone = w.site({{{resource::NONE, 0}}});
    // The flag is set by hand because startDemolish would mark the step as built, and this case
    // needs a site where nothing stands.
    gone->m_bDemolishing = true;
    gone->cancelDemolish();
    EXPECT_EQ(gone->m_eState, building::CONSTRUCTION) << "an empty site waits for builders again";
    EXPECT_FALSE(gone->m_bDemolishing);
}

TEST_F(BuildingDemolition, StateChangesAreLoggedWhileVerboseLoggingIsOn)
{
    testSite* b = w.building<testSite>(building::PLACING);
    b->m_aParts.push(new buildingPart(0, w.addModel("logged.build", {{resource::NONE, 0}}), 1, vec3(), 0.0f, -1));
    gbVerbose = true;
    testing::internal::CaptureStdout();
    b->startConstruction();
    b->togglePauseConstruction();
    b->startDemolish();
    b->cancelDemolish();
    b->m_eState = building::ACTIVE;
    b->onConstructionFinished();
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    // The search for each line starts where the one before was found, so the lines must come in
    // this order and not merely be present. A missing line leaves the position alone, and the rest
    // are still checked.
    size_t at = 0;
    for (const char* line :
         {"test_site building::startConstruction\n", "paused construction\n", "test_site building::startDemolish\n",
          "test_site building::cancelDemolish\n", "test_site building::onConstructionFinished\n"}) {
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << log;
        if (found != std::string::npos) at = found;
    }
}

} // namespace
