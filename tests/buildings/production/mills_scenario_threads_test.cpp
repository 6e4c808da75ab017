// The wind and water mills at work, in a town started as a player starts it:
// a forestry and a charcoal pile chosen on the build bar burn the charcoal,
// a warehouse chosen there holds the mills' grain, wool and ore, and the
// windmill, the fulling mill and the smeltery come from the bar too, the
// two river mills snapping to level06's bank. A watermill, which the bar
// does not offer, has its ghost started by name. The camp's builders raise
// them, the panels open the posts, and the mills' workers fetch what they
// work from the warehouse and the pile. The windmill turns into the wind as
// it changes and grinds wheat into flour, the fulling mill fulls wool into
// broadcloth, the smeltery burns ore with the pile's charcoal into iron and
// the watermill's wheel turns; their loops sound while they run.
//
// Goods handed to the town: wheat, wool and iron ore, which only farms,
// pastures, mines and traders bring, are put into the warehouse once, as
// soon as it stands, through its own stock call; and the town store is kept
// at a month of the clay and stone of the pits this town has not got
// (scenarioTown::supplyWhatTheMissingPitsWouldBring), for the mills' walls.
// The run stays within the first summer: the river mills stand still in
// winter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/logistics/building_warehouse.h"
#include "buildings/production/building_charcoal_pile.h"
#include "buildings/production/building_fulling_mill.h"
#include "buildings/production/building_smeltery.h"
#include "buildings/production/building_watermill.h"
#include "buildings/production/building_windmill.h"
#include "ent/citizen.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scenario_plans.h"
#include "tests/support/scenario_town.h"
#include "world/map_view.h"
#include "world/world_seams.h"

namespace {

using ent::building;
using ent::resource;

constexpr int kMillsLookEvery = 20;
constexpr double kMillsMonth = scenarioTown::GAME_MONTH;
// What lies in the warehouse for the mills: a few batches of each.
constexpr float kMillsWheat = 300.0f;
constexpr float kMillsWool = 300.0f;
constexpr float kMillsOre = 1000.0f;
// Two woodcutters fell for the pile; one man a mill.
constexpr int kMillsWoodcutters = 2;
// A loop set at a point within this of a mill is that mill's.
constexpr float kMillLoopReach = 5.0f;

// The world's sound, recorded: which mill's loop was set above silence.
class millLoops : public recordingAudio {
public:
    std::vector<const building*> m_aMills;
    std::vector<int> m_aHeard;

    void watch(const building* mill)
    {
        m_aMills.push_back(mill);
        m_aHeard.push_back(0);
    }
    int heard(const building* mill) const
    {
        for (size_t i = 0; i < m_aMills.size(); ++i)
            if (m_aMills[i] == mill) return m_aHeard[i];
        return 0;
    }
    void setLoop(playingSound*, const vec3& at, float level) override
    {
        if (level <= 0.0f) return;
        for (size_t i = 0; i < m_aMills.size(); ++i)
            if (groundDistance(at, m_aMills[i]->m_vPos) < kMillLoopReach) ++m_aHeard[i];
    }
};

// What the town showed while it ran, gathered as it happened.
struct millsSeen {
    bool wheatFromTheWarehouse = false, woolFromTheWarehouse = false, oreFromTheWarehouse = false;
    bool charcoalFromThePile = false;
    bool millInputByCart = false;
    bool windmillTurned = false;
    // How far the body came from where its first turn started, and whether
    // it stood facing the wind after that turn.
    float turnedBy = 0.0f;
    bool facedTheWindAfterTurning = false;
    bool smelteryBurning = false;
};

// The town of the mills, started once for the suite: every test plays the
// next part of the same game.
class MillsScenarioThreads : public scenarioSuite {
protected:
    static void SetUpTestSuite()
    {
        scenarioSuite::SetUpTestSuite();
        if (started()) s_useAudio = std::make_unique<scopedSeam<audioSeam>>(world().m_seams, s_audio);
    }
    static void TearDownTestSuite()
    {
        s_useAudio.reset();
        scenarioSuite::TearDownTestSuite();
    }

    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(most, kMillsLookEvery, look, done);
    }

    static void printDay(const char* what) { scenarioSuite::printDay("mills", what); }

