/*
 * Drives the windmill, fulling mill, smeltery and watermill directly in a small test world,
 * without running a town. A test places a mill, hires workers, sets stock, wind, season and frame
 * time by hand, then asks for a plan or calls one step and checks the state it leaves. Plans are
 * only asked for and carried, not carried out, so the tests call the effect of a step themselves.
 * Drawing is checked through renderers that log the calls they get, placement through terrain
 * built from height functions, and saving through records compared and damaged byte by byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assets/animation.h"
#include "assets/model.h"
#include "buildings/building_draw.h"
#include "buildings/building_placement.h"
#include "buildings/production/building_fulling_mill.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_watermill.h"
#include "buildings/production/building_windmill.h"
#include "buildings/production/river_bank.h"
#include "core/geometry.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "tests/support/town_record_fixture.h"
#include "world/terrain/terrain_grid.h"

namespace {

using ent::building;
using ent::building_fulling_mill;
using ent::building_smeltery;
using ent::building_watermill;
using ent::building_windmill;
using ent::resource;

// A time of year in March and one in January.
constexpr double kMillMarch = 3350.0;
constexpr double kMillJanuary = 500.0;

// Reduces a plan to the kinds of its steps in order, so a whole plan can be compared with a list.
// A null plan gives an empty list, which makes a comparison fail instead of crashing.
std::vector<int> millStepKinds(const std::shared_ptr<ai::task>& plan)
{
    std::vector<int> kinds;
    if (plan)
        for (const ai::action* step : plan->m_aActions) kinds.push_back(step->m_iKind);
    return kinds;
}

// False for a null plan as well as for one without the step. A check that a step is absent
// therefore also passes when the worker got no plan at all.
bool millHasStep(const std::shared_ptr<ai::task>& plan, int kind)
{
    for (int k : millStepKinds(plan))
        if (k == kind) return true;
    return false;
}

// Shared by all the mill suites, which are aliases of it or derive from it. Each test gets its own
// room and world, so nothing a test places or queues reaches the next one.
class Mills : public ::testing::Test {
protected:
    void SetUp() override
    {
        // March keeps the water wheels out of winter, and a frame time of 0 lets nothing advance
        // until a test sets one. With the wind at angle 0, a windmill's cap angle is also its
        // angle off the wind, which the tests below rely on.
        world().m_dYearTime = kMillMarch;
        world().m_dFrameTime = 0.0;
        world().m_flWindAngle = 0.0f;
        world().m_vWindDirection = vec3(1.0f, 0.0f, 0.0f);
    }
    uiMapView& world() { return room.hw.world(); }
    template <class Kind>
    Kind* place(const char* kind, const vec3& at = vec3())
    {
        return placeKind<Kind>(room.hw, kind, at);
    }
    // Each call hires one more citizen, so asking twice gives a mill two workers. The worker is
    // marked as at work by hand, since nobody walks there in these tests.
    ent::citizen* worker(building& b)
    {
        ent::citizen* c = hireWorker(room.hw, b);
        c->m_bAtWork = true;
        return c;
    }
    // The worker carries the plan as its own.
    std::shared_ptr<ai::task> give(ent::citizen* c, std::shared_ptr<ai::task> plan)
    {
        c->m_pTask = plan;
        return plan;
    }
    // Counts the requests in the queue that carry a windmill update and leaves them there. The
    // queue may already hold some from the placing, so tests compare the count before and after a
    // step.
    int windmillRequests()
    {
        int n = 0;
        for (const NavRequest& r : room.hw.world().m_qNavRequests) n += r.m_pWindmillUpdate ? 1 : 0;
        return n;
    }

    townRecordRoom room;
};

// ---- Windmill -----------------------------------------------------------------

using Windmill = Mills;

// Each row gives a fresh mill its wheat, sails and cap angle and compares the whole plan. The rows
// fix the priorities: at 8 degrees off the wind the mill grinds, at 12 it turns first although
// wheat is waiting, and at 40 without sails it sets the sails and does not turn.
TEST_F(Windmill, PlansTurnSailsAndGrindingInThatOrder)
{
    const struct {
        const char* name;
        float wheat;
        bool sailsSet;
        float capAngle;
        std::vector<int> kinds;
    } rows[] = {
        {"wheat, no sails: set them",
         100,
         false,
         0,
         {ai::action::WALK_AND_WAIT, ai::action::TOGGLE_WINDMILL, ai::action::WALK_AND_WAIT}},
        {"sails, no wheat: take them in",
         0,
         true,
         0,
         {ai::action::WALK_AND_WAIT, ai::action::TOGGLE_WINDMILL, ai::action::WALK_AND_WAIT}},
        {"sails and wheat: grind", 100, true, 8, {ai::action::GRIND_GRAIN}},
        {"12 degrees off: turn first", 100, true, 12, {ai::action::WINDMILL_SOUND, ai::action::TURN_WINDMILL}},
        {"off the wind without sails: no turn",
         100,
         false,
         40,
         {ai::action::WALK_AND_WAIT, ai::action::TOGGLE_WINDMILL, ai::action::WALK_AND_WAIT}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* mill = place<building_windmill>("building_windmill");
        if (row.wheat > 0.0f) mill->addResource(resource::WHEAT, row.wheat);
        mill->m_bSailsSet = row.sailsSet;
        mill->m_flCapAngle = row.capAngle;
        const std::shared_ptr<ai::task> plan = mill->getNextTask(worker(*mill));
        EXPECT_EQ(millStepKinds(plan), row.kinds);
        // The last step tells which kind of plan the row expects. Handing out a turn already marks
        // the mill as turning and notes the start angle, so a second worker asking before the
        // first has moved must not get another turn.
        if (row.kinds.back() == ai::action::TURN_WINDMILL) {
            EXPECT_EQ(plan->m_iType, ai::PLAN_TURN_WINDMILL);
            EXPECT_TRUE(mill->m_bTurning);
            EXPECT_FLOAT_EQ(mill->m_flTurnStartAngle, row.capAngle);
            EXPECT_FALSE(millHasStep(mill->getNextTask(worker(*mill)), ai::action::TURN_WINDMILL))
                << "one turn at a time";
        }
        // Only the sail plans have three steps. The pending flag keeps a second worker from
        // undoing the first one's toggle; toggleRunning() stands in for the step itself, flipping
        // the sails and clearing the flag.
        if (row.kinds.size() == 3) {
            EXPECT_TRUE(mill->m_bSailTogglePending);
            EXPECT_FALSE(millHasStep(mill->getNextTask(worker(*mill)), ai::action::TOGGLE_WINDMILL)) << "one at a time";
            mill->toggleRunning();
            EXPECT_EQ(mill->m_bSailsSet, !row.sailsSet);
            EXPECT_FALSE(mill->m_bSailTogglePending);
        }
    }
}

// A plan sets a flag on the mill when it is handed out, and the flag must not outlive the plan.
// give() makes the worker carry it, so update() leaves the flag alone; once the worker's task is
// reset, the next update() clears it. Otherwise one interrupted worker would block the sails or
// the turn for good.
TEST_F(Windmill, ASailOrTurnPlanDroppedBeforeItsStepLetsTheMillPlanAgain)
{
    auto* mill = place<building_windmill>("building_windmill");
    mill->addResource(resource::WHEAT, 100.0f);
    ent::citizen* c = worker(*mill);
    give(c, mill->getNextTask(c));
    ASSERT_TRUE(mill->m_bSailTogglePending);
    mill->update();
    EXPECT_TRUE(mill->m_bSailTogglePending) << "still carried";
    c->m_pTask.reset();
    mill->update();
    EXPECT_FALSE(mill->m_bSailTogglePending);
    EXPECT_TRUE(millHasStep(mill->getNextTask(c), ai::action::TOGGLE_WINDMILL));

    // The check above asked for a sail plan again, which left the toggle pending. Clearing that,
    // setting the sails and standing 30 degrees off the wind makes a turn the next plan.
    mill->m_bSailsSet = true;
    mill->m_bSailTogglePending = false;
    mill->m_flCapAngle = 30.0f;
    give(c, mill->getNextTask(c));
    ASSERT_TRUE(mill->m_bTurning);
    c->m_pTask.reset();
    mill->update();
    EXPECT_FALSE(mill->m_bTurning);
}

// The wind is 35 degrees away and a frame turns the body by at most 10, so four calls leave the
// cap at 10, 20, 30 and 35. Only the fourth returns true. The last one is a shorter step, so the
// body stops on the wind and does not swing past it.
TEST_F(Windmill, TheTurnIsCappedPerFrameCarriesTheWorkerAndEndsWithTheRequest)
{
    auto* mill = place<building_windmill>("building_windmill", vec3(500, 0, 0));
    mill->m_bSailsSet = true;
    mill->m_flCapAngle = 0.0f;
    world().m_flWindAngle = 35.0f;
    ent::citizen* c = worker(*mill);
    give(c, mill->getNextTask(c));
    c->m_vPos = vec3(600, 0, 0);
    world().m_dFrameTime = 2.5; // game speed 12: 25 degrees would be due
    const int before = windmillRequests();
    EXPECT_FALSE(mill->turnToWindStep(c));
    EXPECT_FLOAT_EQ(mill->m_flCapAngle, 10.0f) << "at most 10 degrees a frame";
    // The worker stands 100 from the mill's centre and is carried round it with the body. After 10
    // degrees that puts him at about x = 598.5 and z = -17.4: a positive turn moves him from +x
    // towards -z.
    const float r = 100.0f;
    EXPECT_NEAR(c->m_vPos.x, 500.0f + r * std::cos(10.0f * 3.14159265f / 180.0f), 0.01f);
    EXPECT_NEAR(c->m_vPos.z, -r * std::sin(10.0f * 3.14159265f / 180.0f), 0.01f);
    EXPECT_FALSE(mill->turnToWindStep(c));
    EXPECT_FALSE(mill->turnToWindStep(c));
    // No request is queued while the body is still moving; the one at the end covers the whole
    // turn. It names the cart and stairs nodes, turns about the mill's own position and lists as
    // many nodes as the mill has.
    EXPECT_EQ(windmillRequests(), before);
    EXPECT_TRUE(mill->turnToWindStep(c)) << "within 5 of the wind";
    EXPECT_FLOAT_EQ(mill->m_flCapAngle, 35.0f) << "never past the wind";
    EXPECT_FALSE(mill->m_bTurning);
    ASSERT_EQ(windmillRequests(), before + 1);
    const windmillUpdateRequest& turn = *world().m_qNavRequests.back().m_pWindmillUpdate;
    EXPECT_EQ(turn.m_pNodeA, mill->m_pCartNode);
    EXPECT_EQ(turn.m_pNodeB, mill->m_pStairsNode);
    EXPECT_NEAR(turn.m_vPivot.x, 500.0f, 1e-3f);
    EXPECT_EQ(turn.m_aNodes.size(), mill->m_aNodes.size());
}

// A batch is at most 30 wheat. At wing speed 45 and a frame of 1 the progress grows by about
// 0.0045 a call, so a full batch takes 222 calls that return false before the one that finishes
// it. The remaining 15 are half a batch and finish at half progress, after 111. Progress goes back
// to 0 for the next batch.
TEST_F(Windmill, FortyFiveWheatGrindAsThirtyThenFifteenFlourOutEqualsWheatIn)
{
    auto* mill = place<building_windmill>("building_windmill");
    mill->addResource(resource::WHEAT, 45.0f);
    mill->m_bSailsSet = true;
    mill->m_flWingSpeed = 45.0f;
    world().m_dFrameTime = 1.0;
    int frames = 0;
    while (!mill->grindStep()) ++frames;
    EXPECT_NEAR(mill->getResourceAmount(resource::FLOUR, true, true), 30.0f, 1e-3f);
    EXPECT_NEAR(mill->grain(), 15.0f, 1e-3f);
    EXPECT_NEAR(frames, 222, 1);
    frames = 0;
    while (!mill->grindStep()) ++frames;
    EXPECT_NEAR(mill->getResourceAmount(resource::FLOUR, true, true), 45.0f, 1e-3f);
    EXPECT_FLOAT_EQ(mill->grain(), 0.0f);
    EXPECT_NEAR(frames, 111, 1) << "the smaller batch ends at half progress";
    EXPECT_FLOAT_EQ(mill->m_flBatchProgress, 0.0f);

    // There is fresh wheat, but 20 degrees is too far off the wind. A true result therefore means
    // that the worker's step is over, not that flour was made.
    mill->m_flCapAngle = 20.0f;
    mill->addResource(resource::WHEAT, 30.0f);
    EXPECT_TRUE(mill->grindStep()) << "off the wind the grinding ends for a turn";
}

// The target speed follows the cosine of the angle off the wind, cut off at zero: full at 0
// degrees, half at 60, nothing at 180. The sails are taken in while the mill still stands at 60
// degrees, so the final zero comes from the sails and not from the facing.
TEST_F(Windmill, WingsFollowWindFacingAndSails)
{
    auto* mill = place<building_windmill>("building_windmill");
    mill->m_bSailsSet = true;
    const float full = mill->targetWingSpeed();
    EXPECT_GT(full, 0.0f);
    mill->m_flCapAngle = 180.0f;
    EXPECT_FLOAT_EQ(mill->targetWingSpeed(), 0.0f) << "facing away";
    mill->m_flCapAngle = 60.0f;
    EXPECT_NEAR(mill->targetWingSpeed(), full * 0.5f, 1e-3f);
    mill->m_bSailsSet = false;
    EXPECT_FLOAT_EQ(mill->targetWingSpeed(), 0.0f) << "no sails";
}

TEST_F(Windmill, TheLoopIsHeardOnlyWhileActiveAndStopsWhenDemolished)
{
    recordingAudio audio;
    // The recorder takes the place of the world's sound for as long as this object lives. It is
    // declared after the recorder, so it is destroyed first and the world is not left pointing at
    // a dead object.
    scopedSeam<audioSeam> useAudio(world().m_seams, audio);
    auto* mill = place<building_windmill>("building_windmill");
    mill->m_flWingSpeed = 15.0f;
    world().m_dFrameTime = 0.0;
    world().m_bPaused = true;
    mill->update();
    world().m_bPaused = false;
    world().m_dFrameTime = 0.01;
    mill->update();
    // Both updates share one loop: a pause sets its level to 0 and does not stop or restart it.
    // Wing speed 15 gives a level near 0.5, with a tolerance because the second update also moves
    // the wings for 0.01 time units. Only leaving the active state stops the loop.
    ASSERT_EQ(audio.m_aLoops.size(), 1u);
    EXPECT_EQ(audio.m_aLoops[0].m_sFile, "sounds/windmill_loop.wav");
    EXPECT_FLOAT_EQ(audio.m_aLoops[0].m_flRange, 700.0f);
    ASSERT_EQ(audio.m_aLoopLevels.size(), 2u);
    EXPECT_FLOAT_EQ(audio.m_aLoopLevels[0], 0.0f) << "paused";
    EXPECT_NEAR(audio.m_aLoopLevels[1], 0.5f, 0.01f);
    mill->m_eState = building::FADE_OUT;
    mill->update();
    EXPECT_EQ(audio.m_iLoopsStopped, 1);
}

// Finishing the construction appends the ring of nodes around the mill, 90 from its centre, to the
// end of the node list. The place of the ring is found by counting back from that end, so nothing
// may be appended after it.
TEST_F(Windmill, TheRingComesLastIsLinkedAtOnceAndGoesFirstAtDemolition)
{
    auto* mill = place<building_windmill>("building_windmill", vec3(300, 0, 300));
    const int before = world().m_aTallStructures.size();
    const int requests = windmillRequests();
    mill->onConstructionFinished();
    EXPECT_EQ(world().m_aTallStructures.size(), before + 1);
    EXPECT_FLOAT_EQ(world().m_aTallStructures.last().y, 160.0f);
    ASSERT_GE(mill->m_aNodes.size(), building_windmill::RING_NODES);
    const NavNode* firstRing = mill->m_aNodes[mill->m_aNodes.size() - building_windmill::RING_NODES];
    EXPECT_NEAR(std::hypot(firstRing->vPos.x - 300.0f, firstRing->vPos.z - 300.0f), 90.0f, 0.01f);
    // The turning walls are a part of all the walls, and the rest are exactly the ring's, one for
    // each ring node. Listing a ring wall as turning would swing the fixed path round with the
    // body.
    EXPECT_EQ(mill->m_aWalls.size(), mill->m_aTurningWalls.size() + building_windmill::RING_NODES)
        << "the ring walls do not turn";
    // This request uses the same route as a finished turn but carries a default matrix, so it
    // links the nodes without moving them. Without it the cart node would have no link to the ring
    // until the first turn.
    ASSERT_EQ(windmillRequests(), requests + 1) << "the cart node is linked to the ring at once";
    EXPECT_EQ(world().m_qNavRequests.back().m_pWindmillUpdate->m_mRotation, mat4());

    const int nodes = mill->m_aNodes.size();
    // Demolition takes at least the ring's nodes away at once and empties the turning wall list.
    // That list holds pointers, and a save made while the mill fades would follow them.
    mill->startDemolish();
    EXPECT_TRUE(mill->m_aTurningWalls.isEmpty()) << "no freed wall is saved during demolition";
    EXPECT_LE(mill->m_aNodes.size(), nodes - building_windmill::RING_NODES);
}

// The count is taken after placing and saving, so the one extra entry can only come from the load.
// The world's list of tall structures has to be filled again by the loaded mill itself.
TEST_F(Windmill, ALoadedActiveMillIsATallStructureAgain)
{
    auto* mill = place<building_windmill>("building_windmill", vec3(-300, 0, 0));
    const std::vector<char> bytes = room.save(*mill);
    const int before = world().m_aTallStructures.size();
    room.load<building_windmill>(bytes);
    EXPECT_EQ(world().m_aTallStructures.size(), before + 1);
}

// What the mill asks the renderer for: model names with their opacity and
// snow.
class millDrawings : public buildingRenderer {
public:
    // Creating the recorder makes it the renderer for buildings, and destroying it sets the
    // renderer to null, not to an earlier one. Only one should therefore live at a time, and it
    // has to be in scope before anything is drawn.
    millDrawings() { setBuildingRenderer(this); }
    ~millDrawings() override { setBuildingRenderer(nullptr); }
    // The call brings a model index, which is turned back into a name because the expected lists
    // are written by name. An index without a model is logged as "?". Opacity comes before snow,
    // both rounded to two decimals.
    void drawModel(int model, const mat4&, const chunk_array<float>&, int, float alpha, float snow) override
    {
        const ::model* m = gpMap->getModel(model);
        char text[128];
        std::snprintf(text, sizeof text, "%s %.2f %.2f", m ? m->m_sName.c_str() : "?", alpha, snow);
        log.push_back(text);
    }
    // Empties the log while returning it, so each check sees only the drawing done since the last
    // one.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

TEST_F(Windmill, WingsAreSharpWithSailsWhileSetAndBlurredOnlyWhileNotSharp)
{
    // Models with nothing but a name are enough here, because the recorder looks up the name and
    // draws nothing.
    for (const char* name : {"windmill02_wings.tst", "windmill02_wings_more.tst", "windmill02_wings_blurred.tst"})
        world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    auto* mill = place<building_windmill>("building_windmill");
    millDrawings drawn;
    world().m_bDrawBuildings = false; // the framework's parts are not asked about
    const mat4 none;
    mill->m_flWingSnow = 0.5f;
    mill->draw(none, none);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{"windmill02_wings.tst 1.00 0.50"}));
    mill->drawWindmillExtras(none, none);
    EXPECT_TRUE(drawn.take().empty()) << "wholly sharp: no blurred wings";

    // The sharp and the blurred wings fade into each other: sharpness 0.25 draws the sharp ones at
    // 0.25 and the blurred ones at 0.75. Set sails add the second sharp model at the same opacity.
    // The blurred wings have a draw call of their own, so each pass is taken from the log
    // separately.
    mill->m_bSailsSet = true;
    mill->m_flWingSharpness = 0.25f;
    mill->draw(none, none);
    EXPECT_EQ(drawn.take(),
              (std::vector<std::string>{"windmill02_wings.tst 0.25 0.50", "windmill02_wings_more.tst 0.25 0.50"}));
    mill->drawWindmillExtras(none, none);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{"windmill02_wings_blurred.tst 0.75 1.00"}));

    mill->m_eState = building::PLACING;
    mill->draw(none, none);
    EXPECT_EQ(drawn.take(),
              (std::vector<std::string>{"windmill02_wings.tst 0.25 0.00", "windmill02_wings_more.tst 0.25 0.00"}))
        << "a ghost's wings are free of snow";
    mill->m_eState = building::ACTIVE;
}

// What the animated and foam passes ask of the renderer, in order.
class millPassDrawings : public buildingRenderer {
public:
    // Registers itself like the recorder above, with the same limit of one at a time. Besides
    // models it logs changes of state, so a test can tell what was drawn between switching
    // something off and on again.
    millPassDrawings() { setBuildingRenderer(this); }
    ~millPassDrawings() override { setBuildingRenderer(nullptr); }
    void setMirrored(bool on) override { log.push_back(on ? "mirrored" : "unmirrored"); }
    void setWaterFog(bool on) override { log.push_back(on ? "fog on" : "fog off"); }
    void drawModel(int model, const mat4&, const chunk_array<float>&, int, float, float) override
    {
        const ::model* m = gpMap->getModel(model);
        log.push_back(m ? m->m_sName.c_str() : "?");
    }
    // Copies the first bone matrix, so the pose can be checked after the caller's array has
    // changed. It reads that bone without looking at the count, so a skinned draw must bring at
    // least one.
    void drawSkinned(int model, const mat4&, const mat4* bones, int count) override
    {
        log.push_back("skinned " + std::to_string(model) + " with " + std::to_string(count) + " bones");
        firstBone = bones[0];
    }
    // Keeps the matrix of the latest foam drawn. take() clears the log alone, so this matrix and
    // the first bone stay until the next such draw.
    void drawFoam(int model, const mat4&, const mat4&, const mat4& world, float alpha) override
    {
        char text[96];
        std::snprintf(text, sizeof text, "foam %d %.2f", model, alpha);
        log.push_back(text);
        foamAt = world;
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
    mat4 firstBone;
    mat4 foamAt;
};

// ---- Fulling mill -------------------------------------------------------------

using FullingMill = Mills;

// A new mill with plenty of wool is asked in January and in March, so the season alone decides. In
// March the plan takes out 25 wool, written as a negative amount, puts in 10 broadcloth after a
// wait of about 222 and ends by stopping the wheel.
TEST_F(FullingMill, FullsOutsideWinterOnlyAndSetsTheBrakeAtTheEnd)
{
    for (const double time : {kMillJanuary, kMillMarch}) {
        SCOPED_TRACE(time);
        world().m_dYearTime = time;
        auto* mill = place<building_fulling_mill>("building_fulling_mill");
        mill->addResource(resource::WOOL, 100.0f);
        const std::shared_ptr<ai::task> plan = mill->getNextTask(worker(*mill));
        const bool fulls = millHasStep(plan, ai::action::STOP_FULLING_WHEEL);
        EXPECT_EQ(fulls, time == kMillMarch);
        if (!fulls) continue;
        EXPECT_EQ(millStepKinds(plan), (std::vector<int>{ai::action::TRANSFER_RESOURCE, ai::action::TRANSFER_RESOURCE,
                                                         ai::action::STOP_FULLING_WHEEL}));
        EXPECT_FLOAT_EQ(plan->m_aActions[0]->m_flAmount, -25.0f);
        EXPECT_EQ(plan->m_aActions[1]->m_iResource, resource::BROADCLOTH);
        EXPECT_FLOAT_EQ(plan->m_aActions[1]->m_flAmount, 10.0f);
        EXPECT_NEAR(plan->m_aActions[1]->m_flWait, 222.2222f, 1e-3f);
        // The wheel is already running with the brake off although no step has been carried out:
        // getNextTask() starts it while it makes the plan. Asking for a plan therefore changes the
        // mill.
        EXPECT_TRUE(mill->m_bWheelRunning);
        EXPECT_FALSE(mill->m_bBrake);
    }
}

// The wheel turns 20 degrees a time unit, so five updates bring it to 100. The brake lets it
// finish the turn: thirteen more updates reach 360, where it stops and the angle is set to 0. The
// worker has to carry the plan meanwhile, since a plan that is dropped sets the brake by itself.
TEST_F(FullingMill, TheBrakeStopsTheWheelAtTheEndOfItsTurnAndADroppedStepBrakes)
{
    auto* mill = place<building_fulling_mill>("building_fulling_mill");
    mill->addResource(resource::WOOL, 100.0f);
    ent::citizen* c = worker(*mill);
    give(c, mill->getNextTask(c));
    world().m_dFrameTime = 1.0;
    for (int i = 0; i < 5; ++i) mill->update();
    EXPECT_NEAR(mill->m_flWheelAngle, 100.0f, 1e-3f);
    mill->stopFullingWheel();
    mill->update();
    EXPECT_TRUE(mill->m_bWheelRunning) << "turns on to the end of its turn";
    // The limit of 20 is well above the updates still needed, so a wheel that does not stop fails
    // the check below instead of hanging the test.
    for (int i = 0; i < 20 && mill->m_bWheelRunning; ++i) mill->update();
    EXPECT_FALSE(mill->m_bWheelRunning);
    EXPECT_FLOAT_EQ(mill->m_flWheelAngle, 0.0f);

    give(c, mill->getNextTask(c));
    ASSERT_FALSE(mill->m_bBrake);
    c->m_pTask.reset();
    mill->update();
    EXPECT_TRUE(mill->m_bBrake) << "a step dropped before its end brakes the wheel";
}

// One step goes from 60 to 80 degrees and never lands on the cam at 70, so the mill has to notice
// that the cam lay between the old and the new angle. An exact comparison would miss the lift on
// long frames. animate() is called directly, which keeps the brake check of update() out of it.
TEST_F(FullingMill, AHammerLiftsWhenItsCamPassesWhateverTheStep)
{
    auto* mill = place<building_fulling_mill>("building_fulling_mill");
    mill->m_bWheelRunning = true;
    mill->m_bBrake = false;
    mill->m_flWheelAngle = 60.0f;
    world().m_dFrameTime = 1.0; // 20 degrees: from 60 past hammer 0's cam at 70 to 80
    mill->animate(1.0f);
    EXPECT_GT(mill->m_aflHammerAngles[0], 0.0f);
    EXPECT_FLOAT_EQ(mill->m_aflHammerAngles[1], 0.0f);
    float highest = 0.0f;
    int frames = 0;
    // The first lift happened before this loop, so neither the highest angle nor the frame count
    // includes it. The loop ends when the hammer is back at 0, or after 20 frames if it hangs.
    while (mill->m_aflHammerAngles[0] > 0.0f && frames < 20) {
        mill->animate(1.0f);
        highest = std::max(highest, mill->m_aflHammerAngles[0]);
        ++frames;
    }
    EXPECT_GE(highest, 25.0f) << "lifted to its top";
    EXPECT_EQ(frames, 7) << "up past its top in five frames, turned in one, dropped in one";
}

// The order of calls matters as much as the models. The fog is switched off just for the interior
// and back on after it, and mirroring encloses both; a state left switched would carry over to
// whatever is drawn next. The stencil belongs to the water mask pass alone, and a site under
// construction draws none.
TEST_F(FullingMill, TheInteriorDrawsWithoutTheFogAndTheStencilOnlyInTheWaterMask)
{
    for (const char* name : {"building_fulling_mill_stencil.tst", "building_fulling_mill_interior.tst"})
        world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    auto* mill = place<building_fulling_mill>("building_fulling_mill");
    world().m_bDrawBuildings = false; // the framework's parts are not asked about
    millPassDrawings drawn;
    const mat4 none;
    const std::vector<std::string> inside = {"fog off", "building_fulling_mill_interior.tst", "fog on"};
    mill->draw(none, none);
    EXPECT_EQ(drawn.take(), inside);
    mill->drawWaterMask(none, none);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{"building_fulling_mill_stencil.tst"}));
    mill->m_bMirrored = true;
    mill->draw(none, none);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{"mirrored", "fog off", "building_fulling_mill_interior.tst",
                                                      "fog on", "unmirrored"}));
    mill->m_bMirrored = false;
    mill->m_eState = building::CONSTRUCTION;
    mill->drawWaterMask(none, none);
    EXPECT_TRUE(drawn.take().empty()) << "a site keeps the river's surface";
    mill->m_eState = building::ACTIVE;
}

// A batch needs 25 wool, as the plan above shows. With none in stock the text says there is no
// wool; 20 is some but still short of a batch, so it gets the other text.
TEST_F(FullingMill, StatusTextsTellWhatWoolIsMissing)
{
    auto* mill = place<building_fulling_mill>("building_fulling_mill");
    worker(*mill);
    EXPECT_EQ(mill->getStatusText(), wstr(u"No wool for broadcloth production"));
    mill->addResource(resource::WOOL, 20.0f);
    EXPECT_EQ(mill->getStatusText(), wstr(u"Not enough wool to start production"));
}

// ---- Smeltery -----------------------------------------------------------------

using Smeltery = Mills;

// The furnace burns one ore and one charcoal a time unit and gains a fifth of an iron. The 100
// charcoal run out after 100 of the 120 calls, leaving 20 iron and 150 ore, and the other calls
// change nothing. These fields are the furnace's charge, apart from the stock that addResource()
// fills.
TEST_F(Smeltery, TheFurnaceBurnsOneOfEachAUnitIntoAFifthOfIron)
{
    auto* s = place<building_smeltery>("building_smeltery");
    worker(*s);
    s->m_flIronOre = 250.0f;
    s->m_flCharcoal = 100.0f;
    for (int i = 0; i < 120; ++i) s->smelt(1.0f);
    EXPECT_NEAR(s->m_flIron, 20.0f, 1e-3f);
    EXPECT_NEAR(s->m_flIronOre, 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(s->m_flCharcoal, 0.0f);
    EXPECT_FALSE(s->m_bWorking);

    // Charcoal is put back so that the charge is complete again and only the season can stop the
    // furnace. March then returns before the workers are cleared, which leaves the missing worker
    // as the only reason in the second check.
    s->m_flCharcoal = 100.0f;
    world().m_dYearTime = kMillJanuary;
    s->smelt(1.0f);
    EXPECT_FALSE(s->m_bWorking) << "not in winter";
    world().m_dYearTime = kMillMarch;
    s->m_aWorkers.clear();
    s->smelt(1.0f);
    EXPECT_FALSE(s->m_bWorking) << "not without a worker";
}

TEST_F(Smeltery, LoadsAlternatelyUnderTheIronLimit)
{
    // The furnace takes what it has less of, and ore when both are level. In the last row the 100
    // and 100 already loaded will give 20 iron, which with 990 in stock makes 1010, so loading
    // stops before the iron exists.
    const struct {
        const char* name;
        float ore, charcoal, ironInStock;
        int kind; // 0: no loading
    } rows[] = {
        {"level: ore first", 0, 0, 0, ai::action::LOAD_IRON_ORE},
        {"more ore: charcoal", 100, 0, 0, ai::action::LOAD_CHARCOAL},
        {"a full charge", 1000, 1000, 0, 0},
        {"iron would pass its limit", 100, 100, 990, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* s = place<building_smeltery>("building_smeltery");
        // There is plenty of both in stock, so a row that expects no loading cannot pass merely
        // because nothing is there to load.
        s->addResource(resource::IRON_ORE, 500.0f);
        s->addResource(resource::CHARCOAL, 500.0f);
        if (row.ironInStock > 0.0f) s->addResource(resource::IRON, row.ironInStock);
        s->m_flIronOre = row.ore;
        s->m_flCharcoal = row.charcoal;
        const std::shared_ptr<ai::task> plan = s->getNextTask(worker(*s));
        // For a row without loading, this line checks that ore is not loaded and the next check
        // does the same for charcoal. Both are needed, since each looks for a single kind.
        EXPECT_EQ(millHasStep(plan, row.kind ? row.kind : ai::action::LOAD_IRON_ORE), row.kind != 0);
        if (row.kind == 0) {
            EXPECT_FALSE(millHasStep(plan, ai::action::LOAD_CHARCOAL));
        }
    }
}

// A worker takes iron out in portions of 100. While the first one carries such a plan, its 100 are
// held, so of 150 only 50 are free and a second worker gets no take-out. This keeps two workers
// from being promised the same iron.
TEST_F(Smeltery, ATakeOutHoldsItsIronAndIronSmeltedMeanwhileStays)
{
    auto* s = place<building_smeltery>("building_smeltery");
    s->m_flIron = 150.0f;
    s->addResource(resource::IRON_ORE, 50.0f); // more can still be smelted
    ent::citizen* first = worker(*s);
    ent::citizen* second = worker(*s);
    const std::shared_ptr<ai::task> plan = give(first, s->getNextTask(first));
    ASSERT_EQ(millStepKinds(plan), (std::vector<int>{ai::action::TAKE_OUT_IRON, ai::action::TRANSFER_RESOURCE}));
    EXPECT_FLOAT_EQ(plan->m_aActions[1]->m_flAmount, 100.0f);
    EXPECT_FLOAT_EQ(s->freeIron(), 50.0f);
    EXPECT_FALSE(millHasStep(s->getNextTask(second), ai::action::TAKE_OUT_IRON)) << "50 left: not a portion";
    // Iron smelted after the plan was made stays in the furnace: 170 less the planned 100 leaves
    // 70. Emptying the furnace completely would lose 20, because the plan's second step moves just
    // 100.
    s->m_flIron += 20.0f; // smelted while the worker walks
    s->takeOutIron();
    EXPECT_FLOAT_EQ(s->m_flIron, 70.0f);

    // With nothing left to smelt, the rest comes out as it is.
    first->m_pTask.reset();
    // A negative amount takes the ore back out of stock. With no more iron to come, waiting for a
    // full portion would leave the last 70 in the furnace forever, so a smaller take-out is
    // allowed.
    s->addResource(resource::IRON_ORE, -50.0f);
    const std::shared_ptr<ai::task> rest = s->getNextTask(second);
    ASSERT_TRUE(millHasStep(rest, ai::action::TAKE_OUT_IRON));
    EXPECT_FLOAT_EQ(rest->m_aActions[1]->m_flAmount, 70.0f);
}

TEST_F(Smeltery, TheDamClaimsItsGroundWhicheverWayTheWorksFaces)
{
    // Mirroring reverses the winding of a polygon, so the outlines have to be put back into
    // clockwise order. Both sides are tried at three angles, one of them not a right angle, to
    // catch a mistake that shows in only some directions.
    for (const bool mirrored : {false, true})
        for (const float angle : {0.0f, 90.0f, 200.0f}) {
            SCOPED_TRACE(std::string(mirrored ? "mirrored, " : "") + std::to_string(angle));
            auto* s = place<building_smeltery>("building_smeltery", vec3(300, 0, 300));
            s->m_bMirrored = mirrored;
            s->setRotation(angle);
            s->m_iDamSegments = 2;
            const chunk_array<chunk_array<vec3>> ground = s->getGroundOutlines();
            for (const chunk_array<vec3>& outline : ground) EXPECT_TRUE(isPolygonClockwise(outline));
            // The middle of the two segments' dam, between its two long sides.
            const vec3 dam = s->m_matWorld.transformPoint(vec3(60.0f + building_smeltery::DAM_SEGMENT, 0, -22.5f));
            EXPECT_TRUE(pointInAnyPolygon(dam, ground));
        }
}

// The texts have an order. Missing ore is named before missing charcoal, and winter comes before
// both: charcoal is still missing in the last check, yet the season is what the player is told.
TEST_F(Smeltery, StatusTextsNameWinterOreAndCharcoal)
{
    auto* s = place<building_smeltery>("building_smeltery");
    worker(*s);
    EXPECT_EQ(s->getStatusText(), wstr(u"Not enough iron ore"));
    s->addResource(resource::IRON_ORE, 100.0f);
    EXPECT_EQ(s->getStatusText(), wstr(u"Not enough charcoal"));
    world().m_dYearTime = kMillJanuary;
    EXPECT_EQ(s->getStatusText(), wstr(u"Can't work in winter"));
}

// A bellows of one bone that swings a quarter turn about x by the middle of
// its animation.
void giveTheWorldABellows(uiMapView& w)
{
    // The first frame has a default key at time 0 and the second a 90 degree turn at 0.5. This has
    // to run before the smeltery is placed, because the test finds the building's animation
    // already set right after placing.
    auto* swing = new animation;
    swing->m_sName = str("building_smeltery_bellows.anim");
    animationFrame rest;
    rest.m_aKeys.push(boneKey{});
    animationFrame pressed;
    boneKey key;
    key.m_mRotation.setRotation(90.0f, 0.0f, 0.0f);
    pressed.m_aKeys.push(key);
    pressed.m_flTime = 0.5f;
    swing->addFrame(rest);
    swing->addFrame(pressed);
    w.m_aAnimSets.push(swing);
    w.m_assets.m_aModels.push(new model(0, 0, 0, str(""), str("building_smeltery_bellows.tst")));
    chunk_array<chunk_array<vec3>>& skeletons = w.m_assets.m_aSkeletonBones;
    while (skeletons.size() <= kSkeletonSmelteryBellows) skeletons.push(chunk_array<vec3>());
    // The list was grown until this index exists, with empty skeletons in the places before it.
    // One bone here gives the smeltery one bellows point.
    skeletons[kSkeletonSmelteryBellows].push(vec3(0.0f, 10.0f, 0.0f));
}

TEST_F(Smeltery, TheBellowsArePosedOnlyWhenSeenNearAndDrawnWithoutTheWaterFog)
{
    giveTheWorldABellows(world());
    auto* s = place<building_smeltery>("building_smeltery");
    ASSERT_NE(s->m_pBellowsAnim, nullptr);
    EXPECT_EQ(s->m_pBellowsAnim->m_iSkeleton, kSkeletonSmelteryBellows);
    ASSERT_EQ(s->m_aBellowsPoints.size(), 1);
    // At half a turn of the wheel the made-up bone stands at its full 90 degrees, so a posed bone
    // differs clearly from the default matrix. The frame time is 0, so update() does not turn the
    // wheel away from there.
    s->m_flWheelAngle = 180.0f; // the middle of the animation
    const struct {
        const char* name;
        bool visible;
        float distance;
        bool posed;
    } rows[] = {
        {"far", true, 2000.0f, false},
        {"near but hidden", false, 1000.0f, false},
        {"seen near", true, 1000.0f, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The bone is reset before each row; otherwise a pose from an earlier row could pass for a
        // new one. Posing needs both conditions: at 1000 a visible smeltery is posed and a hidden
        // one is not, and at 2000 being visible does not help.
        s->m_aBellowsBones[0] = mat4();
        s->m_bVisible = row.visible;
        s->m_flCameraDistance = row.distance;
        s->update();
        EXPECT_NE(s->m_aBellowsBones[0] == mat4(), row.posed);
    }

    const int bellows = world().m_assets.getModelIndex(str("building_smeltery_bellows.tst"));
    // The draw call passes 32 bones although the made-up skeleton has only one, so the whole bone
    // array goes to the renderer.
    const std::string skinned = "skinned " + std::to_string(bellows) + " with 32 bones";
    millPassDrawings drawn;
    const mat4 none;
    s->drawAnimated(none, none);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{"fog off", skinned, "fog on"}));
    EXPECT_FALSE(drawn.firstBone == mat4()) << "the pose is what is drawn";
    s->m_bMirrored = true;
    s->drawAnimated(none, none);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{"mirrored", "fog off", skinned, "fog on", "unmirrored"}));
    s->m_eState = building::CONSTRUCTION;
    s->m_bVisible = false;
    s->drawAnimated(none, none);
    EXPECT_TRUE(drawn.take().empty()) << "a site has no bellows";
    s->m_eState = building::ACTIVE;
}

// Dam segment k stands once build step 2k of the works does, and only where
// the river carries it.
TEST_F(Smeltery, TheSitesDamRisesWithTheBuildStepsAsFarAsTheRiverCarriesIt)
{
    world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), str("building_smeltery_dam.tst")));
    auto* s = place<building_smeltery>("building_smeltery");
    s->m_eState = building::CONSTRUCTION;
    // Nine steps, numbered 0 to 8, would be enough for four segments, at steps 2, 4, 6 and 8. The
    // river carries three, so the last check can tell the two limits apart.
    s->m_iDamSegments = 3;
    // A reference into the building's main part, so changing a step here changes what the next
    // draw sees.
    chunk_array<buildStep>& steps = s->m_aParts[building_smeltery::PART_MAIN]->m_aBuildSteps;
    steps.clear();
    for (int i = 0; i < 9; ++i) steps.push(buildStep{});
    world().m_bDrawBuildings = false;
    millPassDrawings drawn;
    const mat4 none;
    // Empties the log as it counts, so every count belongs to the one draw before it. Other models
    // drawn in the same pass are left out.
    const auto damsDrawn = [&] {
        const std::vector<std::string> log = drawn.take();
        return std::count(log.begin(), log.end(), "building_smeltery_dam.tst");
    };
    s->draw(none, none);
    EXPECT_EQ(damsDrawn(), 0) << "no step stands";
    steps[2].m_iState = buildStep::BUILT;
    steps[4].m_iState = buildStep::RISING;
    s->draw(none, none);
    EXPECT_EQ(damsDrawn(), 1) << "the second segment's step is still rising";
    // All four even steps are now built, yet only three segments are drawn: the river's limit
    // holds even when the works are complete.
    for (int i = 2; i <= 8; i += 2) steps[i].m_iState = buildStep::BUILT;
    s->draw(none, none);
    EXPECT_EQ(damsDrawn(), 3) << "the fourth segment would stand on dry land";
    s->m_bMirrored = true;
    s->draw(none, none);
    const std::vector<std::string> mirrored = drawn.take();
    ASSERT_FALSE(mirrored.empty());
    EXPECT_EQ(mirrored.front(), "mirrored");
    EXPECT_EQ(mirrored.back(), "unmirrored");
    steps.clear();
    s->m_bMirrored = false;
    s->m_eState = building::ACTIVE;
}

TEST_F(Smeltery, TheFoamFadesInWhileTheFurnaceBurnsAndSitsBelowTheWheel)
{
    world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), str("foam.tst")));
    const int foam = world().m_assets.getModelIndex(str("foam.tst"));
    auto* s = place<building_smeltery>("building_smeltery", vec3(500.0f, 0.0f, 300.0f));
    millPassDrawings drawn;
    const mat4 none;
    s->drawFoam(none, none);
    EXPECT_TRUE(drawn.take().empty()) << "a cold furnace churns no foam";

    worker(*s);
    s->m_flIronOre = s->m_flCharcoal = 100.0f;
    // At a sixth a time unit, three units would add a half, but a frame adds at most a sixth. Two
    // updates leave one sixth and not two, because the first only lights the furnace and the foam
    // starts to rise in the second.
    world().m_dFrameTime = 3.0;
    s->update();
    s->update();
    ASSERT_TRUE(s->m_bWorking);
    EXPECT_NEAR(s->m_flFoamAlpha, 1.0f / 6.0f, 1e-5f) << "a sixth a time unit, at most a sixth a frame";
    s->drawFoam(none, none);
    char expected[64];
    std::snprintf(expected, sizeof expected, "foam %d %.2f", foam, 1.0f / 6.0f);
    EXPECT_EQ(drawn.take(), (std::vector<std::string>{expected}));
    // The foam belongs at a fixed point of the works, moved into the world by the building's
    // matrix. Elements 12 and 14 of the foam's matrix are its x and z position. Elements 0 and 10
    // are both -1, which is a half turn about the vertical; mirroring changes the sign of the
    // second.
    const vec3 below = s->m_matWorld.transformPoint(vec3(38.0f, 0.0f, -21.0f));
    EXPECT_NEAR(drawn.foamAt[12], below.x, 1e-3f);
    EXPECT_NEAR(drawn.foamAt[14], below.z, 1e-3f);
    EXPECT_NEAR(drawn.foamAt[0], -1.0f, 1e-5f) << "turned half round from the works";
    EXPECT_NEAR(drawn.foamAt[10], -1.0f, 1e-5f);
    s->m_bMirrored = true;
    s->drawFoam(none, none);
    drawn.take();
    EXPECT_NEAR(drawn.foamAt[10], 1.0f, 1e-5f) << "a mirrored smeltery mirrors its foam";
    s->m_bMirrored = false;

    // An empty furnace goes out, and the foam then sinks step by step. Four updates are more than
    // one sixth needs, so this also shows that the opacity stops at 0 and does not go below it.
    s->m_flIronOre = s->m_flCharcoal = 0.0f;
    for (int i = 0; i < 4; ++i) s->update();
    EXPECT_FLOAT_EQ(s->m_flFoamAlpha, 0.0f) << "the foam fades once the furnace is out";
}

// ---- Watermill ----------------------------------------------------------------

TEST_F(Mills, TheWatermillWheelTurnsOutsideWinterAndAGhostOffShoreIsNotOnWater)
{
    world().m_assets.m_aModels.push(new model(0, 0, 0, str(""), str("foam.tst")));
    auto* mill = place<building_watermill>("building_watermill", vec3(200.0f, 0.0f, 100.0f));
    {
        // The recorder lives only in this block and unregisters itself before the updates below.
        // The watermill's foam is drawn at full opacity from the start, with no fading in as at
        // the smeltery.
        millPassDrawings drawn;
        const mat4 none;
        mill->drawFoam(none, none);
        const std::string foam = "foam " + std::to_string(world().m_assets.getModelIndex(str("foam.tst")));
        EXPECT_EQ(drawn.take(), (std::vector<std::string>{foam + " 1.00"}));
        const vec3 wheel = mill->m_matWorld.transformPoint(vec3(38.0f, 0.0f, 20.0f));
        EXPECT_NEAR(drawn.foamAt[12], wheel.x, 1e-3f);
        EXPECT_NEAR(drawn.foamAt[14], wheel.z, 1e-3f);
    }
    EXPECT_TRUE(mill->m_bNoConstruction);
    EXPECT_EQ(mill->m_iMaxWorkers, 5);
    // Half a time unit turns the wheel by 30 degrees, so it makes 60 a unit. No worker has been
    // hired, so the wheel does not depend on one; in January the same update leaves the angle as
    // it was.
    world().m_dFrameTime = 0.5;
    mill->update();
    EXPECT_FLOAT_EQ(mill->m_flWheelAngle, 30.0f);
    world().m_dYearTime = kMillJanuary;
    mill->update();
    EXPECT_FLOAT_EQ(mill->m_flWheelAngle, 30.0f) << "still in winter";

    auto* ghost = placeKind<building_watermill>(room.hw, "building_watermill", vec3(), building::PLACING);
    world().rebuildWallSnapshot();
    world().m_vMouseTerrainPos = vec3(1000, 0, 1000);
    ghost->update();
    EXPECT_FALSE(ghost->isOnWater());
}

// ---- River bank -------------------------------------------------------------

TEST_F(Mills, TheNearestFlowWithin500GivesTheCurrentAndTheMirrorSide)
{
    // The points are read in pairs, each pair one stretch of river from start to end. The first
    // runs along z, the second along x, and the third has no length, so no direction can be taken
    // from it.
    chunk_array<vec3> flows;
    for (const vec3& p :
         {vec3(0, 0, 100), vec3(0, 0, 900), vec3(0, 0, 0), vec3(400, 0, 0), vec3(5000, 0, 0), vec3(5000, 0, 0)})
        flows.push(p);
    vec3 direction;
    // The point lies 20 from the second stretch and about 128 from the first, so the current runs
    // along +x. The nearest stretch has to win, not the first one within 500.
    EXPECT_TRUE(ent::riverBank::nearestFlow(flows, vec3(100, 0, 20), direction));
    EXPECT_NEAR(direction.x, 1.0f, 1e-6f) << "the second segment is nearer";
    EXPECT_TRUE(ent::riverBank::nearestFlow(flows, vec3(-50, 0, 600), direction));
    EXPECT_NEAR(direction.z, 1.0f, 1e-6f);
    EXPECT_FALSE(ent::riverBank::nearestFlow(flows, vec3(2000, 0, 2000), direction)) << "none within 500";

    // A ghost with no shore near stays unmirrored at the pointer.
    world().m_aRiverFlows = flows;
    auto* ghost = placeKind<building_fulling_mill>(room.hw, "building_fulling_mill", vec3(), building::PLACING);
    world().rebuildWallSnapshot();
    // The pointer is near a flow but no shore is near, and the two are found separately: the ghost
    // has a current and is still not on water. Having a current is therefore not enough, and the
    // placement is refused with the flag for needing water.
    world().m_vMouseTerrainPos = vec3(100, 0, 20);
    ghost->update();
    EXPECT_FALSE(ghost->m_bOnWater);
    EXPECT_TRUE(ghost->m_bHasCurrent);
    EXPECT_FALSE(ghost->m_bMirrored) << "heading 0 runs across the flow";
    placementFlags flags;
    EXPECT_FALSE(ghost->checkPlacement(flags));
    EXPECT_TRUE(flags[placementFlags::NEEDS_WATER]);
}

// ---- Placement flags over made-up banks ----------------------------------------

class MillBanks : public Mills {
protected:
    // Ground at the height the function gives each grid point.
    void ground(const std::function<float(float, float)>& height)
    {
        // The terrain is allocated once and then written over completely at each call. No height
        // from an earlier row's bank is left behind when a test goes through several.
        if (!world().m_pTerrain) world().m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
        for (int i = 0; i < terrain::GRID_VERTICES; ++i)
            for (int j = 0; j < terrain::GRID_VERTICES; ++j) {
                const float x = terrain::gridCoordinate(i);
                const float z = terrain::gridCoordinate(j);
                world().m_pTerrain[terrain::vertexIndex(i, j)].m_vPosition = vec3(x, height(x, z), z);
            }
    }
    template <class Kind>
    placementFlags flagsOf(Kind& mill, bool onWater, bool current, bool mirrored)
    {
        // The three values are set by hand, where a ghost's update() would find them from the
        // shore and the river, so that each can be varied alone. Call ground() first, since the
        // check reads the terrain. The result of checkPlacement() is dropped because the callers
        // look at single flags.
        mill.m_bOnWater = onWater;
        mill.m_bHasCurrent = current;
        mill.m_bMirrored = mirrored;
        mill.setRotation(0.0f);
        placementFlags flags;
        mill.checkPlacement(flags);
        return flags;
    }
};

TEST_F(MillBanks, TheFullingMillWantsOpenWaterAStraightCoastAndACurrent)
{
    using F = placementFlags;
    auto* mill = placeKind<building_fulling_mill>(room.hw, "building_fulling_mill", vec3(), building::PLACING);
    // The second and the last row use the same ground, which stays above 0 until x = 200. Off the
    // shore only the missing water is reported, and neither the space nor the current is. The
    // sloping coast is refused one way round and accepted when mirrored, so the check has to
    // follow the mirrored side.
    const struct {
        const char* name;
        std::function<float(float, float)> height;
        bool onWater, current, mirrored;
        std::vector<int> set;
    } rows[] = {
        {"a good bank", [](float x, float) { return -0.1f * x; }, true, true, false, {}},
        {"land out on the water",
         [](float x, float) { return 2.0f - 0.01f * x; },
         true,
         true,
         false,
         {F::NO_SPACE_ON_WATER}},
        {"the coast falls away",
         [](float x, float z) { return -0.1f * x - 0.05f * z; },
         true,
         true,
         false,
         {F::COAST_NOT_STRAIGHT}},
        {"the same, mirrored", [](float x, float z) { return -0.1f * x - 0.05f * z; }, true, true, true, {}},
        {"no current", [](float x, float) { return -0.1f * x; }, true, false, false, {F::NO_WATER_CURRENT}},
        {"off the shore", [](float x, float) { return 2.0f - 0.01f * x; }, false, false, false, {F::NEEDS_WATER}},
    };
    // Flags outside this list are not looked at. The last two are in no row's list, so every bank
    // here has to leave them clear.
    const int watched[] = {F::NEEDS_WATER, F::NO_SPACE_ON_WATER, F::COAST_NOT_STRAIGHT, F::NO_WATER_CURRENT,
                           F::UNEVEN,      F::ON_WATER};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ground(row.height);
        const placementFlags flags = flagsOf(*mill, row.onWater, row.current, row.mirrored);
        for (int flag : watched)
            EXPECT_EQ(flags[flag], std::find(row.set.begin(), row.set.end(), flag) != row.set.end()) << flag;
    }
}

TEST_F(MillBanks, TheSmelteryWantsLowDryLandOpenWaterAndANarrowRiver)
{
    using F = placementFlags;
    auto* s = placeKind<building_smeltery>(room.hw, "building_smeltery", vec3(), building::PLACING);
    // Land to x = 20, then river to the far bank at `far`.
    const auto river = [](float far) {
        // The height function keeps its own copy of the far bank's position, because it is used
        // after the outer function has returned.
        return [far](float x, float) { return x < 20.0f ? 5.0f : (x < far ? -5.0f : 5.0f); };
    };
    // The dam has between one and four segments in these rows. Rivers ending at 380 and at 1000
    // both get four, so the count alone does not show that a river is too wide; the flag does.
    // Without a current only that is reported, and the width is not mentioned.
    const struct {
        const char* name;
        std::function<float(float, float)> height;
        bool current;
        std::vector<int> set;
        int dams;
    } rows[] = {
        {"a narrow river", river(380.0f), true, {}, 4},
        {"water to 150", river(150.0f), true, {}, 2},
        {"a wide river", river(1000.0f), true, {F::RIVER_TOO_WIDE}, 4},
        {"a wide river without current", river(1000.0f), false, {F::NO_WATER_CURRENT}, 4},
        {"high land",
         [](float x, float) { return x < 20.0f ? 40.0f : -5.0f; },
         true,
         {F::UNEVEN, F::RIVER_TOO_WIDE},
         4},
        {"land in front", [](float, float) { return 5.0f; }, true, {F::NO_SPACE_ON_WATER}, 1},
    };
    const int watched[] = {F::NEEDS_WATER, F::NO_SPACE_ON_WATER, F::RIVER_TOO_WIDE, F::NO_WATER_CURRENT, F::UNEVEN};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ground(row.height);
        const placementFlags flags = flagsOf(*s, true, row.current, false);
        for (int flag : watched)
            EXPECT_EQ(flags[flag], std::find(row.set.begin(), row.set.end(), flag) != row.set.end()) << flag;
        // The count reads the same ground and rotation, so it comes after flagsOf() has set the
        // rotation.
        EXPECT_EQ(s->countDamSegments(), row.dams);
    }
}

// ---- Records ------------------------------------------------------------------

using MillRecords = Mills;

TEST_F(MillRecords, EachMillRoundTripsByteForByteAndEveryCutIsRefused)
{
    auto* mill = place<building_windmill>("building_windmill");
    mill->m_flWingSpeed = 12.5f;
    mill->m_flCapAngle = 37.0f;
    mill->m_flBatchProgress = 0.25f;
    mill->m_bSailsSet = true;
    // The world's list takes the wall, and the mill's turning list only refers to it. With it the
    // record has a wall entry to carry, not just a count of zero.
    NavWall* wall = new NavWall(vec3(0, 0, 0), vec3(10, 0, 0));
    world().m_aWalls.push(wall);
    // Each wall gets its place in the world's list as its number before anything is saved. A
    // turning wall's pointer means nothing in a later run, so it needs such a number to be found
    // again.
    for (int i = 0; i < world().m_aWalls.size(); ++i) world().m_aWalls[i]->iSaveIndex = i;
    mill->m_aTurningWalls.push(wall);
    auto* fulling = place<building_fulling_mill>("building_fulling_mill");
    fulling->m_bWheelRunning = true;
    fulling->m_bBrake = false;
    fulling->m_vWallStart = vec3(1, 2, 3);
    auto* smeltery = place<building_smeltery>("building_smeltery");
    smeltery->m_flIron = 60.0f;
    smeltery->m_flIronOre = 300.0f;
    smeltery->m_flCharcoal = 200.0f;
    smeltery->m_bWorking = true;

    // The second argument is there for its type alone, which tells what to create. The record is
    // loaded into a new building and saved again; equal bytes show that nothing in it was lost or
    // changed. Each cut record gets a new building too, so a load that failed halfway is not used
    // again.
    const auto roundTrip = [&](building& b, auto* kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        SCOPED_TRACE(b.className());
        const std::filesystem::path path = room.folder / (std::string(b.className()) + ".bin");
        const std::vector<unsigned char> bytes = saveKind(b, path);
        auto* back = new Kind();
        loadKind(*back, path);
        EXPECT_EQ(saveKind(*back, path), bytes);
        delete back;
        expectEveryCutRefused(bytes, path, [] { return new Kind(); });
    };
    roundTrip(*mill, mill);
    roundTrip(*fulling, fulling);
    roundTrip(*smeltery, smeltery);
}

TEST_F(MillRecords, BadValuesAreResetAndAnImpossibleWallCountEndsTheLoad)
{
    auto* mill = place<building_windmill>("building_windmill");
    const std::filesystem::path path = room.folder / "mill.bin";
    std::vector<unsigned char> bytes = saveKind(*mill, path);
    // The own fields end with the wall count; before it the three nodes,
    // the three flags and the eight floats.
    const size_t countAt = bytes.size() - 4;
    const size_t speedAt = countAt - 3 * 4 - 3 - 8 * 4;
    const float notANumber = std::nanf("");
    std::vector<unsigned char> bad = bytes;
    std::memcpy(bad.data() + speedAt, &notANumber, 4);
    writeKindBytes(path, bad);
    building_windmill back;
    const std::string log = capturedLogOf([&] { loadKind(back, path); });
    EXPECT_FLOAT_EQ(back.m_flWingSpeed, 0.0f);
    EXPECT_NE(log.find("WARNING: building_windmill"), std::string::npos) << log;

    // A bad number can be replaced by 0 and the load goes on, but a bad count leaves no way to
    // tell what follows, so the load throws an int. One count is negative and the other far too
    // large. Each starts from the good bytes, so the damaged speed does not come along.
    for (const int32_t count : {-1, 1000000}) {
        bad = bytes;
        std::memcpy(bad.data() + countAt, &count, 4);
        writeKindBytes(path, bad);
        building_windmill refused;
        const std::string error = capturedLogOf([&] { EXPECT_THROW(loadKind(refused, path), int); });
        EXPECT_NE(error.find("ERROR: building_windmill"), std::string::npos) << error;
    }

    auto* s = place<building_smeltery>("building_smeltery");
    bytes = saveKind(*s, path);
    const float below = -5.0f;
    bad = bytes;
    // The ore begins eight bytes before the end of the smeltery's record. A negative amount is an
    // ordinary number, so a check for broken floats would let it pass; it takes a range check to
    // reset it to 0 with a warning.
    std::memcpy(bad.data() + bytes.size() - 8, &below, 4); // the ore
    writeKindBytes(path, bad);
    building_smeltery repaired;
    const std::string warning = capturedLogOf([&] { loadKind(repaired, path); });
    EXPECT_FLOAT_EQ(repaired.m_flIronOre, 0.0f);
    EXPECT_NE(warning.find("WARNING: building_smeltery"), std::string::npos) << warning;
}

} // namespace
