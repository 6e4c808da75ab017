// The fishing dock and the boatyard, in a town started as a player starts
// it: two fishing docks and a boatyard chosen on the build bar, each ghost
// snapping to level06's shore. The camp's builders raise them, the panels
// open the posts, the dock's boat button orders a boat, and the boatyard's
// men cart the camp's wood to the slip, build the hull and sail the boat to
// the dock. The dock's man fishes and brings the catch home. A worn boat is
// fetched by the boatyard, repaired and rowed back, and the player drags a
// boat onto the second dock. The camp's woodpile holds the wood of the hull
// and of the repair; a clay pit and a thatchery chosen on the bar bring the
// clay and the thatch of the docks: nothing is handed to this town.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/ui/ui_slider_bar.h"
#include "app/window_procedure.h"
#include "buildings/building.h"
#include "buildings/logistics/vehicle_slot.h"
#include "buildings/production/building_boatyard.h"
#include "buildings/production/building_fishery.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/fishing_boat.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "platform/window_messages.h"
#include "tests/support/hud_rig.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/scenario_plans.h"
#include "tests/support/scenario_town.h"
#include "tests/support/traded_goods.h"
#include "tests/support/world_map_player.h"
#include "world/map_view.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building;
using ent::building_boatyard;
using ent::building_fishery;
using ent::resource;

constexpr int kFisheryLookEvery = 20;
constexpr double kFisheryMonth = scenarioTown::GAME_MONTH;
// The docks and the boatyard stand on the bank near one another, on one water.
constexpr float kOnTheBank = 2400.0f;
// The camp's spare men: two build boats, one fishes; women make thatch.
constexpr int kBoatBuilders = 2;
constexpr int kFishermen = 1;
constexpr int kThatchers = 4;
// A boat counts as at a place within this of it.
constexpr float kAtThePlace = 60.0f;
// Salt for a few batches of dried fish, bought from a land town.
constexpr int kSaltBought = 100;

// What the town showed while it ran, gathered as it happened.
struct fisherySeen {
    bool woodCartedByABoatBuilder = false;
    bool hullOnTheSlip = false;
    bool deliveryPlan = false;
    bool repairPlan = false;
    bool boatAtTheBoatyard = false;
    bool relocationPlan = false;
};