    static void look()
    {
        town().supplyWhatTheMissingPitsWouldBring();
        millsSeen& seen = s_seen;
        if (s_smeltery && s_smeltery->m_bWorking) seen.smelteryBurning = true;
        for (ent::base* e : world().m_aCitizens) {
            auto* c = dynamic_cast<ent::citizen*>(e);
            if (!c || !c->m_pTask) continue;
            const ai::task& plan = *c->m_pTask;
            if (planTakesAt(plan, s_warehouse, resource::WHEAT) && planPutsAt(plan, s_windmill, resource::WHEAT))
                seen.wheatFromTheWarehouse = true;
            if (planTakesAt(plan, s_warehouse, resource::WOOL) && planPutsAt(plan, s_fullingMill, resource::WOOL))
                seen.woolFromTheWarehouse = true;
            if (planTakesAt(plan, s_warehouse, resource::IRON_ORE) && planPutsAt(plan, s_smeltery, resource::IRON_ORE))
                seen.oreFromTheWarehouse = true;
            if (planTakesAt(plan, s_pile, resource::CHARCOAL) && planPutsAt(plan, s_smeltery, resource::CHARCOAL))
                seen.charcoalFromThePile = true;
            if (c->getCart())
                for (building* mill : mills())
                    if (mill && mill->m_aWorkers.contains(c))
                        for (resource::type input : {resource::WHEAT, resource::WOOL, resource::IRON_ORE})
                            seen.millInputByCart |= planPutsAt(plan, mill, input);
            if (plan.m_iType == ai::PLAN_TURN_WINDMILL && s_windmill && s_windmill->m_aWorkers.contains(c) &&
                !seen.windmillTurned) {
                seen.windmillTurned = true;
                s_turnStart = s_windmill->m_flTurnStartAngle;
            }
        }
        if (seen.windmillTurned) lookAtTheTurn(*s_windmill, seen);
    }

    static void lookAtTheTurn(const ent::building_windmill& mill, millsSeen& seen)
    {
        seen.turnedBy = std::max(seen.turnedBy, std::fabs(mill.m_flCapAngle - s_turnStart));
        if (!mill.m_bTurning &&
            std::fabs(mill.m_flCapAngle - world().m_flWindAngle) <= ent::building_windmill::TURN_THRESHOLD)
            seen.facedTheWindAfterTurning = true;
    }

    static std::vector<building*> mills() { return {s_windmill, s_fullingMill, s_smeltery}; }

    // A mill's post only men take waits and no man is free: the player
    // lets a builder go in the construction department's panel, keeping one
    // while sites wait.
    static void freeABuilderFor(building* mill)
    {
        if (!mill || mill->m_eState != building::ACTIVE || !mill->m_aWorkers.isEmpty() || idleMen() > 0) return;
        town().letABuilderGo(town().sitesWait() ? 1 : 0);
    }

    // The supply step: the mills' inputs lie in the warehouse once it stands.
    static void supplyWhatFarmsPasturesAndMinesWouldBring()
    {
        s_warehouse->addResource(resource::WHEAT, kMillsWheat);
        s_warehouse->addResource(resource::WOOL, kMillsWool);
        s_warehouse->addResource(resource::IRON_ORE, kMillsOre);
    }

    static inline millLoops s_audio;
    static inline std::unique_ptr<scopedSeam<audioSeam>> s_useAudio;
    static inline millsSeen s_seen;
    static inline float s_turnStart = 0.0f;
    static inline building* s_forestry = nullptr;
    static inline ent::building_charcoal_pile* s_pile = nullptr;
    static inline ent::building_warehouse* s_warehouse = nullptr;
    static inline ent::building_windmill* s_windmill = nullptr;
    static inline ent::building_fulling_mill* s_fullingMill = nullptr;
    static inline ent::building_smeltery* s_smeltery = nullptr;
    static inline ent::building_watermill* s_watermill = nullptr;
};

