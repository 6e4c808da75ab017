#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <cmath>

#include "core/geometry.h"
#include "core/log.h"
#include "ent/cart.h"
#include "ent/nav_node.h"
#include "tests/ent/task_finish_world.h"
#include "tests/ent/test_helpers.h"
#include "world/spatial_records.h"

namespace {

using ai::action;
using ai::task;

// Drops the fraction, so it fits whole numbers; 0.01 would read as 0.
std::string num(float v) { return std::to_string(static_cast<int>(v)); }

// This year's rows of every town statistic a transfer may reach.
std::vector<std::string> statistics(const worldState& world)
{
    std::vector<std::string> out;
    // Sold rows carry a value as well as an amount, so they print two numbers where the other
    // tables print one. The text comes out in a fixed order, sold first, which expected lists must
    // follow.
    for (const resourceStat& s : world.m_aSoldStats[0])
        out.push_back("sold " + num(s.m_flAmount) + " " + num(s.m_flValue));
    const std::pair<const char*, const chunk_array<resourceStat>*> tables[] = {
        {"produced", &world.m_aProducedStats[0]},
        {"spent", &world.m_aSpentStats[0]},
        {"exported", &world.m_aExportedStats[0]},
        {"imported", &world.m_aImportedStats[0]},
    };
    for (const auto& [name, table] : tables)
        for (const resourceStat& s : *table) out.push_back(std::string(name) + " " + num(s.m_flAmount));
    return out;
}

// Runs the function and returns what it printed. Log lines go to standard output, and verbose
// logging is switched on for the run so they are not held back; the former setting is restored
// afterwards.
std::string captured(const std::function<void()>& run)
{
    const bool verbose = gbVerbose;
    gbVerbose = true;
    testing::internal::CaptureStdout();
    run();
    std::string out = testing::internal::GetCapturedStdout();
    gbVerbose = verbose;
    return out;
}

} // namespace

TEST(TaskFinishTransfer, StatisticsByModeValueAndSign)
{
    // A transfer described by its statistics mode, value and signed amount, with the town rows and
    // the building rows it should leave.
    struct row {
        int mode;
        float value;
        float amount;
        std::vector<std::string> statistics;
        std::vector<std::string> production; // amount and value recorded by the building
    };
    // Without a value the mode picks a town table, which gets the amount without its sign; sold
    // goods are the exception and keep it, as in -10. With a value, modes other than sold go to
    // the building's own record instead, with the sign turned: a take of 10 is recorded as 10, a
    // delivery as -10. So a produced delivery with a value of 7 leaves the town tables empty. A
    // mode nobody knows records nothing but still moves the goods.
    const std::vector<row> rows = {
        {action::STAT_NONE, 0.0f, -10.0f, {}, {}},
        {action::STAT_PRODUCED, 0.0f, 10.0f, {"produced 10"}, {}},
        {action::STAT_SPENT, 0.0f, -10.0f, {"spent 10"}, {}},
        {action::STAT_EXPORTED, 0.0f, -10.0f, {"exported 10"}, {}},
        {action::STAT_IMPORTED, 0.0f, 10.0f, {"imported 10"}, {}},
        {action::STAT_SOLD, 0.0f, -10.0f, {"sold -10 0"}, {}},
        {action::STAT_SOLD, 7.0f, -10.0f, {"sold -10 7"}, {}},
        {action::STAT_NONE, 7.0f, -10.0f, {}, {"10 7"}},
        {action::STAT_PRODUCED, 7.0f, 10.0f, {}, {"-10 7"}},
        {action::STAT_BUILDING_PRODUCTION, 0.0f, -10.0f, {}, {"10 0"}},
        {42, 0.0f, -10.0f, {}, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " value " + num(r.value) + " amount " + num(r.amount));
        finishWorld w;
        w.work->addResource(ent::resource::WOOD, 100.0f);
        auto plan = std::make_shared<task>();
        // Adding the step already reserves or announces the amount; finishing must settle that and
        // then move the goods once.
        plan->addResourceTransfer(w.a, 0.0f, -1, w.work, res(ent::resource::WOOD), r.amount, r.value, r.mode);
        plan->finishAction(w.citizen);

        EXPECT_TRUE(plan->m_aActions.isEmpty());
        EXPECT_FLOAT_EQ(w.work->getResourceAmount(ent::resource::WOOD, true, true), 100.0f + r.amount);
        // Read without reserved and announced goods, the amount equals the one read with them. For
        // a take of 10 both give 90, so no reservation is left behind.
        EXPECT_FLOAT_EQ(w.work->getResourceAmount(ent::resource::WOOD, false, false), 100.0f + r.amount);
        EXPECT_EQ(statistics(w.h.world()), r.statistics);
        std::vector<std::string> production;
        for (const resourceStat& s : w.work->m_aProduction)
            production.push_back(num(s.m_flAmount) + " " + num(s.m_flValue));
        EXPECT_EQ(production, r.production);
        plan.reset();
        // Destroying the finished plan must not give the reservation back: a second release would
        // turn the 90 into 100.
        EXPECT_FLOAT_EQ(w.work->getResourceAmount(ent::resource::WOOD, false, false), 100.0f + r.amount);
    }
}

TEST(TaskFinishTransfer, AStepWhoseTargetWentAwayChangesNothing)
{
    finishWorld w;
    w.work->addResource(ent::resource::WOOD, 100.0f);
    task plan;
    plan.addResourceTransfer(w.a, 0.0f, -1, w.work, res(ent::resource::WOOD), -10.0f, 5.0f, action::STAT_SOLD);
    // Cleared by hand, after the reservation was placed, to stand for an entity that is gone by
    // the time the step ends.
    plan.m_aActions[0]->_pEnt = nullptr;
    plan.finishAction(w.citizen);
    EXPECT_TRUE(plan.m_aActions.isEmpty());
    EXPECT_TRUE(statistics(w.h.world()).empty());
    // Counted with reservations, since the 10 set aside when the step was built can no longer be
    // reached through the step.
    EXPECT_FLOAT_EQ(w.work->getResourceAmount(ent::resource::WOOD, true, false), 100.0f);
}

TEST(TaskFinishOrder, NothingHappensWhilePaused)
{
    finishWorld w;
    w.citizen->m_pWorkplace = w.work;
    auto plan = std::make_shared<task>();
    plan->addWalkAndWait(w.a, 0.0f, -1);
    plan->addEntAction(w.work, action::NEXT_WORK_TASK);
    w.h.world().m_bPaused = true;
    plan->finishAction(w.citizen);
    // Both steps remain: the pause is tested before the front step is removed.
    EXPECT_EQ(plan->m_aActions.size(), 2);

    // The pause is asked again before the node-less step reached by the tail:
    // the game pauses while the sound of the first step is played.
    struct pausingAudio : recordingAudio {
        explicit pausingAudio(worldState& world) : m_world(world) {}
        void playSound3D(const str& file, const vec3& at, float volume, float range) override
        {
            // Records first and pauses second, so the sound is still counted and the pause falls
            // in the middle of the running finishAction.
            recordingAudio::playSound3D(file, at, volume, range);
            m_world.m_bPaused = true;
        }
        worldState& m_world;
    };
    w.h.world().m_bPaused = false;
    pausingAudio pauses(w.h.world());
    // Declared after the audio object it refers to, so it is destroyed before that object.
    scopedSeam<audioSeam> usePausing(w.h.world().m_seams, pauses);
    auto pausing = w.planOf(action::SAW_SOUND, w.a, nullptr);
    pausing->addEntAction(w.work, action::NEXT_WORK_TASK);
    pausing->finishAction(w.citizen);
    EXPECT_EQ(pauses.m_aSounds.size(), 1u);
    // The step with the sound was completed and removed, but the step behind it waits for the end
    // of the pause, and the empty call list below shows that nobody was asked for work.
    ASSERT_EQ(pausing->m_aActions.size(), 1);
    EXPECT_EQ(pausing->m_aActions[0]->m_iKind, action::NEXT_WORK_TASK);
    EXPECT_TRUE(w.calls.empty());
    w.h.world().m_bPaused = false;
}

TEST(TaskFinishOrder, AnEmptyPlanLogsItsLine)
{
    finishWorld w;
    task plan;
    EXPECT_NE(captured([&] { plan.finishAction(w.citizen); }).find("task::finishAction NO ACTIONS!"),
              std::string::npos);
}