// The town of the docks, started once for the suite: every test plays the
// next part of the same game.
class FisheryScenarioThreads : public scenarioSuite {
protected:
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(most, kFisheryLookEvery, look, done);
    }

    static void printDay(const char* what) { scenarioSuite::printDay("fishery", what); }

    static void look()
    {
        fisherySeen& seen = s_seen;
        if (s_boatyard) {
            for (ent::citizen* c : s_boatyard->m_aWorkers) {
                if (!c || !c->m_pTask) continue;
                const ai::task& plan = *c->m_pTask;
                if (c->getCart() && planPutsAt(plan, s_boatyard, resource::WOOD)) seen.woodCartedByABoatBuilder = true;
                if (plan.m_iType == ai::PLAN_REPAIR_BOAT) seen.repairPlan = true;
                if (plan.m_iType == ai::PLAN_DELIVER_BOAT) seen.deliveryPlan = true;
            }
            if (s_boatyard->m_pCurrentOrder && s_boatyard->m_pCurrentOrder->m_flProgress > 0.0f)
                seen.hullOnTheSlip = true;
        }
        for (ent::base* e : world().m_aCitizens)
            if (auto* c = dynamic_cast<ent::citizen*>(e);
                c && c->m_pTask && c->m_pTask->m_iType == ai::PLAN_RELOCATE_BOAT)
                seen.relocationPlan = true;
        if (s_boat && s_boatyard && s_boatyard->m_pLaunchNode &&
            groundDistance(s_boat->m_vPos, s_boatyard->m_pLaunchNode->vPos) < kAtThePlace)
            seen.boatAtTheBoatyard = seen.boatAtTheBoatyard || seen.repairPlan;
    }

    // The boat posts take men only, and the camp has few: when one waits
    // and no man is free, the player lets a builder go in the construction
    // department's panel, keeping one for the sites still to raise.
    static void freeABuilderFor(building& works, int wanted = 1)
    {
        if (works.m_eState != building::ACTIVE || works.m_aWorkers.size() >= wanted || idleMen() > 0) return;
        town().letABuilderGo(1);
    }

    static float importedThisYear(resource::type type)
    {
        for (const resourceStat& row : world().m_aImportedStats[0])
            if (row.m_eType == type) return row.m_flAmount;
        return 0.0f;
    }

    static std::string boatState()
    {
        if (!s_boat) return "no boat";
        return "boat in mode " + std::to_string(s_boat->m_eMode) + ", condition " +
               std::to_string(s_boat->m_flCondition);
    }

    // The fishing boat lying in a slot of the dock, or null.
    static ent::fishing_boat* boatAt(building_fishery& dock)
    {
        for (const vehicleSlot& s : dock.m_aVehicleSlots)
            if (s.m_pVehicle && s.m_pVehicle->isFishingBoat() && !s.m_bAwaitingVehicle && !s.m_bAwaitingRelocation)
                return static_cast<ent::fishing_boat*>(s.m_pVehicle);
        return nullptr;
    }

    static vehicleSlot* slotOf(building_fishery& dock, const ent::base* boat)
    {
        for (vehicleSlot& s : dock.m_aVehicleSlots)
            if (s.m_pVehicle == boat) return &s;
        return nullptr;
    }

    // The dock's panel as the HUD opens it, with its boat buttons; `work`
    // gets the button of the slot.
    static bool withBoatButton(building_fishery& dock, int slot,
                               const std::function<void(hudRig&, uiFisheryInventoryButton&)>& work)
    {
        hudRig ui;
        auto* panel = new uiBuildingProperties(vec2(1500, 0), vec2(420, 1080));
        ui.ui.m_pRoot->addChild(panel);
        dock.fillInfoPanel(panel);
        uiFisheryInventoryButton* button = nullptr;
        for (uiBox* child : panel->m_aChildren)
            if (auto* b = dynamic_cast<uiFisheryInventoryButton*>(child);
                b && b->m_pSlot == &dock.m_aVehicleSlots[slot])
                button = b;
        if (button) work(ui, *button);
        dock.onInfoPanelClosed(panel, true);
        return button != nullptr;
    }

    // Slides the dock's dried fish limit to its top in the "Production
    // limits:" row of the panel a click on the dock opens, as the player
    // drags it; whether the panel showed the slider.
    static bool raiseDriedFishLimitAsThePanelDoes(building_fishery& dock)
    {
        world().selectBuilding(&dock);
        for (int i = 0; i < 60; ++i) town().frame();
        uiSliderBar* slider = nullptr;
        if (uiBox* panel = world().m_pBuildingProperties)
            for (uiBox* child : panel->m_aChildren)
                if (auto* s = dynamic_cast<uiSliderBar*>(child); s && !slider) slider = s;
        if (slider) {
            town().moveTo(slider->m_vPosition + vec2(slider->m_vSize.x - 1.0f, slider->m_vSize.y * 0.5f));
            wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
            wndProc(nullptr, WM_LBUTTONUP, 0, 0);
        }
        world().selectBuilding(nullptr);
        return slider != nullptr;
    }

    static inline fisherySeen s_seen;
    static inline building* s_thatchery = nullptr;
    static inline building* s_clayPit = nullptr;
    static inline building_fishery* s_dock = nullptr;
    static inline building_fishery* s_secondDock = nullptr;
    static inline building_boatyard* s_boatyard = nullptr;
    static inline ent::fishing_boat* s_boat = nullptr;
};