// The builders raise one site at a time in the order of the build queue:
// the pile's firewood first, for its burn is the longest wait, then the
// warehouse the mills draw on, then the mills.
TEST_F(MillsScenarioThreads, ThePlayerPlacesTheMillsTheRiverOnesOnTheBank)
{
    s_forestry = town().placeFromBuildBar("building_forestry");
    ASSERT_NE(s_forestry, nullptr) << "no valid place for a forestry: " << town().ghostProblems();
    const vec3 works = s_forestry->m_vPos;
    const float farthest = scenarioTown::TOWN_FARTHEST;
    s_pile = dynamic_cast<ent::building_charcoal_pile*>(
        town().placeFromBuildBar("building_charcoal_pile", works, 80.0f, farthest));
    ASSERT_NE(s_pile, nullptr) << "no valid place for a charcoal pile: " << town().ghostProblems();
    s_warehouse = dynamic_cast<ent::building_warehouse*>(town().placeFromBuildBar("building_warehouse"));
    ASSERT_NE(s_warehouse, nullptr) << "no valid place for a warehouse: " << town().ghostProblems();
    s_windmill = dynamic_cast<ent::building_windmill*>(town().placeFromBuildBar("building_windmill"));
    ASSERT_NE(s_windmill, nullptr) << "no valid place for a windmill: " << town().ghostProblems();
    EXPECT_EQ(s_windmill->m_eState, building::CONSTRUCTION);
    s_fullingMill = dynamic_cast<ent::building_fulling_mill*>(town().placeFromBuildBar("building_fulling_mill"));
    ASSERT_NE(s_fullingMill, nullptr) << "no valid place for a fulling mill: " << town().ghostProblems();
    EXPECT_TRUE(s_fullingMill->m_bOnWater) << "the fulling mill did not snap to the bank";
    EXPECT_TRUE(s_fullingMill->m_bHasCurrent) << "the fulling mill found no current";
    s_smeltery = dynamic_cast<ent::building_smeltery*>(town().placeFromBuildBar("building_smeltery"));
    ASSERT_NE(s_smeltery, nullptr) << "no valid place for a smeltery: " << town().ghostProblems();
    EXPECT_TRUE(s_smeltery->m_bOnWater) << "the smeltery did not snap to the bank";
    EXPECT_GE(s_smeltery->m_iDamSegments, 1) << "the smeltery's dam reaches into no water";
    // The watermill keeps the common placement rules: its ghost snaps to a
    // shore near the pointer, but a mill snapped there stands on water, which
    // those rules refuse, so the first valid place is inland of the bank.
    s_watermill = dynamic_cast<ent::building_watermill*>(
        town().placeByName("building_watermill", s_fullingMill->m_vPos, 150.0f, farthest));
    ASSERT_NE(s_watermill, nullptr) << "no valid place for a watermill: " << town().ghostProblems();
    EXPECT_NE(s_watermill->m_eState, building::PLACING);
    EXPECT_NE(s_watermill->m_eState, building::CONSTRUCTION) << "a watermill stands without a site";
    for (building* b : {s_forestry, static_cast<building*>(s_pile), static_cast<building*>(s_warehouse)})
        EXPECT_NE(b->m_eState, building::PLACING) << b->m_sTypeName.c_str() << " is still a ghost";
    for (building* mill : mills()) s_audio.watch(mill);
}

TEST_F(MillsScenarioThreads, TheBuildersRaiseThemAndThePanelsHireWorkers)
{
    ASSERT_NE(s_watermill, nullptr);
    bool forestryStaffed = false, supplied = false;
    std::vector<std::pair<building*, bool>> posts = {{s_windmill, false}, {s_fullingMill, false}, {s_smeltery, false}};
    const bool built = runUntil(6 * kMillsMonth, [&] {
        if (!forestryStaffed && s_forestry->m_eState == building::ACTIVE)
            forestryStaffed = openPostsAsThePanelDoes(*s_forestry, kMillsWoodcutters) == kMillsWoodcutters;
        if (!supplied && s_warehouse->m_eState == building::ACTIVE) {
            supplyWhatFarmsPasturesAndMinesWouldBring();
            supplied = true;
        }
        bool staffed = forestryStaffed && supplied;
        for (auto& [mill, open] : posts) {
            if (!open && mill->m_eState == building::ACTIVE) open = openPostsAsThePanelDoes(*mill, 1) == 1;
            freeABuilderFor(mill);
            staffed = staffed && open && !mill->m_aWorkers.isEmpty();
        }
        return staffed;
    });
    EXPECT_TRUE(built) << stateOf(s_forestry) << "; " << stateOf(s_pile) << "; " << stateOf(s_warehouse) << "; "
                       << stateOf(s_windmill) << "; " << stateOf(s_fullingMill) << "; " << stateOf(s_smeltery)
                       << "; idle men " << idleMen();
    printDay("mills built and staffed");
}

