/*
 * Follows a building through its states: placing, clearing trees, construction, fading in, active
 * use, fading out and deletion. The fixture puts a probe straight into a state with site(), runs
 * frames through the headless map view and reads the state, fade, navigation queue and newly
 * created entities. Rising steps and appearing run on real time, fades on game time, which matters
 * when the game is paused. A demolished site also hands its stock over to resource piles and
 * points carriers at them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/building_resource.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/particle_once.h"
#include "ent/task.h"
#include "tests/buildings/construction_site.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::building;
using ent::resource;

// A kind that records what the life cycle asks of it.
struct probe : building {
    int m_iFinished = 0;
    int m_iStarted = 0;
    // Points to a flag outside the object, because a test can no longer read the probe once the
    // world has deleted it.
    bool* m_pFreed = nullptr;
    ~probe() override
    {
        if (m_pFreed) *m_pFreed = true;
    }
    const char* className() const override { return "probe"; }
    void onConstructionFinished() override { ++m_iFinished; }
    // Both overrides only count and do not call the base class, so a test sees when the life cycle
    // asks for something without the effects that would follow.
    void startConstruction() override { ++m_iStarted; }
};

class BuildingLifeCycle : public ::testing::Test {
protected:
    // A fixed seed makes the random scatter of the dust the same on each run.
    BuildingLifeCycle() { seedGameRandom(7); }
    ~BuildingLifeCycle() override { releaseQueuedRequests(hw.world()); }

    // A building of one part whose steps are in the given states.
    probe* site(std::initializer_list<int32_t> steps, int32_t state = building::CONSTRUCTION)
    {
        auto* b = hw.spawn(new probe());
        // One flag serves the buildings of a test, so it tells something only where a single probe
        // is made.
        b->m_pFreed = &m_bFreed;
        b->m_eState = state;
        auto* part = new buildingPart(0, -1, 2, vec3(), 0.0f, -1);
        for (int32_t s : steps) {
            buildStep step;
            step.m_iState = s;
            // Progress has to agree with the state: a built step is complete at 1, while other
            // steps start at 0 unless a test sets more.
            step.m_flProgress = s == buildStep::BUILT ? 1.0f : 0.0f;
            part->m_aBuildSteps.push(step);
        }
        b->m_aParts.push(part);
        return b;
    }
    // Runs frames of the given length until the condition holds; false after `limit` frames.
    template <class F>
    bool runUntil(F done, int limit = 2000, double seconds = 0.05)
    {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            hw.tick(1, seconds);
        }
        return done();
    }

    headlessMapView hw;
    bool m_bFreed = false;
};

TEST_F(BuildingLifeCycle, AFinishedSiteFadesInOnGameTimeAndFinishesOnce)
{
    probe* b = site({buildStep::BUILT, buildStep::RISING});
    b->m_aParts[0]->m_aBuildSteps[1].m_flProgress = 0.9f;
    NavNode* builderSpot = hw.addNode(vec3(5, 0, 5));
    b->m_aBuildNodes.push(builderSpot);
    // A builder node is in both lists, and finishing must take it out of both. An entry left in
    // m_aNodes would outlive the builders' use of it.
    b->m_aNodes.push(builderSpot);
    auto* builder = hw.spawn(new ent::citizen());
    builder->m_pWorkplace = b;
    b->addWorker(builder);
    auto* boss = hw.spawn(new ent::citizen());
    b->setManager(boss);
    hw.world().m_aProjects.push(b);

    gbVerbose = true;
    testing::internal::CaptureStdout();
    hw.tick(3, 0.05); // the last step rises into place
    ASSERT_TRUE(runUntil([&] { return b->m_eState == building::FADE_IN; }, 10));
    const double start = hw.world().getGameTime();
    hw.tick(1, 0.05);
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    EXPECT_NE(log.find("probe starting FADE_IN"), std::string::npos) << log;
    // The first and the last match are the same position only if the text occurs once, so the
    // frame after the change must not log it again.
    EXPECT_EQ(log.find("starting FADE_IN"), log.rfind("starting FADE_IN")) << "logged once";
    EXPECT_TRUE(b->m_aWorkers.isEmpty()) << "builders leave when the fade starts";
    EXPECT_EQ(b->m_pManager, boss);
    EXPECT_TRUE(hw.world().m_aProjects.isEmpty());

    ASSERT_TRUE(runUntil([&] { return b->m_flFade > 0.0f; }));
    // The fade holds at 0 for about half a unit of game time, and the building becomes active at
    // about 2.5. The tolerances allow for the frame in which the start was read.
    EXPECT_GE(hw.world().getGameTime() - start, 0.5 - 0.1);
    ASSERT_TRUE(runUntil([&] { return b->m_eState == building::ACTIVE; }));
    EXPECT_NEAR(hw.world().getGameTime() - start, 2.5, 0.3);
    EXPECT_EQ(b->m_iFinished, 1);
    EXPECT_TRUE(b->m_aBuildNodes.isEmpty());
    EXPECT_FALSE(b->m_aNodes.contains(builderSpot));
    // Further frames in ACTIVE must not report the finish again.
    hw.tick(5);
    EXPECT_EQ(b->m_iFinished, 1);
}

TEST_F(BuildingLifeCycle, APausedGameStopsFadesButNotRisingStepsOrAppearing)
{
    uiMapView& world = hw.world();
    // The second step is not built, so the site stays in CONSTRUCTION after the first one has
    // risen and does not go on to a fade.
    probe* rising = site({buildStep::RISING, buildStep::NOT_BUILT});
    probe* appearing = site({}, building::APPEAR);
    probe* fading = site({}, building::FADE_IN);
    fading->m_flFadeEndTime = static_cast<float>(world.getGameTime());
    world.m_bPaused = true;
    // Thirty frames of 0.05 s make 1.5 s of real time, while the game clock stands still.
    hw.tick(30, 0.05);

    EXPECT_EQ(rising->m_aParts[0]->m_aBuildSteps[0].m_iState, buildStep::BUILT) << "0.4 s of real time";
    EXPECT_EQ(rising->m_eState, building::CONSTRUCTION);
    EXPECT_EQ(appearing->m_eState, building::ACTIVE);
    EXPECT_EQ(appearing->m_iFinished, 1);
    EXPECT_EQ(fading->m_flFade, 0.0f);
    EXPECT_EQ(fading->m_eState, building::FADE_IN);
}

TEST_F(BuildingLifeCycle, TheGhostsFenceFollowsItAsItIsPlaced)
{
    auto* fenced = new model(0, 0, 0, str(""), str("fenced.tst"));
    fenced->m_aFenceSegments.push(vec3(0, 0, 0));
    fenced->m_aFenceSegments.push(vec3(10, 0, 0));
    fenced->m_aFenceSegments.push(vec3(10, 0, 0));
    fenced->m_aFenceSegments.push(vec3(10, 0, 10));
    hw.world().m_assets.m_aModels.push(fenced);
    probe* ghost = site({}, building::PLACING);
    ghost->m_aParts[0]->m_iModel = hw.world().m_assets.m_aModels.size() - 1;
    // One section per fence segment has to exist already; the frame only moves them. The model's
    // four points form two segments.
    ghost->m_aFenceSections.push(fence_section{});
    ghost->m_aFenceSections.push(fence_section{});

    for (float x : {100.0f, 250.0f}) {
        ghost->setPosition(vec3(x, 0, 40));
        hw.tick(1);
        EXPECT_EQ(ghost->m_aFenceSections[0].m_vStart.x, x);
        EXPECT_EQ(ghost->m_aFenceSections[0].m_vEnd.x, x + 10.0f);
        // The second segment ends at local z = 10, and the ghost stands at z = 40.
        EXPECT_EQ(ghost->m_aFenceSections[1].m_vEnd.z, 50.0f);
    }
}

TEST_F(BuildingLifeCycle, ClearedTreesLetTheSiteStart)
{
    probe* b = site({}, building::CLEARING_TREES);
    b->m_aTreesToRemove.push(12);
    hw.tick(2);
    EXPECT_EQ(b->m_iStarted, 0);
    b->m_aTreesToRemove.clear();
    hw.tick(1);
    EXPECT_EQ(b->m_iStarted, 1);
}

TEST_F(BuildingLifeCycle, AFadeOutSinksTheBuildingRemovesItsGraphAndAsksToBeFreed)
{
    probe* b = site({buildStep::BUILT}, building::ACTIVE);
    NavNode* entrance = hw.addNode(vec3(1, 0, 1));
    b->m_aNodes.push(entrance);
    // An empty slot in the node list must be passed over on removal, which is why only one node
    // deletion is expected below.
    b->m_aNodes.push(nullptr);
    b->m_aWalls.push(hw.addWall(vec3(0, 0, 0), vec3(10, 0, 0)));
    b->m_aWalls.push(hw.addWall(vec3(10, 0, 0), vec3(10, 0, 10)));
    fence_section fence;
    fence.m_aPostHeights.push(3.0f);
    b->m_aFenceSections.push(fence);
    b->m_iWantedWorkers = 3;
    b->m_iWantedLaborers = 2;
    auto* worker = hw.spawn(new ent::citizen());
    worker->m_pWorkplace = b;
    b->addWorker(worker);

    gbVerbose = true;
    testing::internal::CaptureStdout();
    b->startFadeOut(1.0f);
    b->startFadeOut(1.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    EXPECT_NE(log.find("probe building::startFadeOut"), std::string::npos) << log;
    EXPECT_EQ(log.find("startFadeOut"), log.rfind("startFadeOut")) << "logged once";
    EXPECT_EQ(b->m_eState, building::FADE_OUT);
    EXPECT_EQ(b->m_flFade, 1.0f);
    EXPECT_EQ(worker->m_pWorkplace, nullptr);
    // The wanted numbers drop to 0 together with the staff, so the dying building has no places to
    // offer.
    EXPECT_EQ(b->m_iWantedWorkers + b->m_iWantedLaborers, 0);
    const float end = b->m_flFadeEndTime;
    b->startFadeOut(50.0f);
    EXPECT_EQ(b->m_flFadeEndTime, end) << "a second fade-out changes nothing";

    b->m_bFadeHeld = true;
    // Six seconds would be ample for a fade of 1, so only the hold keeps it at full strength.
    hw.tick(60, 0.1);
    EXPECT_EQ(b->m_flFade, 1.0f) << "a held fade waits";
    b->m_bFadeHeld = false;

    // Drops the requests that setup posted for the nodes and walls, so the queue holds only what
    // the removal adds.
    hw.world().m_qNavRequests.clear();
    ASSERT_TRUE(runUntil([&] { return b->m_bTrash; }, 2000, 0.02));
    EXPECT_EQ(b->m_flFade, 0.0f);
    EXPECT_LT(b->m_aParts[0]->m_aInstances[0], -5.0f) << "the parts sink";
    EXPECT_LT(b->m_aFenceSections[0].m_aPostHeights[0], 3.0f - 5.0f) << "so do the fence posts";
    int wallDeletes = 0, nodeDeletes = 0;
    for (const NavRequest& r : hw.world().m_qNavRequests) {
        if (r.m_pWallsDelete) {
            ++wallDeletes;
            // Both walls travel in one request, whereas a node gets a request of its own.
            EXPECT_EQ(r.m_pWallsDelete->size(), 2);
        }
        if (r.m_pNodeDelete) {
            ++nodeDeletes;
            EXPECT_EQ(r.m_pNodeDelete, entrance);
            EXPECT_TRUE(entrance->isDeleted());
        }
    }
    EXPECT_EQ(wallDeletes, 1);
    EXPECT_EQ(nodeDeletes, 1);
    EXPECT_TRUE(b->m_aWalls.isEmpty() && b->m_aNodes.isEmpty());
    // m_bTrash only asks for deletion, and the world carries it out in a later frame. The probe
    // must not be touched after this, so the check reads the fixture's flag.
    hw.tick(2);
    EXPECT_TRUE(m_bFreed);
}

TEST_F(BuildingLifeCycle, ACancelledSiteKeepsItsStockAndFadesAsASite)
{
    probe* b = site({buildStep::BUILT});
    b->ent::base::addResource(resource::WOOD, 40);
    b->startFadeOut(0.0f);
    // The same call that takes an active building to FADE_OUT takes one under construction to
    // FADE_OUT_SITE. Without m_bDemolishing the 40 wood does not turn into a pile.
    EXPECT_EQ(b->m_eState, building::FADE_OUT_SITE);
    EXPECT_EQ(hw.world().m_aNewEnts.size(), 0) << "no piles";
}

TEST_F(BuildingLifeCycle, ADemolitionSiteWaitsForDeliveriesThenLeavesOnePilePerResource)
{
    uiMapView& world = hw.world();
    // With no step left standing, the dismantling is finished and only the stock can hold the site
    // back.
    probe* b = site({buildStep::NOT_BUILT, buildStep::NOT_BUILT});
    b->m_bDemolishing = true;
    NavNode* woodStack = hw.addNode(vec3(20, 0, 20));
    NavNode* entrance = hw.addNode(vec3(0, 5, -30));
    b->m_pWoodNode = woodStack;
    b->m_pEntrance = entrance;
    // The two flags mark an amount as reserved and as incoming. The two lots of wood must merge
    // into one pile of 300, the clay is reserved for the carrier, water of either sort leaves no
    // pile, and the incoming nails keep the site open.
    b->m_aResources.push(resource{resource::WOOD, 200, false, false});
    b->m_aResources.push(resource{resource::CLAY, 50, true, false});
    b->m_aResources.push(resource{resource::WOOD, 100, false, false});
    b->m_aResources.push(resource{resource::WATER, 30, false, false});
    b->m_aResources.push(resource{resource::DRINKING_WATER, 30, false, false});
    b->m_aResources.push(resource{resource::NAIL, 5, false, true});
    world.m_aProjects.push(b);

    // A carrier on his way to fetch the clay.
    auto* carrier = hw.spawn(new ent::citizen());
    auto plan = std::make_shared<ai::task>();
    plan->addAction(entrance, 1.0f, b, ai::action::TRANSFER_RESOURCE, false, -1, nullptr, 0.0f);
    plan->m_aActions[0]->m_iResource = resource::CLAY;
    carrier->setTask(plan, false);
    hw.tick(2);
    ASSERT_EQ(b->m_eState, building::CONSTRUCTION) << "the nails are still on their way";

    b->cancelIncoming(resource::NAIL, 5);
    b->m_aResources.erase(b->m_aResources.size() - 1);
    // Forgets earlier new entities, so the loop below finds only what this update creates. update
    // is called directly, and the new entities are merged into the world at the end of the test.
    world.m_aNewEnts.clear();
    b->update();
    ASSERT_EQ(b->m_eState, building::FADE_OUT_SITE);
    EXPECT_TRUE(world.m_aProjects.isEmpty());
    EXPECT_EQ(b->m_flFadeEndTime, static_cast<float>(world.getGameTime() + 5.0));

    chunk_array<ent::building_resource*> piles;
    for (ent::base* e : world.m_aNewEnts)
        if (e->isResourceStack()) piles.push(static_cast<ent::building_resource*>(e));
    ASSERT_EQ(piles.size(), 2);
    ent::building_resource* wood = piles[0];
    ent::building_resource* clay = piles[1];
    EXPECT_EQ(wood->getResourceAmount(resource::WOOD, true, true), 300.0f);
    EXPECT_EQ(wood->m_vPos.x, 20.0f);
    EXPECT_EQ(wood->m_vPos.y, 0.0f);
    EXPECT_EQ(clay->getResourceAmount(resource::CLAY, true, true), 50.0f);
    // The first argument decides whether reserved amounts count: 50 with them, 0 without. Losing
    // the reservation would let someone else take the clay the carrier is coming for.
    EXPECT_EQ(clay->getResourceAmount(resource::CLAY, false, true), 0.0f) << "the reservation moved along";
    EXPECT_EQ(clay->m_vPos.x, 20.0f) << "a site sends every material to its wood stack";
    EXPECT_EQ(clay->m_sTypeName, str("building_resource"));
    for (ent::building_resource* pile : piles) {
        EXPECT_EQ(pile->m_eState, building::APPEAR) << "a pile is never a construction site";
        EXPECT_EQ(pile->m_flFade, 1.0f);
        EXPECT_EQ(pile->m_flStorageCapacity, 50000.0f);
        ASSERT_TRUE(pile->m_pEntrance && pile->m_pCartNode);
        EXPECT_EQ(pile->m_aNodes.size(), 2);
        EXPECT_FLOAT_EQ(pile->m_pCartNode->vPos.x, pile->m_pEntrance->vPos.x + 20.0f);
    }
    EXPECT_TRUE(world.m_aProjects.isEmpty());
    // The plan was made for the demolished site, which is about to vanish, so its action must now
    // name the pile that holds the clay.
    EXPECT_EQ(plan->m_aActions[0]->_pEnt, clay) << "the carrier fetches from the pile";
    world.mergeNewEntities();
}

TEST_F(BuildingLifeCycle, WaterBroughtToAnEmptyingBuildingIsDroppedEveryFrame)
{
    probe* b = site({}, building::ACTIVE);
    b->m_bEmptying = true;
    b->m_aResources.push(resource{resource::WATER, 25, false, false});
    b->m_aResources.push(resource{resource::WATER, 10, true, false});
    hw.tick(1);
    // Of 25 free and 10 reserved, the reserved 10 remain, as they are already promised to someone.
    EXPECT_EQ(b->getResourceAmount(resource::WATER, true, true), 10.0f) << "only free water goes";
}

TEST_F(BuildingLifeCycle, ActivityHalvesWhileAStaffedKindHasNobody)
{
    probe* b = site({}, building::ACTIVE);
    hw.tick(1);
    EXPECT_EQ(b->m_flActivity, 1.0f);
    // Places for workers make this a staffed building. With nobody there activity falls to 0.5,
    // and a manager alone brings it back to 1.
    b->m_iMaxWorkers = 2;
    hw.tick(1);
    EXPECT_EQ(b->m_flActivity, 0.5f);
    auto* boss = hw.spawn(new ent::citizen());
    b->setManager(boss);
    hw.tick(1);
    EXPECT_EQ(b->m_flActivity, 1.0f);
}

TEST_F(BuildingLifeCycle, RemovedStepsRaiseDustByTheirMaterial)
{
    // The reds are 139/256 and 129/256, which a float holds exactly, so they can be compared
    // without a tolerance. Thatch raises no dust, so its colour is not looked at.
    const struct {
        resource::type material;
        int puffs;
        float red;
    } rows[] = {{resource::CLAY, 10, 0.54296875f}, {resource::WOOD, 5, 0.50390625f}, {resource::THATCH, 0, 0.0f}};
    for (const auto& r : rows) {
        buildStage stage;
        stage.m_iResource = r.material;
        stage.m_vWorkPos = vec3(10, 0, 0);
        probe* b = site({buildStep::REMOVING});
        b->m_aParts[0]->m_aBuildSteps[0].m_pStage = &stage;
        b->m_aParts[0]->m_aInstances[0] = 7.0f;
        b->m_aParts[0]->m_matWorld.setTranslation(vec3(100, 0, 0));
        hw.world().m_aNewEnts.clear();
        b->removeBuildStep(0, 0);
        EXPECT_EQ(b->m_aParts[0]->m_aBuildSteps[0].m_iState, buildStep::NOT_BUILT);
        ASSERT_EQ(hw.world().m_aNewEnts.size(), r.puffs);
        for (ent::base* e : hw.world().m_aNewEnts) {
            auto* puff = static_cast<ent::particle_once*>(e);
            EXPECT_EQ(puff->m_aflColor[0], r.red);
            // The part stands at x = 100 and the step's work position adds 10; the height is that
            // of the step's instance, 7. The puffs scatter up to 5 around this point.
            EXPECT_NEAR(puff->m_vPos.x, 110.0f, 5.0f);
            EXPECT_NEAR(puff->m_vPos.y, 7.0f, 5.0f);
            EXPECT_EQ(puff->m_sTypeName, str("particle_once"));
        }
        hw.world().mergeNewEntities();
        // The stage is local to this pass of the loop while the building lives on into the next
        // frame, so the pointer has to be cleared before the stage is gone.
        b->m_aParts[0]->m_aBuildSteps[0].m_pStage = nullptr;
        b->startFadeOut(0.0f);
        // Skips the rest of the fade and has the frame below dispose of the building before the
        // next row.
        b->m_bTrash = true;
        hw.tick(1);
    }
}

} // namespace