// The builders raise one site at a time in the order of the build queue:
// first the thatchery and the clay pit, for the docks' roofs take more
// thatch than the camp brought and their walls clay, then the dock that
// orders the boat, the boatyard, and the dock the boat moves to.
TEST_F(FisheryScenarioThreads, ThePlayerPlacesTheDocksAndTheBoatyardOnTheShore)
{
    s_thatchery = town().placeFromBuildBar("building_thatchery");
    ASSERT_NE(s_thatchery, nullptr) << "no valid place for a thatchery: " << town().ghostProblems();
    s_clayPit = town().placeFromBuildBar("building_clay_pit");
    ASSERT_NE(s_clayPit, nullptr) << "no valid place for a clay pit: " << town().ghostProblems();
    s_dock = dynamic_cast<building_fishery*>(town().placeFromBuildBar("building_fishery"));
    ASSERT_NE(s_dock, nullptr) << "no valid place for a fishing dock: " << town().ghostProblems();
    const vec3 bank = s_dock->m_vPos;
    s_boatyard =
        dynamic_cast<building_boatyard*>(town().placeFromBuildBar("building_boatyard", bank, 150.0f, kOnTheBank));
    ASSERT_NE(s_boatyard, nullptr) << "no valid place for a boatyard: " << town().ghostProblems();
    s_secondDock =
        dynamic_cast<building_fishery*>(town().placeFromBuildBar("building_fishery", bank, 250.0f, kOnTheBank));
    ASSERT_NE(s_secondDock, nullptr) << "no valid place for a second dock: " << town().ghostProblems();
    for (building* b :
         {static_cast<building*>(s_dock), static_cast<building*>(s_boatyard), static_cast<building*>(s_secondDock)})
        EXPECT_NE(b->m_eState, building::PLACING) << b->m_sTypeName.c_str() << " is still a ghost";
    // Each ghost snapped to the bank, its pier over the water.
    EXPECT_TRUE(s_dock->m_bOnWater && s_secondDock->m_bOnWater && s_boatyard->m_bOnWater)
        << "a ghost did not snap to the shore";
}

// The second dock waits for the thatchery's thatch; the boat is ordered
// while it rises.
TEST_F(FisheryScenarioThreads, TheBuildersRaiseThemAndThePanelsHireWorkers)
{
    ASSERT_NE(s_secondDock, nullptr);
    bool thatcheryStaffed = false, boatyardStaffed = false, dockStaffed = false;
    const bool built = runUntil(6 * kFisheryMonth, [&] {
        if (!thatcheryStaffed && s_thatchery->m_eState == building::ACTIVE)
            thatcheryStaffed = openPostsAsThePanelDoes(*s_thatchery, kThatchers) == kThatchers;
        if (!boatyardStaffed && s_boatyard->m_eState == building::ACTIVE)
            boatyardStaffed = openPostsAsThePanelDoes(*s_boatyard, kBoatBuilders) == kBoatBuilders;
        if (!dockStaffed && s_dock->m_eState == building::ACTIVE)
            dockStaffed = openPostsAsThePanelDoes(*s_dock, kFishermen) == kFishermen;
        return thatcheryStaffed && boatyardStaffed && dockStaffed;
    });
    EXPECT_TRUE(built) << stateOf(s_thatchery) << "; " << stateOf(s_clayPit) << "; " << stateOf(s_dock) << "; "
                       << stateOf(s_boatyard);
    printDay("dock and boatyard built");
    EXPECT_TRUE(runUntil(kFisheryMonth,
                         [] {
                             freeABuilderFor(*s_boatyard);
                             freeABuilderFor(*s_dock);
                             return !s_boatyard->m_aWorkers.isEmpty() && !s_dock->m_aWorkers.isEmpty();
                         }))
        << stateOf(s_boatyard) << "; " << stateOf(s_dock) << "; idle men: " << idleMen();
    EXPECT_EQ(s_dock->getBoatIslandId(), s_boatyard->waterIsland()) << "the dock and the boatyard lie on one water";
}

TEST_F(FisheryScenarioThreads, TheDocksButtonOrdersABoatThatTheBoatyardBuildsAndSails)
{
    ASSERT_NE(s_dock, nullptr);
    ASSERT_EQ(s_dock->m_eState, building::ACTIVE);
    ASSERT_TRUE(withBoatButton(*s_dock, 0, [](hudRig& ui, uiFisheryInventoryButton& button) {
        morvena::dispatchScope scope(ui.ui);
        button.update();
        EXPECT_EQ(wideToUtf8(button.m_sTooltip).c_str(), std::string("Click to order a boat"));
        button.onLeftDown();
        button.onLeftUp();
    })) << "the dock's panel shows no boat button";
    order* ordered = s_dock->m_aVehicleSlots[0].m_pOrder;
    ASSERT_NE(ordered, nullptr) << "the click ordered no boat";
    EXPECT_EQ(ordered->m_iKind, VEHICLE_FISHING_BOAT);
    EXPECT_TRUE(runUntil(kFisheryMonth, [] { return s_boatyard->m_pCurrentOrder != nullptr; }))
        << "the boatyard took no order; " << stateOf(s_boatyard);
    EXPECT_TRUE(runUntil(4 * kFisheryMonth, [] { return boatAt(*s_dock) != nullptr; }))
        << stateOf(s_boatyard) << "; " << stateOf(s_dock) << "; hull on the slip: " << s_seen.hullOnTheSlip;
    printDay("boat delivered");
    s_boat = boatAt(*s_dock);
    ASSERT_NE(s_boat, nullptr);
    EXPECT_TRUE(s_seen.hullOnTheSlip);
    EXPECT_TRUE(s_seen.deliveryPlan) << "no worker of the boatyard sailed the boat";
    EXPECT_TRUE(s_seen.woodCartedByABoatBuilder) << "no worker of the boatyard carted wood to it";
    EXPECT_EQ(s_boat->m_pFishery, s_dock);
    EXPECT_EQ(s_dock->m_aVehicleSlots[0].m_pVehicle, s_boat) << "the boat lies at the slot that ordered it";
    EXPECT_LT(groundDistance(s_boat->m_vPos, s_dock->m_aVehicleNodes[0]->vPos), kAtThePlace);
    EXPECT_EQ(world().m_aOrders.size(), 0) << "the order stays after its boat came";
}