// Node-less steps that ask for more work are finished in the same call; a
// worker with no workplace ends the shift at each of them.
TEST(TaskFinishOrder, ANodelessChainFinishesInOneCall)
{
    // The citizen has no workplace here, so the steps asking for work find nobody to ask and fall
    // back to ending the shift.
    finishWorld w;
    w.citizen->m_bAtWork = true;
    w.citizen->m_flTiredness = 0.4f;
    auto plan = std::make_shared<task>();
    plan->addWalkAndWait(w.a, 0.0f, -1);
    plan->addEntAction(w.work, action::NEXT_WORK_TASK);
    plan->addEntAction(w.work, action::NEXT_BUILDER_TASK);
    plan->addEntAction(w.work, action::NEXT_CART_TASK);
    plan->addWalkAndWait(w.b, 4.0f, -1);
    w.h.setGameTime(6000.0);
    plan->finishAction(w.citizen);
    // One call removed four steps: the walk and the three without a node. It stops at the last one
    // because that has to be walked to.
    ASSERT_EQ(plan->m_aActions.size(), 1);
    EXPECT_EQ(plan->m_aActions[0]->m_pNode, w.b);
    // Each of them ended the shift again, the later ones rested.
    EXPECT_FALSE(w.citizen->m_bAtWork);
    // Ending a shift turns tiredness into fatigue. The first end makes 0.4 of it, and the next
    // ones start from a tiredness of 0 and overwrite it, so 0 is what remains.
    EXPECT_EQ(w.citizen->m_flFatigue, 0.0f);
    EXPECT_EQ(w.citizen->m_flTiredness, 0.0f);
    // The next step's wait starts now.
    EXPECT_EQ(plan->m_flStartTime, 6004.0f);
    // The finished walk gave up its count, and the citizen was never placed on the node.
    EXPECT_EQ(w.a->_iRefCount.load(), 0);
}