// The wind swings by up to 40 degrees every 200 time units; the mill's man
// turns the body after it once it is 10 degrees off.
TEST_F(MillsScenarioThreads, TheWindmillTurnsIntoTheChangingWindAndGrindsWheatIntoFlour)
{
    ASSERT_NE(s_windmill, nullptr);
    ASSERT_EQ(s_windmill->m_eState, building::ACTIVE);
    EXPECT_TRUE(
        runUntil(2 * kMillsMonth, [] { return producedThisYear(resource::FLOUR) > 0.0f && s_seen.windmillTurned; }))
        << stateOf(s_windmill) << "; flour " << producedThisYear(resource::FLOUR) << ", turned "
        << s_seen.windmillTurned << ", sails set " << s_windmill->m_bSailsSet << ", wheat held "
        << s_windmill->getResourceAmount(resource::WHEAT, false, false);
    printDay("wheat ground");
    EXPECT_TRUE(s_seen.wheatFromTheWarehouse) << "no wheat came from the warehouse";
    EXPECT_GT(s_seen.turnedBy, ent::building_windmill::TURN_DONE) << "the body did not turn";
    EXPECT_TRUE(s_seen.facedTheWindAfterTurning) << "the body never faced the wind after turning";
    EXPECT_GT(s_audio.heard(s_windmill), 0) << "the windmill's loop was never heard";
    EXPECT_TRUE(s_windmill->m_LoopSound.isStarted());
}

TEST_F(MillsScenarioThreads, TheFullingMillFullsWoolIntoBroadcloth)
{
    ASSERT_NE(s_fullingMill, nullptr);
    ASSERT_EQ(s_fullingMill->m_eState, building::ACTIVE);
    EXPECT_TRUE(runUntil(2 * kMillsMonth, [] { return producedThisYear(resource::BROADCLOTH) > 0.0f; }))
        << stateOf(s_fullingMill) << "; wool held " << s_fullingMill->getResourceAmount(resource::WOOL, false, false);
    printDay("broadcloth fulled");
    EXPECT_TRUE(s_seen.woolFromTheWarehouse) << "no wool came from the warehouse";
    EXPECT_GT(s_audio.heard(s_fullingMill), 0) << "the fulling mill's loop was never heard";
}

// Outside winter the wheel turns whether or not anyone works there.
TEST_F(MillsScenarioThreads, TheWatermillsWheelTurns)
{
    ASSERT_NE(s_watermill, nullptr);
    ASSERT_EQ(s_watermill->m_eState, building::ACTIVE);
    const float before = s_watermill->m_flWheelAngle;
    town().runFor(10.0);
    EXPECT_GT(s_watermill->m_flWheelAngle, before);
}

TEST_F(MillsScenarioThreads, TheSmelteryBurnsOreWithThePilesCharcoalIntoIron)
{
    ASSERT_NE(s_smeltery, nullptr);
    ASSERT_EQ(s_smeltery->m_eState, building::ACTIVE);
    EXPECT_TRUE(runUntil(4 * kMillsMonth, [] { return producedThisYear(resource::IRON) > 0.0f; }))
        << stateOf(s_smeltery) << "; ore " << s_smeltery->m_flIronOre << ", charcoal " << s_smeltery->m_flCharcoal
        << ", iron " << s_smeltery->m_flIron << "; " << stateOf(s_pile) << " in phase " << s_pile->m_iPhase << "; "
        << stateOf(s_forestry);
    printDay("iron smelted");
    EXPECT_TRUE(s_seen.oreFromTheWarehouse) << "no ore came from the warehouse";
    EXPECT_TRUE(s_seen.charcoalFromThePile) << "no charcoal came from the pile";
    EXPECT_TRUE(s_seen.smelteryBurning);
    EXPECT_GT(s_audio.heard(s_smeltery), 0) << "the smeltery's loop was never heard";
    EXPECT_TRUE(s_seen.millInputByCart) << "no mill's worker fetched an input by cart";
}

} // namespace