TEST_F(FisheryScenarioThreads, TheDocksManFishesAndStoresTheCatch)
{
    ASSERT_NE(s_boat, nullptr);
    EXPECT_TRUE(runUntil(2 * kFisheryMonth, [] { return producedThisYear(resource::FISH) > 0.0f; }))
        << stateOf(s_dock) << "; " << boatState();
    printDay("fish stored");
    // The catch lies at the dock or has gone on to the town's store.
    ent::building* store = town().townStore();
    EXPECT_GT(s_dock->getResourceAmount(resource::FISH, false, false) +
                  (store ? store->getResourceAmount(resource::FISH, false, false) : 0.0f),
              0.0f);
}

// A new dock dries no fish: the player slides its limit up in the panel,
// builds a trading post and buys salt from a land town on the world map.
// The dock's one boat keeps its fisherman on the water, so the player opens
// a second post there: that man fetches the salt from the post and salts a
// catch, and the batch hangs on the racks until it is dried fish.
TEST_F(FisheryScenarioThreads, WithSaltFromTradersAndARaisedLimitTheDockDriesFish)
{
    ASSERT_NE(s_boat, nullptr);
    ASSERT_EQ(s_dock->driedFishLimit(), 0.0f) << "a new dock makes no dried fish until the player asks";
    ASSERT_TRUE(raiseDriedFishLimitAsThePanelDoes(*s_dock)) << "the dock's panel shows no limit slider";
    EXPECT_GT(s_dock->driedFishLimit(), 0.0f);
    tradedGoods salt(town());
    ASSERT_TRUE(salt.placePost()) << salt.problem();
    ASSERT_TRUE(salt.buy(resource::SALT, kSaltBought, 4 * kFisheryMonth, kFisheryLookEvery, look))
        << salt.problem() << "; " << stateOf(salt.post());
    printDay("salt bought");
    ASSERT_EQ(openPostsAsThePanelDoes(*s_dock, 1), 1);
    EXPECT_TRUE(runUntil(3 * kFisheryMonth,
                         [] {
                             freeABuilderFor(*s_dock, kFishermen + 1);
                             return producedThisYear(resource::DRIED_FISH) > 0.0f;
                         }))
        << stateOf(s_dock) << "; " << stateOf(salt.post()) << "; drying batches " << s_dock->m_aDryingBatches.size()
        << ", salt at the dock " << s_dock->getResourceAmount(resource::SALT, false, false) << ", at the post "
        << salt.post()->getResourceAmount(resource::SALT, false, false) << "; "
        << worldMapPlayer(town()).dealsOnTheMap() << "; salt in town "
        << world().getResourceTotal(resource::SALT, false) << ", imported " << importedThisYear(resource::SALT);
    printDay("dried fish stored");
}