TEST(TaskFinishOrder, JumpsAndCrossingsFollowTheIslands)
{
    struct row {
        const char* what;
        int kind;
        int nextIsland;
        bool landsOnNext;
    };
    // The plan is a walk, then the jump or crossing at the edge, then a walk across. Finishing the
    // first walk carries out the second step too. The agent lands on the edge in general, and on
    // the node after it when a crossing finds that node on another island.
    const std::vector<row> rows = {
        {"a jump", action::JUMP_TO_NODE, 2, false},
        {"a crossing on one island", action::CROSS_TO_NODE, 1, false},
        {"a crossing to another island", action::CROSS_TO_NODE, 2, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        NavNode* edge = w.h.addNode(vec3(50, 0, 0), 1);
        NavNode* across = w.h.addNode(vec3(80, 0, 30), r.nextIsland);
        edge->iIsland = 1;
        across->iIsland = r.nextIsland;
        // Gives the citizen a count on the starting node, so the zero checked below proves that
        // moving him released it.
        w.citizen->placeOnNode(w.a);
        auto plan = std::make_shared<task>();
        plan->addWalkAndWait(w.a, 0.0f, -1);
        plan->addAction(edge, 0.0f, nullptr, r.kind, false, -1, nullptr, 0.0f);
        plan->addWalkAndWait(across, 0.0f, -1);
        plan->finishAction(w.citizen);

        NavNode* landed = r.landsOnNext ? across : edge;
        EXPECT_EQ(w.citizen->m_pCurrentNode, landed);
        EXPECT_EQ(w.citizen->m_vPos, landed->vPos);
        ASSERT_EQ(plan->m_aActions.size(), 1);
        EXPECT_EQ(plan->m_aActions[0]->m_pNode, across);
        EXPECT_EQ(w.a->_iRefCount.load(), 0);
        EXPECT_EQ(edge->_iRefCount.load(), r.landsOnNext ? 0 : 1);
        // The remaining step holds one count on the far node, and a citizen who landed there holds
        // another. The edge keeps a count only while he stands on it, since its step is gone.
        EXPECT_EQ(across->_iRefCount.load(), r.landsOnNext ? 2 : 1);
    }
}

TEST(TaskFinishOrder, ATiredWorkersLoopStepEndsTheShift)
{
    finishWorld w;
    w.citizen->m_bAtWork = true;
    // Full tiredness is what turns the work steps behind the walk into the end of the shift.
    w.citizen->m_flTiredness = 1.0f;
    auto plan = std::make_shared<task>();
    plan->addWalkAndWait(w.a, 0.0f, -1);
    plan->addAction(w.b, 2.0f, nullptr, action::WORK_LOOP, false, -1, w.work, 0.0f);
    plan->addAction(w.b, 2.0f, nullptr, action::WORK_LOOP, false, -1, w.work, 0.0f);
    plan->addWalkAndWait(w.a, 3.0f, -1);
    plan->finishAction(w.citizen);
    // Both work steps went along with the walk, although they have a node and a wait of their own.
    // The step left is recognised by its wait of 3.
    ASSERT_EQ(plan->m_aActions.size(), 1);
    EXPECT_EQ(plan->m_aActions[0]->m_flWait, 3.0f);
    EXPECT_FALSE(w.citizen->m_bAtWork);
    EXPECT_EQ(w.citizen->m_flTiredness, 0.0f);
    EXPECT_EQ(w.b->_iRefCount.load(), 0);
}

TEST(TaskFinishOrder, ReservedAndUnknownKindsCompleteWithoutEffect)
{
    // The first nine kinds are accepted silently, while 999 and -4 bring a warning. In both cases
    // the step must leave the plan, or the agent would repeat it for ever, and the building must
    // not be called.
    for (int kind : {29, 30, 39, 56, 57, 61, 62, 63, 70, 999, -4}) {
        SCOPED_TRACE(kind);
        finishWorld w;
        auto plan = w.planOf(kind, w.a, w.work, w.work, 3.0f);
        plan->addWalkAndWait(w.b, 0.0f, -1);
        const std::string log = captured([&] { plan->finishAction(w.citizen); });
        EXPECT_EQ(plan->m_aActions.size(), 1);
        EXPECT_TRUE(w.calls.empty());
        EXPECT_EQ(log.find("WARNING: ") != std::string::npos, kind == 999 || kind == -4);
    }
}

namespace {

// What became of the plan, as seen from outside: the front step is gone, the front step is still
// there, or the citizen now has a different plan.
enum outcome { COMPLETES, STAYS, HANDS_OVER };

// One step kind with the calls it should cause, in order. The hooks after the calls are optional,
// and rows that need neither setup nor check leave them out.
struct kindRow {
    const char* what;
    int kind;
    outcome expected;
    std::vector<std::string> calls;
    // Sets the step and the world up; the step is the plan's front step.
    std::function<void(finishWorld&, action&)> setUp = nullptr;
    // Looks at the effect afterwards.
    std::function<void(finishWorld&)> check = nullptr;
    // What the building's hooks reply. In most rows false means that the work needs more time, so
    // the step has to stay.
    bool answer = true;
};

// One step of the kind, aimed at the workplace, then a plain walk; the plan
// is the citizen's own.
void runKindRows(const std::vector<kindRow>& rows)
{
    for (const kindRow& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        w.work->m_bAnswer = r.answer;
        // The parameter 1 serves as slot or bed number where a kind needs one, which is why the
        // hay row expects slot 1 without any setup.
        auto plan = w.planOf(r.kind, w.a, w.work, nullptr, 1.0f);
        plan->addWalkAndWait(w.b, 0.0f, -1);
        w.citizen->setTask(plan, false);
        // Runs after the plan was given to the citizen, so it can change the step, the building or
        // the citizen just before the finish.
        if (r.setUp) r.setUp(w, *plan->m_aActions[0]);
        plan->finishAction(w.citizen);
        // A citizen left without a plan does not count as a handover. Someone sent into a queue
        // loses the plan while its two steps remain, and that reads as staying. The local pointer
        // keeps the plan alive to be counted.
        const bool handedOver = w.citizen->m_pTask && w.citizen->m_pTask != plan;
        const outcome got = handedOver ? HANDS_OVER : plan->m_aActions.size() == 2 ? STAYS : COMPLETES;
        EXPECT_EQ(got, r.expected);
        EXPECT_EQ(w.calls, r.calls);
        if (r.check) r.check(w);
    }
}

} // namespace

TEST(TaskFinishKinds, WorkAtBuildings)
{
    // A building that replies false keeps the step, with one way out: a citizen tired to 1 stops
    // grinding even though the work is unfinished. Numbers that pick a slot or a bed are checked
    // first, so 7 for the dryer and -1 for the garden end the step without a call. Waiting
    // woodcutters register as idle and look for a site; a tired one is taken off the list instead
    // and his step ends. Leaving a building calls it only if the step names one.
    runKindRows({
        {"the windmill is switched", action::TOGGLE_WINDMILL, COMPLETES, {"toggleRunning"}},
        {"turning to the wind, done", action::TURN_WINDMILL, COMPLETES, {"turnToWindStep"}},
        {"turning to the wind, not yet", action::TURN_WINDMILL, STAYS, {"turnToWindStep"}, nullptr, nullptr, false},
        {"grinding, not yet", action::GRIND_GRAIN, STAYS, {"grindStep"}, nullptr, nullptr, false},
        {"grinding ends with the shift",
         action::GRIND_GRAIN,
         COMPLETES,
         {"grindStep"},
         [](finishWorld& w, action&) { w.citizen->m_flTiredness = 1.0f; },
         nullptr,
         false},
        {"a boat, not yet", action::BUILD_BOAT, STAYS, {"advanceBoatBuild"}, nullptr, nullptr, false},
        {"carpentry, done", action::CARPENTER_WORK, COMPLETES, {"carpentryStep"}},
        {"water drawn", action::DRAW_WATER, COMPLETES, {"drawWaterStep"}},
        {"hay in slot 1", action::DRY_HAY, COMPLETES, {"advanceDrying 1"}},
        {"hay in a slot the dryer lacks",
         action::DRY_HAY,
         COMPLETES,
         {},
         [](finishWorld&, action& s) { s.m_flParam = 7.0f; }},
        {"digging goes on",
         action::DIG_CLAY,
         STAYS,
         {"advanceDig"},
         nullptr,
         [](finishWorld& w) { EXPECT_EQ(w.citizen->m_iAnimation, 21); },
         false},
        {"a tannery batch", action::TANNERY_BATCH, COMPLETES, {"queueBatch"}},
        {"a distillery batch", action::DISTILLERY_BATCH, COMPLETES, {"queueBatch"}},
        {"bricks finished", action::FINISH_BRICKS, COMPLETES, {"finishBatch"}},
        {"bricks formed", action::FORM_BRICKS, COMPLETES, {"advanceForming"}},
        {"charcoal", action::LOAD_CHARCOAL, COMPLETES, {"loadCharcoal"}},
        {"iron ore", action::LOAD_IRON_ORE, COMPLETES, {"loadIronOre"}},
        {"iron", action::TAKE_OUT_IRON, COMPLETES, {"takeOutIron"}},
        {"the salt wheel, not yet", action::TURN_SALT_WHEEL, STAYS, {"advanceWheel"}, nullptr, nullptr, false},
        {"a deposit", action::DEPOSIT_STEP, COMPLETES, {"depositStep"}},
        {"a field work unit", action::FIELD_WORK_UNIT, COMPLETES, {"onWorkUnitDone"}},
        {"the pasture let go", action::RELEASE_PASTURE, COMPLETES, {"releaseAllPastureAnimals"}},
        {"one farm's animals let go", action::RELEASE_PASTURE_OF, COMPLETES, {"releasePastureAnimalsOf"}},
        {"garden bed 2 started",
         action::START_GARDEN_BED,
         COMPLETES,
         {"startGardenBedWork 2"},
         [](finishWorld&, action& s) { s.m_flParam = 2.0f; }},
        {"garden bed 0 reset",
         action::RESET_GARDEN_BED,
         COMPLETES,
         {"resetGardenBed 0"},
         [](finishWorld&, action& s) { s.m_flParam = 0.0f; }},
        {"a garden bed the house lacks",
         action::START_GARDEN_BED,
         COMPLETES,
         {},
         [](finishWorld&, action& s) { s.m_flParam = -1.0f; }},
        {"sheep shorn", action::MARK_SHEEP_SHORN, COMPLETES, {"markSheepShorn"}},
        {"the fulling wheel stops", action::STOP_FULLING_WHEEL, COMPLETES, {"stopFullingWheel"}},
        {"a chapel place freed", action::FREE_CHAPEL_PLACE, COMPLETES, {"freeChapelPlace"}},
        {"the gazebo visit goes on", action::VISIT_GAZEBO, STAYS, {"isVisitOver"}, nullptr, nullptr, false},
        {"a seedling", action::PLANT_SEEDLING, COMPLETES, {"plantSeedling"}},
        {"entering",
         action::ENTER_BUILDING,
         COMPLETES,
         {"arriveEnt"},
         [](finishWorld& w, action& s) { s.m_pSecondEnt = w.work; }},
        {"leaving",
         action::LEAVE_BUILDING,
         COMPLETES,
         {"removeEnt"},
         [](finishWorld& w, action& s) { s.m_pSecondEnt = w.work; }},
        {"leaving nowhere", action::LEAVE_BUILDING, COMPLETES, {}},
        {"woodcutters wait", action::JOIN_WOODCUTTERS, STAYS, {"addIdleWorker", "chooseHarvestSite"}},
        {"a tired woodcutter goes",
         action::JOIN_WOODCUTTERS,
         COMPLETES,
         {"removeIdleWorker"},
         [](finishWorld& w, action&) { w.citizen->m_flTiredness = 1.0f; }},
    });
}

TEST(TaskFinishKinds, ConstructionAndDemolition)
{
    // Completing reads the integer parameter and removing reads the float one. Thousands give the
    // part and the rest the step, so 1023 means part 1, step 23, and 7 means part 0, step 7. A
    // part number the site does not have ends the step without a call.
    runKindRows({
        {"a build step completed",
         action::COMPLETE_BUILD_STEP,
         COMPLETES,
         {"completeBuildStep 1 23"},
         [](finishWorld& w, action& s) {
             s.m_pSecondEnt = w.work;
             s.m_iParam = 1023;
             // Two entries make part 1 exist. They can be null because the recording building does
             // not look into them, and the row's check empties the list so that they do not stay
             // behind.
             w.work->m_aParts.push(nullptr);
             w.work->m_aParts.push(nullptr);
         },
         [](finishWorld& w) { w.work->m_aParts.clear(); }},
        {"a build step of a part the site lacks",
         action::COMPLETE_BUILD_STEP,
         COMPLETES,
         {},
         [](finishWorld& w, action& s) {
             s.m_pSecondEnt = w.work;
             // Asks for part 5 of a site with no parts.
             s.m_iParam = 5002;
         }},
        {"a build step removed",
         action::REMOVE_BUILD_STEP,
         COMPLETES,
         {"removeBuildStep 0 7"},
         [](finishWorld& w, action& s) {
             s.m_flParam = 7.0f;
             // One entry is enough here, as step 7 belongs to part 0.
             w.work->m_aParts.push(nullptr);
         },
         [](finishWorld& w) { w.work->m_aParts.clear(); }},
        {"the demolished building fades",
         action::BUILDING_START_FADE_OUT,
         COMPLETES,
         {"startFadeOut 1"},
         [](finishWorld& w, action&) { w.citizen->placeOnNode(w.b); },
         [](finishWorld& w) {
             // The citizen and the remaining step both held the node. Starting the fade takes him
             // off it, so one of the two counts is left.
             EXPECT_EQ(w.citizen->m_pCurrentNode, nullptr);
             EXPECT_EQ(w.b->_iRefCount.load(), 1); // the plan's remaining step
         }},
        {"an entity marked for removal",
         action::DELETE_ENT,
         COMPLETES,
         {},
         nullptr,
         [](finishWorld& w) { EXPECT_TRUE(w.work->m_bTrash); }},
    });
}

TEST(TaskFinishKinds, CitizensAndMoney)
{
    // These kinds change the citizen, the family or the treasury directly, so most rows expect no
    // call on the building and look at the state instead.
    runKindRows({
        {"home",
         action::ARRIVE_HOME,
         COMPLETES,
         {},
         nullptr,
         [](finishWorld& w) { EXPECT_TRUE(w.citizen->m_bAtHome); }},
        {"a lesson",
         action::LEARN,
         COMPLETES,
         {},
         nullptr,
         [](finishWorld& w) { EXPECT_FLOAT_EQ(w.citizen->m_flEducation, 0.01f); }},
        {"a shift starts",
         action::START_SHIFT,
         COMPLETES,
         {},
         [](finishWorld& w, action&) {
             // Both start at a half, so the sum of zero checked below shows that each of them was
             // reset.
             w.citizen->m_flTiredness = 0.5f;
             w.citizen->m_flFatigue = 0.5f;
         },
         [](finishWorld& w) {
             EXPECT_TRUE(w.citizen->m_bAtWork);
             EXPECT_EQ(w.citizen->m_flTiredness + w.citizen->m_flFatigue, 0.0f);
         }},
        {"wages earned",
         action::EARN_MONEY,
         COMPLETES,
         {},
         [](finishWorld& w, action& s) {
             s.m_flParam = 12.0f;
             // A known starting sum makes the difference visible: 100 + 12 = 112.
             w.h.world().m_flTreasury = 100.0f;
         },
         [](finishWorld& w) { EXPECT_FLOAT_EQ(w.h.world().m_flTreasury, 112.0f); }},
        {"a family paid",
         action::PAY_FAMILY,
         COMPLETES,
         {},
         [](finishWorld& w, action& s) {
             s.m_flParam = 5.0f;
             // The payment is a transfer: the 5 leaves the treasury, which falls to 95, and
             // arrives in the family's money.
             w.h.world().m_flTreasury = 100.0f;
         },
         [](finishWorld& w) {
             EXPECT_FLOAT_EQ(w.h.world().m_flTreasury, 95.0f);
             EXPECT_FLOAT_EQ(w.family.m_flMoney, 5.0f);
         }},
        {"a manager appointed",
         action::BECOME_MANAGER,
         COMPLETES,
         {},
         [](finishWorld& w, action& s) {
             s.m_pSecondEnt = w.work;
             // The post is opened before the step ends, so that there is something to appoint the
             // citizen to.
             w.work->m_bManagerVacant = true;
         },
         [](finishWorld& w) { EXPECT_EQ(w.work->m_pManager, w.citizen); }},
        {"queueing at a well",
         action::JOIN_QUEUE,
         STAYS,
         {"addToWaitingList"},
         nullptr,
         [](finishWorld& w) {
             // The citizen has let go of the plan and is in the queued mode, while the plan itself
             // still has its front step and can go on later.
             EXPECT_EQ(w.citizen->m_pTask, nullptr);
             EXPECT_EQ(w.citizen->m_eMode, ent::agent::MODE_QUEUED);
         }},
        {"the speed of a step",
         action::SET_SPEED_FACTOR,
         COMPLETES,
         {},
         [](finishWorld&, action& s) { s.m_flFactor = 0.25f; },
         [](finishWorld& w) { EXPECT_EQ(w.citizen->m_flActionSpeed, 0.25f); }},
    });
}

namespace {

// A cart and a transport that write down what steps do to them.
struct recordingCart : ent::cart {
    // The overrides write a line and do not call the base class, so a cart's master, place and
    // condition stay as they were; the text is the sole trace of the call.
    explicit recordingCart(std::vector<std::string>* log) : m_pCalls(log) {}
    void setCartMaster(ent::agent* master, const int& newState) override
    {
        m_pCalls->push_back(std::string("master ") + (master ? "set" : "none") + " state " + std::to_string(newState));
    }
    void setStandNode(NavNode*) override { m_pCalls->push_back("stand node"); }
    void setCondition(const float& c) override { m_pCalls->push_back("condition " + num(c)); }
    std::vector<std::string>* m_pCalls;
};

// Answers that it is a transport and writes down what it is told. The log pointer is used without
// a check, so a null one fits only where none of the recording methods runs, as with the cow led
// away further down.
struct recordingTransport : ent::agent {
    explicit recordingTransport(std::vector<std::string>* log, bool fishing = false)
        : m_pCalls(log), m_bFishing(fishing)
    {
    }
    const char* className() const override { return "recording_transport"; }
    bool isTransport() const override { return true; }
    bool isFishingBoat() const override { return m_bFishing; }
    void setDriver(ent::agent* d) override { m_pCalls->push_back(std::string("driver ") + (d ? "set" : "none")); }
    void setLinkBuilding(ent::base* b) override { m_pCalls->push_back(std::string("link ") + (b ? "set" : "none")); }
    void setCondition(const float& c) override { m_pCalls->push_back("condition " + num(c)); }
    void setTackCondition(const float& c) override { m_pCalls->push_back("tack " + num(c)); }
    void setHorseshoeCondition(const float& c) override { m_pCalls->push_back("shoes " + num(c)); }
    void assignToBuilding(NavNode*, const bool& home) override
    {
        m_pCalls->push_back(std::string("assign ") + (home ? "home" : "park"));
    }
    void releasePassengers() override { m_pCalls->push_back("passengers off"); }
    std::vector<std::string>* m_pCalls;
    bool m_bFishing;
};

} // namespace

TEST(TaskFinishKinds, CartsAndTransports)
{
    struct row {
        const char* what;
        int kind;
        bool onCart;
        std::vector<std::string> calls;
        bool withCartAfter;
    };
    // Taking a cart sets state 2 with the citizen as master. Returning and parking both remove the
    // master but differ in the state, 0 against 1, and returning also calls for the stand node.
    // Repairs and new gear bring a condition back to 1.
    const std::vector<row> rows = {
        {"a cart taken", action::TAKE_CART, true, {"master set state 2"}, true},
        {"a cart taken again", action::RETAKE_CART, true, {"master set state 2"}, true},
        {"a cart returned", action::RETURN_CART, true, {"master none state 0", "stand node"}, false},
        {"a cart parked to load", action::PARK_CART_TO_LOAD, true, {"master none state 1"}, false},
        {"a cart parked to unload", action::PARK_CART_TO_UNLOAD, true, {"master none state 1"}, false},
        {"a cart parked", action::PARK_CART, true, {"master none state 1"}, false},
        {"a cart repaired", action::REPAIR_VEHICLE, true, {"condition 1"}, true},
        {"a wagon repaired", action::REPAIR_VEHICLE, false, {"condition 1"}, true},
        {"a wagon given its building", action::SET_VEHICLE_BUILDING, false, {"link set"}, true},
        {"a wagon without building", action::CLEAR_VEHICLE_BUILDING, false, {"link none"}, true},
        {"new tack", action::REPLACE_TACK, false, {"tack 1"}, true},
        {"new horseshoes", action::RESHOE_HORSE, false, {"shoes 1"}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        std::vector<std::string> calls;
        auto* cart = w.h.spawn(new recordingCart(&calls));
        cart->addResource(ent::resource::WOOD, 10.0f);
        auto* wagon = w.h.spawn(new recordingTransport(&calls));
        // Set in advance for all rows, so that it must be cleared by returning or parking and must
        // survive the rest.
        w.citizen->m_bWithCart = true;
        // The workplace goes along as second entity; that is the building the wagon gets linked
        // to.
        auto plan = w.planOf(r.kind, w.a, r.onCart ? static_cast<ent::base*>(cart) : wagon, w.work);
        plan->addWalkAndWait(w.b, 0.0f, -1);
        plan->finishAction(w.citizen);
        EXPECT_EQ(plan->m_aActions.size(), 1);
        EXPECT_EQ(calls, r.calls);
        EXPECT_EQ(w.citizen->m_bWithCart, r.withCartAfter);
        if (r.kind == action::RETURN_CART) {
            // The 10 wood loaded above is gone, in whatever form it was counted: a returned cart
            // stands empty.
            EXPECT_EQ(cart->getResourceAmount(ent::resource::WOOD, true, true), 0.0f);
        }
        if (r.kind == action::TAKE_CART) {
            EXPECT_NE(w.citizen->m_pCart, nullptr);
        }
    }
}

// Boarding hands the running plan to the transport; arriving hands it back
// through the transport; the tail leaves the next start time alone.
TEST(TaskFinishKinds, BoardingAndLeavingHandThePlanOver)
{
    finishWorld w;
    std::vector<std::string> calls;
    auto* boat = w.h.spawn(new recordingTransport(&calls));
    auto plan = std::make_shared<task>();
    plan->addAction(w.a, 0.0f, boat, action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
    plan->addAction(w.b, 0.0f, boat, action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(w.a, 9.0f, -1);
    w.citizen->setTask(plan, false);
    // Kept to show that finishing the boarding step does not restart the clock, as it would for an
    // ordinary next step.
    const float startTime = plan->m_flStartTime;

    plan->finishAction(w.citizen);
    EXPECT_EQ(calls, std::vector<std::string>{"driver set"});
    EXPECT_EQ(w.citizen->m_eMode, ent::agent::MODE_SEATED);
    EXPECT_EQ(w.citizen->m_pVehicle, boat);
    // The boat holds the very same plan object, not a copy, so the steps left are carried on by
    // the boat.
    EXPECT_EQ(boat->m_pTask, plan);
    ASSERT_EQ(plan->m_aActions.size(), 2);
    EXPECT_EQ(plan->m_flStartTime, startTime);

    boat->addResource(ent::resource::FISH, 30.0f);
    // From here the boat is the acting agent, since it now owns the plan.
    plan->finishAction(boat);
    EXPECT_EQ(calls.back(), "assign home");
    EXPECT_EQ(plan->m_aActions.size(), 1);
    // Arriving home empties the hold of its 30 fish.
    EXPECT_EQ(boat->getResourceAmount(ent::resource::FISH, true, true), 0.0f);
    EXPECT_EQ(w.b->_iRefCount.load(), 0);
}

TEST(TaskFinishKinds, Animals)
{
    struct row {
        const char* what;
        const char* type;
        bool atPigsty;
        std::vector<std::string> calls;
    };
    // The type name of the building decides which method takes the animal in, so buildings of
    // similar use can expect different calls. A type without a rule gets no call, and the step
    // still completes.
    const std::vector<row> rows = {
        {"a pig at the pigsty", "building_pigsty", true, {"arriveAnimal"}},
        {"an ox at the carpenter", "building_carpenter", false, {"setWaiting"}},
        {"a cow at the cowshed", "building_cowshed", false, {"addCow"}},
        {"a sheep at the sheep farm", "building_sheep_farm", false, {"arriveAnimal"}},
        {"an ox at a grain farm", "building_grain_farm", false, {"addOx"}},
        {"a horse at the stable", "building_stable", false, {"addHorse"}},
        {"a horse at the wagon shed", "building_wagon_shed", false, {"addHorse"}},
        {"an ox at the saltworks", "building_saltworks", false, {"addAnimal"}},
        {"an animal anywhere else", "building_tavern", false, {}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        hookBuilding* place = w.building(r.type);
        testEntity* pig = w.h.spawn(new testEntity(testEntity::AGENT));
        // Two layouts of the same kind: at the pigsty the step names the pig and has the sty as
        // second entity. Elsewhere the building is the main entity and the agent finishing the
        // step is itself the one that arrives.
        auto plan = r.atPigsty ? w.planOf(action::ANIMAL_ARRIVES, w.a, pig, place)
                               : w.planOf(action::ANIMAL_ARRIVES, w.a, place);
        plan->finishAction(w.citizen);
        EXPECT_TRUE(plan->m_aActions.isEmpty());
        EXPECT_EQ(w.calls, r.calls);
    }
}

// The agent leads the animal, which walks on to the next place by a plan of
// its own that ends with its arrival there.
TEST(TaskFinishKinds, AnAnimalSentToTheSamePlace)
{
    finishWorld w;
    // Created without a log, which works because leading it calls none of the recording methods.
    auto* cow = w.h.spawn(new recordingTransport(nullptr));
    auto plan = w.planOf(action::SEND_ANIMAL_TO_SAME_PLACE, w.a, cow, w.work);
    // The walk after the sending step tells where the animal has to go: its own plan ends at this
    // node.
    plan->addWalkAndWait(w.b, 0.0f, -1);
    plan->finishAction(w.citizen);
    EXPECT_EQ(w.citizen->getFollower(), cow);
    // The link has two ends, the follower and the leader, and both must be set; releasing further
    // down must clear both.
    EXPECT_EQ(cow->m_pLeader, w.citizen);
    ASSERT_NE(cow->m_pTask, nullptr);
    const action& arrival = *cow->m_pTask->m_aActions[0];
    EXPECT_EQ(arrival.m_iKind, action::ANIMAL_ARRIVES);
    EXPECT_EQ(arrival.m_pNode, w.b);
    // The second entity of the sending step has become the place where the animal arrives.
    EXPECT_EQ(arrival._pEnt, w.work);

    auto lost = w.planOf(action::SEND_ANIMAL_TO_SAME_PLACE, w.a, nullptr);
    const std::string log = captured([&] { lost->finishAction(w.citizen); });
    EXPECT_NE(log.find("ERROR: _pEnt is 0 in SEND_ANIMAL_TO_SAME_PLACE"), std::string::npos);
    // A missing animal is logged as an error, but the step leaves the plan all the same, so the
    // agent is not stuck on it.
    EXPECT_TRUE(lost->m_aActions.isEmpty());

    auto release = w.planOf(action::RELEASE_LED_ANIMAL, w.a, nullptr);
    w.citizen->m_iHeldModel = 3;
    release->finishAction(w.citizen);
    EXPECT_EQ(w.citizen->getFollower(), nullptr);
    EXPECT_EQ(cow->m_pLeader, nullptr);
    // Letting the animal go also empties the hand: the model 3 set above is back to -1.
    EXPECT_EQ(w.citizen->m_iHeldModel, -1);
}

TEST(TaskFinishKinds, TradersWaitUntilTheBuildingTakesThem)
{
    struct row {
        const char* what;
        const char* type;
        bool answer;
        bool trash;
        std::vector<std::string> calls;
        bool completes;
    };
    // The step ends when the building takes the trader and stays when it refuses. In the last row
    // the building accepts, but the trader is marked for removal and the step stays even so.
    const std::vector<row> rows = {
        {"a trading post accepts", "building_trading_post", true, false, {"acceptTrader"}, true},
        {"a trading dock refuses", "building_trading_dock", false, false, {"acceptTrader"}, false},
        {"a pigsty refuses", "building_pigsty", false, false, {"receivePigs"}, false},
        {"a chick farm accepts", "building_chick_farm", true, false, {"receiveChickens"}, true},
        {"a trader marked for removal", "building_trading_post", true, true, {"acceptTrader"}, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        hookBuilding* post = w.building(r.type);
        post->m_bAnswer = r.answer;
        w.citizen->m_bTrash = r.trash;
        auto plan = std::make_shared<task>();
        // Building first, trader second; the step keeps the trader as its main entity and the
        // building as second one.
        plan->addBuildingAction(w.a, post, w.citizen, nullptr);
        plan->finishAction(w.citizen);
        EXPECT_EQ(w.calls, r.calls);
        EXPECT_EQ(plan->m_aActions.isEmpty(), r.completes);
        w.citizen->m_bTrash = false;
    }
}

TEST(TaskFinishKinds, SoundsAreHeardAboveTheGround)
{
    finishWorld w;
    for (int kind : {action::SAW_SOUND, action::HAMMER_SOUND, action::WINDMILL_SOUND}) {
        auto plan = w.planOf(kind, w.a, nullptr);
        plan->finishAction(w.citizen);
        EXPECT_TRUE(plan->m_aActions.isEmpty());
    }
    std::vector<std::string> sounds;
    for (const recordingAudio::sound& s : w.audio.m_aSounds) {
        EXPECT_TRUE(s.m_bPlaced) << s.m_sFile;
        // File, height, volume and range in one string. The height of 30 shows that the sound is
        // placed above the node.
        sounds.push_back(s.m_sFile + " " + num(s.m_vAt.y) + " " + num(s.m_flVolume) + " " + num(s.m_flRange));
    }
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], "sounds/saw.wav 30 1 800");
    // rfind with position 0 tests for a prefix. The rest of the name is left open for the
    // hammering and windmill sounds.
    EXPECT_EQ(sounds[1].rfind("sounds/hammering_", 0), 0u);
    EXPECT_EQ(sounds[2].rfind("sounds/windmill_turn_", 0), 0u);
}

TEST(TaskFinishKinds, AnimationsOfTheCitizen)
{
    struct row {
        const char* what;
        int kind;
        int animation;
    };
    // Two different kinds may lead to the same animation, as the two for standing do.
    const std::vector<row> rows = {
        {"hammering", action::ANIMATE_HAMMER, 1},       {"standing", action::ANIMATE_STAND, 0},
        {"standing again", action::ANIMATE_STAND_2, 0}, {"mining", action::ANIMATE_MINE, 19},
        {"kneeling", action::ANIMATE_HAMMER_KNEEL, 23}, {"crossing oneself", action::CROSS_ONESELF, 17},
        {"pouring a bucket", action::POUR_BUCKET, 20},  {"reaping", action::REAP, 10},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        auto plan = w.planOf(r.kind, w.a, nullptr);
        plan->finishAction(w.citizen);
        EXPECT_TRUE(plan->m_aActions.isEmpty());
        // Checked after the step has left the plan, so the animation must outlast the step that
        // set it.
        EXPECT_EQ(w.citizen->m_iAnimation, r.animation);
    }
}

// Sitting down and standing up take the one-shot animation's length; the
// step is tried again until it has played.
TEST(TaskFinishKinds, SittingDownTakesItsTime)
{
    finishWorld w;
    // No frames run in a test, so a fixed frame time is set and the repeated calls below stand for
    // the passing frames.
    w.h.world().m_dFrameTime = 0.1;
    auto plan = w.planOf(action::SIT_DOWN, w.a, nullptr);
    plan->addAction(w.a, 0.0f, nullptr, action::STAND_UP, false, -1, nullptr, 0.0f);
    int sitting = 0;
    // The limit turns a step that would not end into a failed check instead of a hanging test. The
    // front step is tested for null first, as the plan may run empty.
    while (plan->front() && plan->front()->m_iKind == action::SIT_DOWN && sitting < 1000) {
        plan->finishAction(w.citizen);
        ++sitting;
    }
    // More than one call was needed, so the step did not end before its animation had played.
    EXPECT_GT(sitting, 1);
    EXPECT_LT(sitting, 1000);
    EXPECT_EQ(w.citizen->m_iAnimation, 2);
    int standing = 0;
    while (plan->hasActions() && standing < 1000) {
        plan->finishAction(w.citizen);
        ++standing;
    }
    EXPECT_GT(standing, 1);
    EXPECT_FALSE(plan->hasActions());
    EXPECT_EQ(w.citizen->m_iAnimation, 0);
}

// A felling site answers its stages one call at a time; the woodcutter
// waits at the trunk for the second carrier, who then follows him.
TEST(TaskFinishKinds, FellingATreeAndCarryingTheLog)
{
    // Only chopStep advances the counter, and the other stages compare against it. Call 1 is still
    // chopping, call 2 has chopped but waits for the fall, call 3 waits for the cutting, and from
    // call 4 on the trunk is ready.
    struct site : hookBuilding {
        explicit site(std::vector<std::string>* log) : hookBuilding(log, "building_tree_harvest") {}
        bool chopStep() override { return ++m_iCalls > 1; }
        bool fallStep() override { return m_iCalls > 2; }
        bool cutStep() override { return m_iCalls > 3; }
        ent::agent* getFirstCarrier() override { return m_pFirst; }
        void setFirstCarrier(ent::agent* a) override { m_pFirst = a; }
        ent::agent* getSecondCarrier() override { return m_pSecond; }
        void setSecondCarrier(ent::agent* a) override { m_pSecond = a; }
        int getTreeIndex() override { return 17; }
        int m_iCalls = 0;
        ent::agent* m_pFirst = nullptr;
        ent::agent* m_pSecond = nullptr;
    };
    finishWorld w;
    auto* felling = w.h.spawn(new site(&w.calls));
    felling->setPosition(vec3(10, 0, 0));
    // The felled tree leaves the list of every project that waits for it.
    hookBuilding* project = w.building("building_house");
    project->m_aTreesToRemove.push(4);
    // The index of the felled tree, next to an unrelated 4 that has to stay in the list.
    project->m_aTreesToRemove.push(17);
    w.h.world().m_aProjects.push(project);

    auto plan = w.planOf(action::FELL_TREE, w.a, felling);
    std::vector<int> animations;
    for (int i = 0; i < 5; ++i) {
        plan->finishAction(w.citizen);
        animations.push_back(w.citizen->m_iAnimation);
    }
    // 18 while chopping and again while cutting, 0 while the tree falls, and 0 for the two calls
    // at the finished trunk.
    EXPECT_EQ(animations, (std::vector<int>{18, 0, 18, 0, 0}));
    // The woodcutter stands sideways to the trunk: the direction from his node to the site, turned
    // by 45 degrees.
    const float facing = angleOfVector(vec2(10.0f, 0.0f)) + 45.0f;
    // The remainder folds the difference into the range from -180 to 180, so angles that differ by
    // a full turn count as equal.
    EXPECT_NEAR(std::remainder(w.citizen->m_flAngle - facing, 360.0f), 0.0f, 0.01f);
    EXPECT_EQ(felling->m_pFirst, w.citizen);
    EXPECT_TRUE(plan->hasActions()); // waiting for the second carrier

    ent::citizen* helper = w.h.spawn(new ent::citizen());
    auto carry = w.planOf(action::CARRY_LOG, w.a, felling);
    carry->finishAction(helper);
    EXPECT_FALSE(carry->hasActions());
    // The helper's step ends at once because a first carrier is already there to be followed. That
    // also fills the place of the second carrier, which the woodcutter is waiting for.
    EXPECT_EQ(helper->m_pLeader, w.citizen);
    EXPECT_EQ(w.citizen->getFollower(), helper);
    EXPECT_EQ(w.calls, std::vector<std::string>{"startFadeOut 5"});
    EXPECT_EQ(std::vector<int>(project->m_aTreesToRemove.begin(), project->m_aTreesToRemove.end()),
              std::vector<int>{4});
    plan->finishAction(w.citizen);
    EXPECT_FALSE(plan->hasActions());
}

// The member who waits goes once the whole family is in; a family none of
// whose members still has a home leaves the dwelling.
TEST(TaskFinishKinds, AwaitingTheFamily)
{
    for (const bool otherStillHoused : {false, true}) {
        SCOPED_TRACE(otherStillHoused ? "another member keeps the house" : "the last one leaves");
        finishWorld w;
        hookBuilding* house = w.building("building_hata");
        ent::citizen* other = w.h.spawn(new ent::citizen());
        // Family, house and members point at one another, and the links are set by hand here.
        // Whether the other member has a home is the one difference between the two rounds.
        house->m_pFamily = &w.family;
        w.family.m_pDwelling = house;
        w.family.m_aMembers.push(w.citizen);
        w.family.m_aMembers.push(other);
        w.citizen->m_pHome = house;
        other->m_pHome = otherStillHoused ? house : nullptr;

        auto plan = w.planOf(action::AWAIT_FAMILY, w.a, house);
        // The building replies that the family is not complete, so the step stays and the citizen
        // keeps his home.
        house->m_bAnswer = false;
        plan->finishAction(w.citizen);
        EXPECT_TRUE(plan->hasActions());
        EXPECT_EQ(w.citizen->m_pHome, house);

        house->m_bAnswer = true;
        plan->finishAction(w.citizen);
        EXPECT_FALSE(plan->hasActions());
        // The waiting member gives up his home in both rounds. The link between house and family
        // is cut only when no other member still lives there, and then on both sides.
        EXPECT_EQ(w.citizen->m_pHome, nullptr);
        EXPECT_EQ(house->m_pFamily, otherStillHoused ? &w.family : nullptr);
        EXPECT_EQ(w.family.m_pDwelling, otherStillHoused ? house : nullptr);
        // Empties the list by hand, so that the family keeps no pointers to citizens the world is
        // about to free.
        w.family.m_aMembers.clear();
    }
}

TEST(TaskFinishKinds, PlansAskedForAtTheEndOfAStep)
{
    finishWorld w;
    w.citizen->m_pWorkplace = w.work;
    w.citizen->m_bAtWork = true;
    hookBuilding* project = w.building("building_house");
    // Being in the world's project list makes the building one that a builder can be sent to.
    w.h.world().m_aProjects.push(project);

    // A builder whose project has nothing to deliver ends the shift.
    auto builder = w.planOf(action::NEXT_BUILDER_TASK, nullptr, w.work);
    w.citizen->m_flTiredness = 0.5f;
    builder->finishAction(w.citizen);
    EXPECT_FALSE(builder->hasActions());
    EXPECT_FALSE(w.citizen->m_bAtWork);
    // The tiredness of 0.5 has turned into fatigue, which is the mark of an ended shift.
    EXPECT_FLOAT_EQ(w.citizen->m_flFatigue, 0.5f);

    // A cart task only at work.
    auto cartStep = w.planOf(action::NEXT_CART_TASK, nullptr, w.work);
    // The citizen is off work since the step before, so asking for a cart task ends the shift
    // again and clears this tiredness.
    w.citizen->m_flTiredness = 0.2f;
    cartStep->finishAction(w.citizen);
    EXPECT_EQ(w.citizen->m_flTiredness, 0.0f);
}

// The home plans the next shop into the running plan. Put in front, the new
// step is walked first and the shopping step follows it to its node.
TEST(TaskFinishKinds, ShoppingRoundsMoveTheirNextStep)
{
    struct home : hookBuilding {
        home(std::vector<std::string>* log, NavNode* shop) : hookBuilding(log, "building_hata"), m_pShop(shop) {}
        // Gets the running plan itself and may change it while finishAction is still at work on
        // its front step. That step must therefore not be assumed to be at index 0 afterwards.
        void goShopping(std::shared_ptr<ai::task>& plan, ent::citizen*) override
        {
            note("goShopping");
            if (m_pShop) plan->addAction(m_pShop, 0.0f, nullptr, action::WALK_AND_WAIT, true, -1, nullptr, 0.0f);
        }
        NavNode* m_pShop;
    };
    for (const bool inserts : {false, true}) {
        SCOPED_TRACE(inserts ? "a shop put in front" : "nothing more to buy");
        finishWorld w;
        NavNode* shop = w.h.addNode(vec3(40, 0, 40));
        auto* house = w.h.spawn(new home(&w.calls, inserts ? shop : nullptr));
        w.citizen->m_pHome = house;
        auto plan = w.planOf(action::SHOPPING_STEP, w.a, nullptr);
        plan->addAction(w.b, 0.0f, nullptr, action::SHOPPING_STEP, false, -1, nullptr, 0.0f);
        w.citizen->setTask(plan, false);
        plan->finishAction(w.citizen);
        EXPECT_EQ(w.calls, std::vector<std::string>{"goShopping"});
        if (!inserts) {
            // Nothing was put in front, so the round at the first node is over and the one at the
            // second node is next.
            ASSERT_EQ(plan->m_aActions.size(), 1);
            EXPECT_EQ(plan->m_aActions[0]->m_pNode, w.b);
            continue;
        }
        // The step that stayed moves to the shop: done there, it plans the
        // next shop; the later round keeps its own place.
        ASSERT_EQ(plan->m_aActions.size(), 3);
        EXPECT_EQ(plan->m_aActions[0]->m_pNode, shop);
        // The step being finished was not removed but pushed back by the new walk. Its node has
        // changed from the first one to the shop, so the next round starts there.
        EXPECT_EQ(plan->m_aActions[1]->m_iKind, action::SHOPPING_STEP);
        EXPECT_EQ(plan->m_aActions[1]->m_pNode, shop);
        EXPECT_EQ(plan->m_aActions[2]->m_pNode, w.b);
        // One count for the walk and one for the moved shopping step. The old node drops to 0,
        // which shows that moving a step hands its count over.
        EXPECT_EQ(shop->_iRefCount.load(), 2);
        EXPECT_EQ(w.a->_iRefCount.load(), 0);
        EXPECT_EQ(w.b->_iRefCount.load(), 1);
    }
}

// Field work walks the field's path from where the agent stands; a row the
// field does not have is refused.
TEST(TaskFinishKinds, FieldPathsAreWalkedRowByRow)
{
    // Has two rows, 0 and 1, and gives a path of two points for whichever row it is asked for,
    // noting the number. Row -1 stands for the whole path.
    struct field : hookBuilding {
        explicit field(std::vector<std::string>* log) : hookBuilding(log, "building_grain_field") {}
        int getFieldRowCount() override { return 2; }
        void getFieldPath(const int& row, chunk_array<pathPoint>& out) override
        {
            note("path " + std::to_string(row));
            for (float x : {50.0f, 150.0f}) {
                pathPoint p;
                p.m_vPos = vec3(x, 0.0f, static_cast<float>(row) * 10.0f);
                out.push(p);
            }
        }
    };
    struct row {
        const char* what;
        int kind;
        float param;
        std::vector<std::string> calls;
    };
    // Row 2 is the first number past the end of a field with two rows, so the path must not be
    // requested.
    for (const row& r : std::vector<row>{{"one row", action::FOLLOW_PATH, 1.0f, {"path 1"}},
                                         {"the whole path", action::FOLLOW_MAIN_PATH, 0.0f, {"path -1"}},
                                         {"a row the field lacks", action::FOLLOW_PATH, 2.0f, {}}}) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        auto* site = w.h.spawn(new field(&w.calls));
        w.citizen->placeOnNode(w.a);
        auto plan = w.planOf(r.kind, w.a, site, nullptr, r.param);
        plan->finishAction(w.citizen);
        EXPECT_FALSE(plan->hasActions());
        EXPECT_EQ(w.calls, r.calls);
        if (r.calls.empty()) {
            // The refused step still completed, but it left no trace on the citizen.
            EXPECT_EQ(w.citizen->m_pWorkSite, nullptr);
            continue;
        }
        EXPECT_EQ(w.citizen->m_pWorkSite, site);
        EXPECT_EQ(w.citizen->m_pCurrentNode, nullptr);
        // Walking a path takes the agent off his node, and the finished step has let go of it too,
        // so no count is left.
        EXPECT_EQ(w.a->_iRefCount.load(), 0);
        // The place where he stood comes first, followed by at least the two points from the
        // field.
        ASSERT_GE(w.citizen->m_aPath.size(), 3);
        EXPECT_EQ(w.citizen->m_aPath[0].m_vPos, w.a->vPos);
        // The positions along the path are scaled so that the last point has 1.
        EXPECT_EQ(w.citizen->m_aPath.last().t, 1.0f);
    }
}

// A farm's harvest transport is a laborer's job: it ends at the search for
// the next one. Without one the step is simply done.
TEST(TaskFinishKinds, HarvestTransportForALaborer)
{
    // Returns a one-step job to its node, or no plan at all when it was given none.
    struct farm : hookBuilding {
        explicit farm(std::vector<std::string>* log, NavNode* n) : hookBuilding(log, "building_grain_farm"), m_pNode(n)
        {
        }
        std::shared_ptr<ai::task> planHarvestTransport(ent::agent*, const bool& laborer) override
        {
            note(laborer ? "plan for a laborer" : "plan");
            if (!m_pNode) return nullptr;
            auto job = std::make_shared<task>();
            job->addWalkAndWait(m_pNode, 0.0f, -1);
            return job;
        }
        NavNode* m_pNode;
    };
    for (const bool hasWork : {true, false}) {
        SCOPED_TRACE(hasWork ? "a transport to do" : "nothing to carry");
        finishWorld w;
        auto* grainFarm = w.h.spawn(new farm(&w.calls, hasWork ? w.b : nullptr));
        auto plan = std::make_shared<task>();
        // The farm is the second entity, and the step has neither a node nor a main entity.
        plan->addAction(nullptr, 0.0f, nullptr, action::PLAN_HARVEST_TRANSPORT, false, -1, grainFarm, 0.0f);
        plan->addWalkAndWait(w.a, 0.0f, -1);
        w.citizen->setTask(plan, false);
        plan->finishAction(w.citizen);
        EXPECT_EQ(w.calls, std::vector<std::string>{"plan for a laborer"});
        if (!hasWork) {
            // With nothing to carry the step is removed and the citizen goes on with the walk
            // behind it.
            EXPECT_EQ(plan->m_aActions.size(), 1);
            continue;
        }
        ASSERT_NE(w.citizen->m_pTask, plan);
        // The farm's job has a single step, so this last one was added afterwards. It stands at
        // the node where the job ends, so no extra walk is needed.
        const action& last = *w.citizen->m_pTask->m_aActions.last();
        EXPECT_EQ(last.m_iKind, action::SEEK_LABOR);
        EXPECT_EQ(last.m_pNode, w.b);
    }
}

// Deals reach the world map through its operations: a messenger leaves with
// one unit of the deal's goods (or for one), and waits on his return.
TEST(TaskFinishKinds, MessengersAndDeals)
{
    struct worldMap : recordingFrontEnd {
        // Answers through its two reference arguments. The test changes the resource between steps
        // and so decides what the same deal is about.
        bool describeDeal(const deal*, int& resource, bool& isExport) override
        {
            resource = m_iResource;
            isExport = m_bExport;
            return true;
        }
        void startDealTrip(ent::base*, deal*) override { m_aCalls.push_back("startDealTrip"); }
        int m_iResource = ent::resource::WOOD;
        bool m_bExport = true;
    };
    finishWorld w;
    worldMap towns;
    scopedSeam<frontEndSeam> useTowns(w.h.world().m_seams, towns);
    towns.m_bTripEnds = false;
    // Not a real deal, just an address to recognise. It works because the map above does not read
    // through it; an override that did would need a proper object.
    deal* someDeal = reinterpret_cast<deal*>(&towns); // only ever passed on

    auto leave = w.planOf(action::MESSENGER_LEAVE, w.a, w.work);
    // Set on the finished step because planOf is given no deal.
    leave->m_aActions[0]->m_pDeal = someDeal;
    leave->finishAction(w.citizen);
    // The one unit appears in the building's total, read with reserved and announced goods
    // included.
    EXPECT_FLOAT_EQ(w.work->getResourceAmount(ent::resource::WOOD, true, true), 1.0f);

    auto back = w.planOf(action::MESSENGER_RETURN, w.a, w.work);
    back->finishAction(w.citizen);
    // The map says that the trip is not over, so the messenger's step stays until the reply
    // changes.
    EXPECT_TRUE(back->hasActions());
    towns.m_bTripEnds = true;
    back->finishAction(w.citizen);
    EXPECT_FALSE(back->hasActions());

    auto count = w.planOf(action::COUNT_DEAL_TRIP, w.a, nullptr);
    count->m_aActions[0]->m_pDeal = someDeal;
    count->finishAction(w.citizen);
    EXPECT_EQ(towns.m_aCalls, (std::vector<std::string>{"startDealTrip", "countDealTrip"}));

    // Buying animals waits until the building has room for them.
    struct cowshed : hookBuilding {
        explicit cowshed(std::vector<std::string>* log) : hookBuilding(log, "building_cowshed") {}
        bool buyCattle(deal*) override { return answer("buyCattle"); }
        bool buySheep(deal*) override { return answer("buySheep"); }
    };
    auto* shed = w.h.spawn(new cowshed(&w.calls));
    // The resource of the deal decides which method is asked: with this one it is buyCattle and
    // not buySheep.
    towns.m_iResource = 52; // cows
    shed->m_bAnswer = false;
    auto buy = w.planOf(action::BUY_ANIMALS, w.a, shed);
    buy->m_aActions[0]->m_pDeal = someDeal;
    buy->finishAction(w.citizen);
    EXPECT_TRUE(buy->hasActions());
    shed->m_bAnswer = true;
    buy->finishAction(w.citizen);
    EXPECT_FALSE(buy->hasActions());
    // One call for the refusal and one for the success: the building is asked afresh at each try,
    // and the step stays in between.
    EXPECT_EQ(w.calls, (std::vector<std::string>{"buyCattle", "buyCattle"}));
}

// The remaining transport steps: parking hands the plan back like going
// home, leaving the seat does so at once, and a transport lets its
// passengers off itself.
TEST(TaskFinishKinds, TransportsParkReleaseAndAreLeft)
{
    struct row {
        const char* what;
        int kind;
        bool finishedByTransport;
        std::vector<std::string> calls;
        bool stepRemoved;
    };
    // Parking and letting passengers off are finished by the wagon itself, while leaving the seat
    // and boarding are finished by the citizen. Parking and leaving both end in the same call on
    // the wagon.
    const std::vector<row> rows = {
        {"parked", action::TRANSPORT_PARK, true, {"assign park"}, true},
        {"left", action::LEAVE_TRANSPORT, false, {"assign park"}, true},
        {"boarded again", action::BOARD_TRANSPORT_2, false, {"driver set"}, true},
        {"passengers off", action::RELEASE_PASSENGERS, true, {"passengers off"}, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        finishWorld w;
        std::vector<std::string> calls;
        auto* wagon = w.h.spawn(new recordingTransport(&calls));
        auto plan = w.planOf(r.kind, w.a, wagon);
        plan->addWalkAndWait(w.b, 0.0f, -1);
        w.citizen->setTask(plan, false);
        // The cast is there because the two branches have different pointer types and need a
        // common one.
        plan->finishAction(r.finishedByTransport ? static_cast<ent::agent*>(wagon) : w.citizen);
        EXPECT_EQ(calls, r.calls);
        EXPECT_EQ(plan->m_aActions.size(), 1);
        EXPECT_EQ(w.a->_iRefCount.load(), 0);
    }
}

TEST(TaskFinishKinds, FishingSpotsEmittersAndTrees)
{
    finishWorld w;
    recordingGpuSeam gpu;
    scopedSeam<gpuSeam> useGpu(w.h.world().m_seams, gpu);
    // A tree index the level does not have is refused with a warning.
    for (int kind : {action::MARK_FRUITS_HARVESTED, action::CUT_TREE_INSTANCE}) {
        auto plan = w.planOf(kind, w.a, nullptr, nullptr, 3.0f);
        const std::string log = captured([&] { plan->finishAction(w.citizen); });
        EXPECT_FALSE(plan->hasActions());
        EXPECT_NE(log.find("WARNING: tree index 3"), std::string::npos);
    }
    EXPECT_TRUE(treeSlotsWritten(gpu).empty());
    // One the level has is picked, then cut down, and written again each time.
    for (int i = 0; i < 4; ++i) {
        w.h.world().m_aTrees.push(new TreeInstance); // the world frees them
        // Slots start at 10, so the tree with index 3 has slot 13. A write that mixed up index and
        // slot would land in 3 and be noticed.
        w.h.world().m_aTrees[i]->m_iSlot = 10 + i;
    }
    TreeInstance* tree = w.h.world().m_aTrees[3];
    // Both steps act on the same tree, so the checks below see the effect of picking and of
    // cutting together, with one write for each.
    for (int kind : {action::MARK_FRUITS_HARVESTED, action::CUT_TREE_INSTANCE}) {
        auto plan = w.planOf(kind, w.a, nullptr, nullptr, 3.0f);
        plan->finishAction(w.citizen);
        EXPECT_FALSE(plan->hasActions());
    }
    EXPECT_EQ(treeSlotsWritten(gpu), (std::vector<int>{13, 13}));
    EXPECT_EQ(tree->m_bFruitsHarvested, 1);
    EXPECT_EQ(tree->m_iState, TreeInstance::CUT);
    // A scale of 0 makes the cut tree vanish from view while its entry stays in the list, so the
    // indices of other trees remain valid.
    EXPECT_EQ(tree->m_flScale, 0.0f);
    // A fishing spot at the node is freed; a node without one is no harm.
    auto fishing = w.planOf(action::RELEASE_FISHING_SPOT, w.a, nullptr);
    fishing->finishAction(w.citizen);
    EXPECT_FALSE(fishing->hasActions());

    // The chimney smoke goes on and off with the work.
    auto smoke = w.planOf(action::START_EMITTER, w.a, w.work);
    smoke->addAction(w.a, 0.0f, w.work, action::STOP_EMITTER, false, -1, nullptr, 0.0f);
    // Two calls for two steps: the second has a node of its own, so finishing the first does not
    // run on into it.
    smoke->finishAction(w.citizen);
    smoke->finishAction(w.citizen);
    EXPECT_FALSE(smoke->hasActions());
}