// Half a year of rowing wears a boat down; the wear is set on the idle boat
// as that time would leave it, so that the run stays short.
TEST_F(FisheryScenarioThreads, AWornBoatIsFetchedRepairedAndBroughtBack)
{
    ASSERT_NE(s_boat, nullptr);
    // The boat rests between its fisherman's shifts; a run of long shifts
    // can keep it out for weeks.
    ASSERT_TRUE(runUntil(3 * kFisheryMonth, [] { return s_boat->m_eMode == ent::agent::MODE_IDLE; })) << boatState();
    NavNode* home = s_boat->m_pHomeNode;
    ASSERT_NE(home, nullptr);
    s_boat->m_flCondition = 0.0f;
    // The dock's button shows the need until the boatyard fetches the boat.
    EXPECT_TRUE(withBoatButton(*s_dock, 0, [](hudRig& ui, uiFisheryInventoryButton& button) {
        morvena::dispatchScope scope(ui.ui);
        button.update();
        EXPECT_EQ(wideToUtf8(button.m_sTooltip).c_str(), std::string("A boat needs repair"));
        EXPECT_STREQ(button.needMark(), "ui_need_repair.png");
    }));
    EXPECT_TRUE(runUntil(2 * kFisheryMonth, [] { return s_seen.repairPlan && s_seen.boatAtTheBoatyard; }))
        << "repair plan: " << s_seen.repairPlan << ", at the boatyard: " << s_seen.boatAtTheBoatyard << "; "
        << stateOf(s_boatyard) << "; " << boatState();
    EXPECT_TRUE(runUntil(2 * kFisheryMonth,
                         [&] {
                             return s_boat->m_flCondition > 0.0f && s_boat->m_eMode == ent::agent::MODE_IDLE &&
                                    groundDistance(s_boat->m_vPos, home->vPos) < kAtThePlace;
                         }))
        << stateOf(s_boatyard) << "; " << boatState();
    printDay("boat repaired");
    EXPECT_EQ(s_boat->m_pHomeNode, home);
    EXPECT_EQ(slotOf(*s_dock, s_boat), &s_dock->m_aVehicleSlots[0]);
}

// The player drags the boat's button onto the second dock on the map: the
// pointer leaves the panel and rests over the dock.
TEST_F(FisheryScenarioThreads, ThePlayerDragsABoatToTheSecondDock)
{
    ASSERT_NE(s_boat, nullptr);
    ASSERT_TRUE(runUntil(3 * kFisheryMonth, [] { return s_secondDock->m_eState == building::ACTIVE; }))
        << stateOf(s_secondDock) << "; " << stateOf(s_thatchery);
    printDay("second dock built");
    EXPECT_EQ(s_secondDock->getBoatIslandId(), s_dock->getBoatIslandId()) << "the docks lie on one water";
    // The boat rests between its fisherman's shifts; a run of long shifts
    // can keep it out for weeks.
    ASSERT_TRUE(runUntil(3 * kFisheryMonth, [] { return s_boat->m_eMode == ent::agent::MODE_IDLE; })) << boatState();
    const vec3 ground = groundMiddleOf(*s_secondDock);
    town().lookAt(ground);
    const vec2 pointer = town().screenPointOf(vec3(ground.x, world().getTerrainHeight(ground, false), ground.z));
    bool offered = false, dropOn = false;
    ASSERT_TRUE(withBoatButton(*s_dock, 0, [&](hudRig& ui, uiFisheryInventoryButton& button) {
        morvena::dispatchScope scope(ui.ui);
        button.onLeftDragBegin(button.m_vPosition);
        offered = world().m_aDropTargets.contains(s_secondDock) && !world().m_aDropTargets.contains(s_dock);
        button.onLeftDragMove(button.m_vPosition, pointer, pointer - button.m_vPosition);
        dropOn = world().m_pDropTarget == s_secondDock;
        button.onLeftDragEnd(pointer);
    }));
    EXPECT_TRUE(offered) << "the drag offers the second dock alone";
    ASSERT_TRUE(dropOn) << "the pointer over the second dock finds no drop target";
    EXPECT_TRUE(s_dock->m_aVehicleSlots[0].m_bRelocating);
    EXPECT_TRUE(runUntil(2 * kFisheryMonth, [] { return boatAt(*s_secondDock) == s_boat; }))
        << stateOf(s_dock) << "; " << stateOf(s_secondDock) << "; " << boatState();
    printDay("boat moved");
    EXPECT_TRUE(s_seen.relocationPlan);
    EXPECT_EQ(slotOf(*s_dock, s_boat), nullptr) << "the first dock still holds the moved boat";
    EXPECT_EQ(s_boat->m_pFishery, s_secondDock);
}

} // namespace
