// The farming kinds in one town started as a player starts it (a level
// start is dear, so they share it).
//
// The orchard and the hopyard: an orchard chosen on the build bar, its yard
// shaped on the ghost before it is put down, and a hopyard whose ghost is
// started by name (the bar does not offer it), with a
// clay pit and a thatchery chosen on the bar for their clay and thatch. The
// camp's builders raise them, the orchard's panel opens its posts and
// chooses apple trees in its chooser, and the workers plant the seedling
// sites. The hopyard lays its plants when it is finished. The town is saved,
// loaded and saved again, and "Remove trees" in the loaded orchard's panel
// has its workers fell the trees.
//
// The grain farm: chosen on the build bar, raised and staffed with a
// manager, its fields drawn corner by corner after "Add field" in its
// panel, one over trees. In the panel a plough is ordered and taken back,
// each ready field is given a crop rotation in its row's crop selector, and
// the last row is dragged to the top. The fields switched on in the panel's
// list are sown in spring without ploughing (the farm has no plough), the
// top one first, grow, ripen and are harvested into piles; the town is
// saved in the middle of the harvest, and in the loaded town the piles are
// carried in and threshed at the farm, the manager turns the rotations, and
// a granary given wheat with a target in its panel fetches the threshed
// wheat from it. A plough ordered again in the farm's panel waits through a
// save made with that panel open, and the loaded farm's panel shows it
// until the player takes it back. A field clicked on the map opens its
// panel, whose link button hands the field to a second farm, chosen on the
// build bar while the wheat grew. The farm is placed and staffed before the
// other pens, so that its fields are drawn while spring sowing is still on:
// a farm staffed after May waits a year for its next spring, and by then the
// tent-dwelling families of the young town, its workers among them, have
// left for the winter.
//
// The pigsty, the chicken coop and the slaughterhouse, while the wheat
// grows: each chosen on the build bar and put down where its ghost fits,
// raised by the camp's builders from the town's own materials, and its posts
// opened through its panel; the pens' posts are taken. The coop's loop is
// heard once it stands. A second grain farm is put down after them, for the
// builders to raise while the summer passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "app/window_procedure.h"
#include "buildings/building_resource.h"
#include "buildings/farming/building_chick_farm.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "buildings/farming/field_crops.h"
#include "buildings/town/building_granary.h"
#include "core/globals.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "hud/list_panel_rows.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_crop_selector.h"
#include "hud/ui_field_list.h"
#include "hud/ui_field_resource_select.h"
#include "hud/ui_message_queue.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_state_bar.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "settings/hotkey.h"
#include "tests/core/temp_folder.h"
#include "tests/support/field_drawing.h"
#include "tests/support/goods_chooser.h"
#include "tests/support/manager_watch.h"
#include "tests/support/orchard_panel.h"
#include "tests/support/panel_hiring.h"
#include "tests/support/recording_seams.h"
#include "tests/support/scenario_town.h"
#include "world/map_view.h"
#include "world/tree_instance.h"
#include "world/vehicle_orders.h"

namespace {

using ent::building;
using ent::building_grain_farm;
using ent::building_grain_field;
using ent::building_hopyard;
using ent::building_orchard;

constexpr int kYardLookEvery = 20;
// The back corners of the orchard's yard are pulled this part of the way
// toward the hut; a corner set down by the pointer lands within a pixel's
// ground of where it was aimed.
constexpr float kPulledIn = 0.2f;
constexpr float kCornerSlack = 2.0f;
constexpr int kCarrySteps = 4;
constexpr float kGranaryNearest = 250.0f;
constexpr float kGranaryFarthest = 1500.0f;
constexpr int kGranaryWorkers = 2;
constexpr const char* kWheatTarget = "60";
constexpr double kYardMonth = scenarioTown::GAME_MONTH;
constexpr int kOrchardWorkers = 2;
constexpr int kThatchers = 4;
constexpr int kFarmWorkers = 2;
// The shortest side a field may have, and a little more.
constexpr float kFieldSide = 160.0f;
// The rotations the player gives the two fields on open ground, the current
// crop first.
const std::vector<int> kRotations[] = {
    {ent::resource::WHEAT, ent::resource::BARLEY},
    {ent::resource::WHEAT, ent::resource::BUCKWHEAT, ent::resource::POTATO},
};

class FarmingTownThreads : public scenarioSuite {
protected:
    static bool runUntil(double most, const std::function<bool()>& done)
    {
        return town().runUntil(
            most, kYardLookEvery, [] {}, done);
    }
    static vec2 centreOf(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }
    static void pressKey(int code) { wndProc(nullptr, WM_KEYDOWN, static_cast<uint64_t>(code), 0); }
    static int boundKeyOf(const char* action)
    {
        const hotkey* binding = findHotkey(gHotkeys, action, static_cast<int>(std::strlen(action)));
        return binding ? binding->m_iKey : 0;
    }
    // In yard shaping a click picks up the point under the pointer, which
    // then follows the pointer until the next click sets it down.
    static void carryYardPoint(const vec2& from, const vec2& to)
    {
        town().click(town().screenPointOfGround(from));
        EXPECT_GE(world().m_iDraggedYardPoint, 0) << "the click found the point";
        for (int step = 1; step <= kCarrySteps; ++step)
            town().moveTo(town().screenPointOfGround(from + (to - from) * (static_cast<float>(step) / kCarrySteps)));
        town().click(town().screenPointOfGround(to));
    }
    static uiBuildingProperties& showPanel(building* b) { return town().showPanel(*b); }
    // The player's click on the middle of a building's ground, where the
    // camera, turned to it, shows it; the panel of what was picked slides in.
    static void clickOnTheMap(const building& b)
    {
        const vec3 middle = groundMiddleOf(b);
        const vec3 ground(middle.x, world().getTerrainHeight(middle, false), middle.z);
        town().lookAt(ground);
        town().click(town().screenPointOf(ground));
        for (int i = 0; i < 60; ++i) town().frame();
    }
    static bool messagePosted(const char* text)
    {
        auto& queue = *static_cast<uiMessageQueue*>(world().m_pMessageQueue);
        for (int i = 0; i < queue.rowCount(); ++i)
            if (queue.row(i)->m_sText == hud::tr(text)) return true;
        return false;
    }
    // Whether a standing tree grows on the square or within a step of it:
    // a field there would wait for foresters.
    static bool treeStandsOn(const vec3& at, float side)
    {
        constexpr float margin = 40.0f;
        for (const TreeInstance* t : world().m_aTrees)
            if (t->m_flScale > 0.0f && t->m_vPos.x > at.x - margin && t->m_vPos.x < at.x + side + margin &&
                t->m_vPos.z > at.z - margin && t->m_vPos.z < at.z + side + margin)
                return true;
        return false;
    }
    static std::vector<int> rotationOf(const building_grain_field& f)
    {
        return std::vector<int>(f.m_aRotation.begin(), f.m_aRotation.end());
    }
    // The add button appends a slot; a click on it opens the crop dialog,
    // where the crop's button is clicked.
    static bool chooseNextCrop(uiCropSelector& selector, int crop)
    {
        uiButton* add = selector.addButton();
        if (!add) return false;
        town().click(centreOf(add));
        const chunk_array<uiCropSelectorButton*> slots = selector.buttons();
        if (slots.isEmpty()) return false;
        town().click(centreOf(slots[slots.size() - 1]));
        for (int i = 0; i < 2; ++i) town().frame();
        auto* dialog = dynamic_cast<uiFieldResourceSelect*>(town().ui().m_pModalDialog);
        if (!dialog) return false;
        uiResourceButton* choice = nullptr;
        for (uiBox* b : dialog->m_pList->m_aChildren)
            if (auto* r = dynamic_cast<uiResourceButton*>(b); r && r->m_eResource == crop) choice = r;
        if (!choice) return false;
        town().click(centreOf(choice));
        for (int i = 0; i < 2; ++i) town().frame();
        return town().ui().m_pModalDialog == nullptr;
    }
    // The player takes the row by its free left edge, drags it above the
    // list's top and lets go.
    static void dragRowAboveTheList(const uiFieldList& list, const uiFieldItem& row)
    {
        const vec2 from = row.m_vPosition + vec2(10, 35);
        const vec2 to(from.x, list.m_vPosition.y - 100.0f);
        town().moveTo(from);
        wndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
        for (int step = 1; step <= kCarrySteps; ++step) {
            town().moveTo(from + (to - from) * (static_cast<float>(step) / kCarrySteps));
            town().frame();
        }
        wndProc(nullptr, WM_LBUTTONUP, 0, 0);
        for (int i = 0; i < 4; ++i) town().frame();
    }
    // The loaded farm that stands where the farm stood before the load.
    static building_grain_farm* loadedFarmAt(const vec3& at)
    {
        for (building* b : town().buildingsOfKind("building_grain_farm"))
            if (b->m_vPos.distance(at) < 0.01f) return dynamic_cast<building_grain_farm*>(b);
        return nullptr;
    }
    // Saves, loads and saves the town again; the entities held before are
    // gone, so the loaded farms and the first farm's fields are found again,
    // the farms where they stand, each field by its place in the farm's
    // order.
    static ::testing::AssertionResult saveLoadAndFindTheFarmAgain(const char* name)
    {
        std::vector<int> places;
        for (building_grain_field* f : s_fields) places.push_back(s_farm->m_aFields.indexOf(f));
        const vec3 farmAt = s_farm->m_vPos;
        const vec3 otherAt = s_otherFarm ? s_otherFarm->m_vPos : vec3();
        // The load frees the farms and fields held before, whether or not
        // the two saves match: they are found again either way.
        ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame(name);
        s_farm = loadedFarmAt(farmAt);
        if (!s_farm) return ::testing::AssertionFailure() << "no farm loaded where the farm stood";
        if (s_otherFarm) {
            s_otherFarm = loadedFarmAt(otherAt);
            if (!s_otherFarm) return ::testing::AssertionFailure() << "no farm loaded where the second farm stood";
        }
        for (size_t i = 0; i < s_fields.size(); ++i) {
            if (places[i] < 0 || places[i] >= s_farm->m_aFields.size())
                return ::testing::AssertionFailure() << "field " << i << " is not the loaded farm's";
            s_fields[i] = s_farm->m_aFields[places[i]];
        }
        s_wooded = s_fields.empty() ? nullptr : s_fields[0];
        return same;
    }

    static inline building_orchard* s_orchard = nullptr;
    static inline building_hopyard* s_hopyard = nullptr;
    static inline building* s_thatchery = nullptr;
    static inline building_grain_farm* s_farm = nullptr;
    // The farm the player links a field to.
    static inline building_grain_farm* s_otherFarm = nullptr;
    // The field drawn over trees, then the fields in the order drawn.
    static inline building_grain_field* s_wooded = nullptr;
    static inline std::vector<building_grain_field*> s_fields;
};

// The orchard's ghost from the build bar is shaped before it is put down:
// "Customize building" pressed over it, its two back corners each clicked,
// carried toward the hut and clicked down, and Enter builds it so.
TEST_F(FarmingTownThreads, ThePlayerShapesTheOrchardsYardFromTheBarAndPlacesAHopyardByName)
{
    s_thatchery = town().placeFromBuildBar("building_thatchery");
    ASSERT_NE(s_thatchery, nullptr) << town().ghostProblems();
    ASSERT_NE(town().placeFromBuildBar("building_clay_pit"), nullptr) << town().ghostProblems();

    ASSERT_TRUE(town().chooseOnTheBuildBar("building_orchard"));
    auto* ghost = dynamic_cast<building_orchard*>(world().m_pHover);
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(town().holdGhostOverValidPlaceNear(town().campCentre(), scenarioTown::TOWN_NEAREST,
                                                   scenarioTown::TOWN_FARTHEST))
        << "no valid place for an orchard: " << town().ghostProblems();
    pressKey(boundKeyOf("Customize group 1"));
    ASSERT_TRUE(world().m_bEditingYard) << "the key reached the map";
    ASSERT_EQ(world().m_aYardPoints.size(), 5);
    const vec2 hut = world().m_aYardPoints[4];
    std::vector<vec2> shaped(world().m_aYardPoints.begin(), world().m_aYardPoints.begin() + 4);
    for (int corner : {2, 3}) {
        SCOPED_TRACE(corner);
        shaped[corner] = shaped[corner] + (hut - shaped[corner]) * kPulledIn;
        carryYardPoint(world().m_aYardPoints[corner], shaped[corner]);
        EXPECT_EQ(world().m_iDraggedYardPoint, -1) << "the second click lets the point go";
    }
    ASSERT_TRUE(world().m_bPlacementValid) << town().ghostProblems();
    pressKey(VK_RETURN);
    EXPECT_FALSE(world().m_bEditingYard);
    ASSERT_EQ(world().m_pHover, nullptr) << "Enter put the orchard down";
    town().frame();
    s_orchard = ghost;
    ASSERT_EQ(s_orchard->m_aCornerPoints.size(), 4);
    ASSERT_EQ(s_orchard->m_aAreaPolygon.size(), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_LT(s_orchard->m_aCornerPoints[k].distance(shaped[k]), kCornerSlack);
        const vec3 area = s_orchard->m_aAreaPolygon[k];
        EXPECT_LT(vec2(area.x, area.z).distance(shaped[k]), kCornerSlack);
    }
    EXPECT_LT(vec2(s_orchard->m_vPos.x, s_orchard->m_vPos.z).distance(hut), 0.01f) << "the hut stayed";

    s_hopyard = dynamic_cast<building_hopyard*>(town().placeByName("building_hopyard"));
    ASSERT_NE(s_hopyard, nullptr) << "no valid place for a hopyard: " << town().ghostProblems();
    for (ent::building_fenced_yard* yard :
         {static_cast<ent::building_fenced_yard*>(s_orchard), static_cast<ent::building_fenced_yard*>(s_hopyard)}) {
        EXPECT_NE(yard->m_eState, building::PLACING);
        EXPECT_EQ(yard->m_aCornerPoints.size(), 4);
    }
}

TEST_F(FarmingTownThreads, TheBuildersRaiseThemAndTheOrchardsPanelHiresWorkers)
{
    ASSERT_NE(s_hopyard, nullptr);
    bool thatchers = false, orchardStaffed = false;
    const bool built = runUntil(8 * kYardMonth, [&] {
        if (!thatchers && s_thatchery->m_eState == building::ACTIVE)
            thatchers = openPostsAsThePanelDoes(*s_thatchery, kThatchers) == kThatchers;
        if (!orchardStaffed && s_orchard->m_eState == building::ACTIVE)
            orchardStaffed = openPostsAsThePanelDoes(*s_orchard, kOrchardWorkers) == kOrchardWorkers;
        return orchardStaffed && s_hopyard->m_eState == building::ACTIVE;
    });
    ASSERT_TRUE(built) << stateOf(s_orchard) << "; " << stateOf(s_hopyard) << "; " << stateOf(s_thatchery);
    EXPECT_FALSE(s_hopyard->m_aPlants.isEmpty()) << "a finished hopyard stands its plants";
    EXPECT_GE(s_hopyard->m_iFirstPlantSlot, 0);
    EXPECT_TRUE(s_orchard->m_aSeedlingSites.isEmpty()) << "no kind chosen yet";
}

TEST_F(FarmingTownThreads, AppleTreesChosenInThePanelArePlantedByTheWorkers)
{
    ASSERT_NE(s_orchard, nullptr);
    ASSERT_EQ(s_orchard->m_eState, building::ACTIVE);
    ASSERT_TRUE(chooseOrchardTreesAsThePanelDoes(town(), *s_orchard, ent::resource::APPLES));
    EXPECT_EQ(s_orchard->m_iTreeKind, building_orchard::APPLE);
    ASSERT_FALSE(s_orchard->m_aSeedlingSites.isEmpty());
    const int sites = s_orchard->m_aSeedlingSites.size();
    EXPECT_TRUE(runUntil(3 * kYardMonth, [] { return s_orchard->m_aSeedlingSites.isEmpty(); }))
        << s_orchard->m_aSeedlingSites.size() << " sites of " << sites << " left; " << stateOf(s_orchard);
    EXPECT_EQ(s_orchard->m_aTreeIndexes.size(), sites);
}

TEST_F(FarmingTownThreads, TheTownWithItsYoungTreesAndHopyardSavesLoadsAndSavesAgainTheSame)
{
    ASSERT_NE(s_orchard, nullptr);
    const ::testing::AssertionResult same = savesLoadsAndSavesAgainTheSame("yards");
    ASSERT_TRUE(same);
}

// After the load the orchard is the loaded one: "Remove trees" ticked in its
// panel has the workers fell every young tree, and the orchard forgets its kind.
TEST_F(FarmingTownThreads, RemoveTreesInTheLoadedOrchardsPanelFellsThemAll)
{
    const std::vector<building*> orchards = town().buildingsOfKind("building_orchard");
    ASSERT_EQ(orchards.size(), 1u);
    auto* orchard = dynamic_cast<building_orchard*>(orchards[0]);
    ASSERT_NE(orchard, nullptr);
    ASSERT_FALSE(orchard->m_aTreeIndexes.isEmpty());
    ASSERT_TRUE(removeOrchardTreesAsThePanelDoes(town(), *orchard));
    EXPECT_TRUE(orchard->m_bRemoveTrees);
    EXPECT_TRUE(runUntil(3 * kYardMonth, [&] { return orchard->m_iTreeKind == building_orchard::NO_KIND; }))
        << orchard->m_aTreeIndexes.size() << " trees left; " << stateOf(orchard);
    EXPECT_TRUE(orchard->m_aTreeIndexes.isEmpty());
    EXPECT_FALSE(orchard->m_bRemoveTrees);
}

// The grain farm, chosen on the build bar and raised by the camp's builders.
// The young town has nobody out of work: the player lets the thatchers and
// the clay diggers go, their sites' work being done, and opens the farm's
// posts and its manager's place (the manager turns the crop rotations).
TEST_F(FarmingTownThreads, AGrainFarmFromTheBarIsRaisedAndStaffed)
{
    s_farm = dynamic_cast<building_grain_farm*>(town().placeFromBuildBar("building_grain_farm"));
    ASSERT_NE(s_farm, nullptr) << "no valid place for a farm: " << town().ghostProblems();
    bool posts = false;
    managerWatch manager(town());
    const bool staffed = runUntil(6 * kYardMonth, [&] {
        // The posts are opened once, as the player opens them.
        if (s_farm->m_eState == building::ACTIVE && !posts) {
            posts = true;
            for (const char* kind : {"building_thatchery", "building_clay_pit"})
                for (building* b : town().buildingsOfKind(kind)) closePostsAsThePanelDoes(*b);
            EXPECT_EQ(openPostsAsThePanelDoes(*s_farm, kFarmWorkers), kFarmWorkers);
            EXPECT_TRUE(openManagerPostAsThePanelDoes(*s_farm));
        }
        return posts && manager.managed(*s_farm, "FarmingTownThreads") && !s_farm->m_aWorkers.isEmpty();
    });
    printDay("FarmingTownThreads", "the farm works");
    ASSERT_TRUE(staffed) << stateOf(s_farm) << (s_farm->m_pManager ? "" : ", no manager");
}

// "Add field" in the farm's panel starts a wheat field; its corners are
// clicked on the ground. One field is drawn over wild trees, whose site
// waits for them to be felled.
TEST_F(FarmingTownThreads, FieldsDrawnCornerByCornerJoinTheFarmOneOverTrees)
{
    ASSERT_NE(s_farm, nullptr);
    std::string refusal;
    // Over trees: a square centred on a wild tree near the farm.
    std::vector<const TreeInstance*> near;
    for (const TreeInstance* t : world().m_aTrees) {
        const float d = std::hypot(t->m_vPos.x - s_farm->m_vPos.x, t->m_vPos.z - s_farm->m_vPos.z);
        if (t->m_iState == TreeInstance::WILD && t->m_flScale > 0.0f && d > 300.0f && d < 1500.0f) near.push_back(t);
    }
    std::sort(near.begin(), near.end(), [&](const TreeInstance* a, const TreeInstance* b) {
        return std::hypot(a->m_vPos.x - s_farm->m_vPos.x, a->m_vPos.z - s_farm->m_vPos.z) <
               std::hypot(b->m_vPos.x - s_farm->m_vPos.x, b->m_vPos.z - s_farm->m_vPos.z);
    });
    for (size_t i = 0; i < near.size() && i < 40 && !s_wooded; ++i) {
        const vec3 at = near[i]->m_vPos - vec3(kFieldSide * 0.5f, 0, kFieldSide * 0.5f);
        if (drawSquareFieldFromPanel(town(), *s_farm, "Add field", at, kFieldSide, refusal))
            s_wooded = fieldJustDrawn(world());
    }
    ASSERT_NE(s_wooded, nullptr) << "no field could be drawn over trees; the last refusal: " << refusal;
    EXPECT_FALSE(s_wooded->m_aTreesToRemove.isEmpty()) << "the field covers trees to fell";
    // Two more on open ground, ring by ring round the farm.
    for (float r = 300.0f; r < 1500.0f && s_fields.size() < 2; r += 90.0f)
        for (int k = 0; k < 8 && s_fields.size() < 2; ++k) {
            const float a = static_cast<float>(k) * 0.785398f;
            const vec3 at = s_farm->m_vPos + vec3(r * std::cos(a), 0, r * std::sin(a));
            if (!treeStandsOn(at, kFieldSide) &&
                drawSquareFieldFromPanel(town(), *s_farm, "Add field", at, kFieldSide, refusal))
                s_fields.push_back(fieldJustDrawn(world()));
        }
    ASSERT_EQ(s_fields.size(), 2u) << "the last refusal: " << refusal;
    s_fields.insert(s_fields.begin(), s_wooded);
    for (building_grain_field* f : s_fields) {
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->m_pFarm, s_farm) << "a field drawn from the farm's panel joins it";
        EXPECT_EQ(f->corners().size(), 4);
        EXPECT_GT(f->workUnitCount(), 0);
        EXPECT_GT(f->m_iPlantCount, 0);
    }
    EXPECT_EQ(s_farm->m_aFields.size(), 3);
    EXPECT_EQ(s_wooded->m_eState, building::CLEARING_TREES) << "it waits for the trees to go";
    for (size_t i = 1; i < s_fields.size(); ++i)
        EXPECT_TRUE(s_fields[i]->m_aTreesToRemove.isEmpty()) << "field " << i << " lies on open ground";
}

// In the farm's panel, as the player does: a plough is ordered by its
// place and, as the town has neither carpenter nor oxen, the warning says
// so and the order waits in the world's list until the right click takes
// it back.
TEST_F(FarmingTownThreads, TheFarmPanelOrdersAPloughAndTakesItBack)
{
    ASSERT_EQ(s_fields.size(), 3u);
    uiBuildingProperties& panel = showPanel(s_farm);
    uiFarmInventoryButton* place = firstPloughPlaceOf(panel);
    ASSERT_NE(place, nullptr);
    town().click(centreOf(place));
    order* plough = s_farm->m_aVehicleSlots[0].m_pOrder;
    ASSERT_NE(plough, nullptr);
    EXPECT_TRUE(world().m_aOrders.contains(plough));
    EXPECT_TRUE(messagePosted("Need 2 adult oxen and a staffed carpenter building"))
        << "the town is told what the order waits for";
    town().moveTo(centreOf(place));
    wndProc(nullptr, WM_RBUTTONDOWN, 0, 0);
    wndProc(nullptr, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(s_farm->m_aVehicleSlots[0].m_pOrder, nullptr);
    EXPECT_FALSE(world().m_aOrders.contains(plough));

    ASSERT_NE(fieldListOf(panel), nullptr);
    EXPECT_EQ(fieldListOf(panel)->m_aItems.size(), 3) << "the list shows the fields drawn";
}

// Before spring the player plans the farm in its panel: each ready field's
// row is given a rotation through its crop selector (the add button, then
// the new slot's crop in the crop dialog), the last row is dragged above
// the first, and "Active" is ticked in the rows that offer it: the wooded
// field's row shows no controls while its trees stand. In spring the fields
// start their season; the farm has no plough, so they are sown straight
// away, row by row by the farm's workers, the field dragged to the top
// first, and then grow; a growing field's panel refuses to relink it.
TEST_F(FarmingTownThreads, TheFieldsPlannedInThePanelAreSownInItsOrderWithoutPloughingAndGrow)
{
    ASSERT_EQ(s_fields.size(), 3u);
    // Sowing starts from March to May; a farm staffed later would wait a
    // year for its next spring.
    ASSERT_LE(world().getMonth(), 5) << "the farm's fields came after the spring sowing";
    ASSERT_NE(s_farm->m_pManager, nullptr) << "only a manager's farm plans rotations";
    uiBuildingProperties& panel = showPanel(s_farm);
    uiFieldList* list = fieldListOf(panel);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_aItems.size(), 3);
    const std::vector<building_grain_field*> open(s_fields.begin() + 1, s_fields.end());
    for (size_t i = 0; i < open.size(); ++i) {
        SCOPED_TRACE(i);
        uiFieldItem* row = rowOf(*list, open[i]);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->m_pCrops && row->m_pCrops->m_bVisible) << "a ready field's row offers its rotation";
        for (size_t slot = 1; slot < kRotations[i].size(); ++slot)
            ASSERT_TRUE(chooseNextCrop(*row->m_pCrops, kRotations[i][slot]));
        EXPECT_EQ(rotationOf(*open[i]), kRotations[i]);
        EXPECT_EQ(open[i]->m_iCrop, ent::resource::WHEAT) << "the current crop stays";
    }

    building_grain_field* const last = list->m_aItems[2]->m_pField;
    ASSERT_EQ(last, s_fields[2]);
    dragRowAboveTheList(*list, *list->m_aItems[2]);
    ASSERT_EQ(s_farm->m_aFields[0], last) << "the dragged field comes first";
    EXPECT_EQ(last->m_iFieldNumber, 1);
    EXPECT_EQ(list->m_aItems[0]->m_pField, last);
    EXPECT_EQ(list->m_pDraggedItem, nullptr);

    for (uiFieldItem* row : list->m_aItems) {
        SCOPED_TRACE(row->m_pField->m_iFieldNumber);
        const bool ready = row->m_pField->m_eState == building::ACTIVE;
        EXPECT_EQ(row->m_pActive->m_bVisible, ready) << "only a ready field's row offers the switch";
        if (ready) town().click(centreOf(row->m_pActive));
        EXPECT_EQ(row->m_pField->m_bActive, ready);
    }
    ASSERT_TRUE(open[0]->m_bActive && open[1]->m_bActive);
    building_grain_field* const other = open[0];
    // How many rows of the top field had been handed out in the frame the
    // other field's first row was; looked at every frame.
    int lastStartedBefore = -1;
    bool ploughed = false, sown = false;
    const auto look = [&] {
        for (const building_grain_field* f : open) {
            ploughed = ploughed || f->m_ePhase == ent::PHASE_PLOUGHING;
            sown = sown || f->m_iWorkUnitsDone > 0;
        }
        if (lastStartedBefore < 0 && other->m_iWorkUnitsStarted > 0)
            lastStartedBefore = last->m_ePhase == ent::PHASE_GROWTH ? last->workUnitCount() : last->m_iWorkUnitsStarted;
    };
    const bool growing = town().runUntil(3 * kYardMonth, 1, look, [&] {
        return std::all_of(open.begin(), open.end(), [](const building_grain_field* f) {
            return f->m_ePhase == ent::PHASE_GROWTH && f->m_flGrowth > 0.0f;
        });
    });
    printDay("FarmingTownThreads", "the wheat grows");
    EXPECT_TRUE(sown) << "the workers walked the rows";
    for (const building_grain_field* f : open)
        EXPECT_EQ(f->m_ePhase, ent::PHASE_GROWTH)
            << f->m_iWorkUnitsDone << " of " << f->workUnitCount() << " rows sown; " << stateOf(s_farm);
    ASSERT_TRUE(growing);
    EXPECT_EQ(lastStartedBefore, last->workUnitCount())
        << "every row of the field on top was handed out before the next field's first";
    EXPECT_FALSE(ploughed) << "a farm without a plough does not plough";
    EXPECT_FALSE(s_wooded->m_bActive);
    EXPECT_EQ(s_wooded->m_ePhase, ent::PHASE_IDLE);

    // The row's arrow opens the growing field's panel, whose link button
    // refuses while the season runs.
    uiFieldList* growingList = fieldListOf(showPanel(s_farm));
    ASSERT_NE(growingList, nullptr);
    uiFieldItem* row = rowOf(*growingList, last);
    ASSERT_NE(row, nullptr);
    uiBox* arrow = nullptr;
    for (uiBox* child : row->m_aChildren)
        if (child->m_sTooltip == hud::tr("Go to field")) arrow = child;
    ASSERT_NE(arrow, nullptr);
    town().click(centreOf(arrow));
    for (int i = 0; i < 60; ++i) town().frame();
    auto& fieldPanel = *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    ASSERT_EQ(fieldPanel.m_pBuilding, last) << "the arrow selected the field";
    uiBox* link = fieldPanel.childWithTooltip(hud::tr("Link to another farm or cowshed"));
    ASSERT_NE(link, nullptr);
    town().click(centreOf(link));
    EXPECT_TRUE(messagePosted("Can't reassign during season"));
    EXPECT_EQ(world().m_pDestinationSource, nullptr) << "no pick is armed in season";
}

// Built while the wheat grows: the farm came first, to be staffed before
// the spring's sowing is over. The second farm is chosen once the pens
// stand, and the builders raise it through the summer.
TEST_F(FarmingTownThreads, ThePensAndTheSlaughterhouseAreBuiltStaffedAndHeard)
{
    uiMapView& w = world();
    recordingAudio audio;
    scopedSeam<audioSeam> useAudio(w.m_seams, audio);

    auto* pigsty = dynamic_cast<ent::building_pigsty*>(town().placeFromBuildBar("building_pigsty"));
    auto* coop = dynamic_cast<ent::building_chick_farm*>(town().placeFromBuildBar("building_chick_farm"));
    auto* slaughterhouse =
        dynamic_cast<ent::building_slaughterhouse*>(town().placeFromBuildBar("building_slaughterhouse"));
    ASSERT_TRUE(pigsty && coop && slaughterhouse) << "a ghost found no place: " << town().ghostProblems();

    building* const pens[] = {pigsty, coop, slaughterhouse};
    bool staffed[3] = {false, false, false};
    runUntil(scenarioTown::GAME_YEAR, [&] {
        bool all = true;
        for (int i = 0; i < 3; ++i) {
            if (!staffed[i] && pens[i]->m_eState == building::ACTIVE) {
                staffed[i] = true;
                openPostsAsThePanelDoes(*pens[i], 1);
            }
            // The slaughterhouse's posts are men's, and the young town's
            // men may all be at work: its post may stay open.
            all = all && staffed[i] && (i == 2 || !pens[i]->m_aWorkers.isEmpty());
        }
        return all;
    });
    for (building* b : pens) {
        SCOPED_TRACE(b->m_sTypeName.c_str());
        EXPECT_EQ(b->m_eState, building::ACTIVE) << stateOf(b);
        EXPECT_EQ(b->m_iWantedWorkers, 1) << "the panel opened a post";
        if (b != slaughterhouse) {
            EXPECT_FALSE(b->m_aWorkers.isEmpty()) << "the post was taken";
        }
    }
    EXPECT_TRUE(coop->loopStarted());
    bool loopHeard = false;
    for (const recordingAudio::loop& l : audio.m_aLoops)
        loopHeard = loopHeard || l.m_sFile == "sounds/chicken_loop.wav";
    EXPECT_TRUE(loopHeard) << "the coop's loop started through the audio seam";

    s_otherFarm = dynamic_cast<building_grain_farm*>(town().placeFromBuildBar("building_grain_farm"));
    EXPECT_NE(s_otherFarm, nullptr) << "no valid place for a second farm: " << town().ghostProblems();
}

// The wheat ripens after midsummer and the workers cut it, leaving what
// they hold in piles on the field. The town is saved in the middle of it.
TEST_F(FarmingTownThreads, TheRipeWheatIsCutIntoPilesAndTheTownSavedMidHarvest)
{
    ASSERT_EQ(s_fields.size(), 3u);
    ASSERT_EQ(s_fields[1]->m_ePhase, ent::PHASE_GROWTH);
    const auto harvesting = [] {
        return std::any_of(s_fields.begin() + 1, s_fields.end(),
                           [](const building_grain_field* f) { return f->m_ePhase == ent::PHASE_HARVESTING; });
    };
    // The player lets the summer pass at the state bar's fastest speed and
    // goes back to the first speed before the wheat is ripe.
    auto& stateBar = *static_cast<uiStateBar*>(world().m_pStateBar);
    town().click(centreOf(stateBar.m_apSpeedButtons[3]));
    EXPECT_EQ(world().m_dTargetGameSpeed, 12.0) << "the fastest speed is chosen";
    float grown = 0.0f;
    const bool piled = runUntil(7 * kYardMonth, [&] {
        if (world().m_dTargetGameSpeed > 1.0 && s_fields[1]->m_flRipeness > 0.7f) {
            town().click(centreOf(stateBar.m_apSpeedButtons[1]));
            EXPECT_EQ(world().m_dTargetGameSpeed, 1.0);
        }
        if (!harvesting()) return false;
        for (size_t i = 1; i < s_fields.size(); ++i) grown = std::max(grown, s_fields[i]->m_flGrowth);
        return !s_farm->m_aHarvestStacks.isEmpty();
    });
    if (world().m_dTargetGameSpeed > 1.0) town().click(centreOf(stateBar.m_apSpeedButtons[1]));
    printDay("FarmingTownThreads", "the first pile is left");
    ASSERT_TRUE(piled) << "phases " << s_fields[1]->m_ePhase << ", " << s_fields[2]->m_ePhase << "; "
                       << stateOf(s_farm);
    EXPECT_GT(grown, 0.1f) << "the crop grew through the summer";
    const building* pile = s_farm->m_aHarvestStacks[0];
    EXPECT_GT(pile->getResourceAmount(ent::resource::WHEAT_HARVEST, false, false), 1.0f)
        << "the pile holds the cut wheat";
    EXPECT_TRUE(harvesting()) << "the save falls in the middle of the harvest";
    const ::testing::AssertionResult same = saveLoadAndFindTheFarmAgain("harvest");
    ASSERT_TRUE(same);
}

// In the loaded town the farm's people carry the piles in and thresh the
// wheat at the farm; the harvested fields end their season.
TEST_F(FarmingTownThreads, InTheLoadedTownThePilesAreCarriedInAndThreshed)
{
    ASSERT_EQ(s_fields.size(), 3u);
    const auto piles = [] {
        int n = 0;
        for (ent::base* b : world().m_aBuildings)
            if (auto* p = dynamic_cast<ent::building_resource*>(b); p && !p->m_bTrash && p->m_pOwner == s_farm) ++n;
        return n;
    };
    ASSERT_GT(piles(), 0) << "the loaded town keeps its piles";
    bool carriedIn = false;
    const bool done = runUntil(3 * kYardMonth, [&] {
        carriedIn = carriedIn || s_farm->freeStock(ent::resource::WHEAT_HARVEST) > 0.0f;
        return piles() == 0 && s_farm->freeStock(ent::resource::WHEAT) > 0.0f &&
               s_fields[1]->m_ePhase == ent::PHASE_IDLE && s_fields[2]->m_ePhase == ent::PHASE_IDLE;
    });
    printDay("FarmingTownThreads", "the harvest is in");
    EXPECT_TRUE(done) << piles() << " piles left, " << s_farm->freeStock(ent::resource::WHEAT)
                      << " wheat threshed; phases " << s_fields[1]->m_ePhase << ", " << s_fields[2]->m_ePhase << "; "
                      << stateOf(s_farm);
    EXPECT_TRUE(carriedIn) << "the cut wheat reached the farm";
}

// The harvest in, each field's season is over and the farm's manager turns
// its rotation: the crop the player chose next is the field's crop now, and
// the type follows it. The turned rotations come back from a save.
TEST_F(FarmingTownThreads, TheHarvestInTheManagerTurnsEachFieldsRotation)
{
    ASSERT_EQ(s_fields.size(), 3u);
    ASSERT_NE(s_farm->m_pManager, nullptr) << "the loaded farm keeps its manager";
    building_grain_field* const turned[] = {s_fields[1], s_fields[2]};
    const std::vector<int>* const chosen[] = {&kRotations[0], &kRotations[1]};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const building_grain_field& f = *turned[i];
        ASSERT_EQ(f.m_ePhase, ent::PHASE_IDLE) << "the season is over";
        std::vector<int> next(chosen[i]->begin() + 1, chosen[i]->end());
        next.push_back(chosen[i]->front());
        EXPECT_EQ(rotationOf(f), next) << "the first crop went to the end";
        EXPECT_EQ(f.m_iCrop, next.front()) << "the crop chosen next grows now";
        EXPECT_EQ(std::string(f.getTypeName().c_str()),
                  std::string("building_grain_field") + fieldCropOf(next.front()).m_szSuffix);
    }
    EXPECT_EQ(rotationOf(*s_wooded), std::vector<int>{ent::resource::WHEAT}) << "the wooded field had no season";

    const ::testing::AssertionResult same = saveLoadAndFindTheFarmAgain("rotated");
    ASSERT_TRUE(same);
    EXPECT_EQ(s_fields[1]->m_iCrop, ent::resource::BARLEY) << "the loaded field grows the turned crop";
    EXPECT_EQ(rotationOf(*s_fields[2]).front(), ent::resource::BUCKWHEAT);
}

// A granary chosen on the build bar near the farm, raised and staffed, is
// given wheat in its panel: "Click to add resource" opens the goods chooser,
// wheat is clicked, and the row's target is typed in. Its workers then fetch
// the threshed wheat from the farm.
TEST_F(FarmingTownThreads, AGranaryGivenAWheatTargetInItsPanelFetchesTheThreshedWheat)
{
    ASSERT_NE(s_farm, nullptr);
    // The town's carriers reserve some of it for other buildings at times
    // of their own; what the farm holds, reserved or not, is the threshing.
    ASSERT_GT(s_farm->getResourceAmount(ent::resource::WHEAT, true, false), 0.0f);
    auto* granary = dynamic_cast<ent::building_granary*>(
        town().placeFromBuildBar("building_granary", s_farm->m_vPos, kGranaryNearest, kGranaryFarthest));
    ASSERT_NE(granary, nullptr) << "no valid place for a granary: " << town().ghostProblems();
    bool posts = false;
    const bool staffed = runUntil(4 * kYardMonth, [&] {
        if (!posts && granary->m_eState == building::ACTIVE)
            posts = openPostsAsThePanelDoes(*granary, kGranaryWorkers) > 0;
        return !granary->m_aWorkers.isEmpty();
    });
    ASSERT_TRUE(staffed) << stateOf(granary);

    ASSERT_TRUE(giveAStoreATargetAsThePanelDoes(town(), *granary, ent::resource::WHEAT, kWheatTarget));
    ASSERT_EQ(granary->m_aTargets.size(), 1);
    EXPECT_EQ(granary->m_aTargets[0].m_iResource, ent::resource::WHEAT);
    EXPECT_FLOAT_EQ(granary->m_aTargets[0].m_flTarget, std::stof(kWheatTarget));

    const auto held = [&] { return granary->getResourceAmount(ent::resource::WHEAT, false, false); };
    // A granary worker's plan that takes wheat at the farm.
    const auto fetchesFromTheFarm = [&] {
        for (ent::base* w : granary->m_aWorkers) {
            auto* c = dynamic_cast<ent::citizen*>(w);
            if (!c || !c->m_pTask) continue;
            for (const ai::action* step : c->m_pTask->m_aActions)
                if (step && step->_pEnt == s_farm && step->m_iKind == ai::action::TRANSFER_RESOURCE &&
                    step->m_iResource == ent::resource::WHEAT && step->m_flAmount < 0.0f)
                    return true;
        }
        return false;
    };
    bool fromTheFarm = false;
    EXPECT_TRUE(runUntil(2 * kYardMonth,
                         [&] {
                             fromTheFarm = fromTheFarm || fetchesFromTheFarm();
                             return fromTheFarm && held() > 0.0f;
                         }))
        << "the farm holds " << s_farm->getResourceAmount(ent::resource::WHEAT, true, false)
        << " wheat, fetched from it: " << fromTheFarm << "; " << stateOf(granary);
    printDay("FarmingTownThreads", "the granary takes wheat");
}

// The player orders a plough again in the farm's panel and saves with the
// panel open while the order waits. The load closes the panel, as every
// load does; the player selects the loaded farm on the map, and its panel,
// built anew from the loaded farm, shows the order waiting at its place
// until the right click takes it back.
TEST_F(FarmingTownThreads, APloughOrderWaitingInTheOpenFarmPanelComesBackFromASave)
{
    ASSERT_NE(s_farm, nullptr);
    uiBuildingProperties& panel = showPanel(s_farm);
    uiFarmInventoryButton* place = firstPloughPlaceOf(panel);
    ASSERT_NE(place, nullptr);
    town().click(centreOf(place));
    ASSERT_NE(s_farm->m_aVehicleSlots[0].m_pOrder, nullptr) << "the click ordered a plough";
    ASSERT_TRUE(panel.m_bVisible);
    ASSERT_EQ(panel.m_pBuilding, s_farm) << "the save is made with the farm's panel open";

    const ::testing::AssertionResult same = saveLoadAndFindTheFarmAgain("plough");
    ASSERT_TRUE(same);
    order* waiting = s_farm->m_aVehicleSlots[0].m_pOrder;
    ASSERT_NE(waiting, nullptr) << "the loaded farm's place holds its order";
    EXPECT_TRUE(world().m_aOrders.contains(waiting)) << "the order is in the world's list";
    EXPECT_EQ(waiting->m_pClient, s_farm);
    EXPECT_EQ(waiting->m_iKind, VEHICLE_PLOUGH);
    EXPECT_FALSE(waiting->m_bTaken) << "the town has no carpenter to take it";
    EXPECT_EQ(static_cast<uiBuildingProperties*>(world().m_pBuildingProperties)->m_pBuilding, nullptr)
        << "the panel keeps nothing of the farm the load freed";

    clickOnTheMap(*s_farm);
    ASSERT_EQ(world().m_pSelected, s_farm) << "the click on the map picked the loaded farm";
    auto& loaded = *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    EXPECT_TRUE(loaded.m_bVisible);
    ASSERT_EQ(loaded.m_pBuilding, s_farm);
    place = firstPloughPlaceOf(loaded);
    ASSERT_NE(place, nullptr);
    ASSERT_EQ(place->m_pSlot, &s_farm->m_aVehicleSlots[0]);
    EXPECT_TRUE(place->showsWait()) << "the place shows the waiting order";
    EXPECT_STREQ(place->tooltipKeys().first, "Ordered");
    EXPECT_STREQ(place->tooltipKeys().second, "Right click to cancel");
    town().moveTo(centreOf(place));
    wndProc(nullptr, WM_RBUTTONDOWN, 0, 0);
    wndProc(nullptr, WM_RBUTTONUP, 0, 0);
    EXPECT_EQ(s_farm->m_aVehicleSlots[0].m_pOrder, nullptr);
    EXPECT_FALSE(world().m_aOrders.contains(waiting)) << "the order left the world's list";
    EXPECT_FALSE(place->showsWait());
    EXPECT_STREQ(place->tooltipKeys().first, "Click to order a plough");
}

// With the harvest in, the player clicks a field on the map: its panel
// opens, and its link button has the next click on a building choose the
// field's farm. A click on the second farm, raised meanwhile, hands the
// field over: the first farm's list loses it and renumbers, the second's
// gains it, and the second farm's panel lists it.
TEST_F(FarmingTownThreads, AFieldClickedOnTheMapIsLinkedToTheSecondFarmThroughItsPanel)
{
    ASSERT_EQ(s_fields.size(), 3u);
    ASSERT_NE(s_otherFarm, nullptr);
    EXPECT_TRUE(runUntil(kYardMonth, [] { return s_otherFarm->m_eState == building::ACTIVE; })) << stateOf(s_otherFarm);
    ASSERT_EQ(s_otherFarm->m_eState, building::ACTIVE) << "only a standing farm takes a field";
    building_grain_field* const moved = s_fields[1];
    ASSERT_EQ(moved->m_ePhase, ent::PHASE_IDLE) << "a field is relinked only between its seasons";
    ASSERT_FALSE(moved->hasHarvestPiles());

    clickOnTheMap(*moved);
    ASSERT_EQ(world().m_pSelected, moved) << "the click on the field's ground picked the field";
    auto& panel = *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    ASSERT_EQ(panel.m_pBuilding, moved);
    uiBox* link = panel.childWithTooltip(hud::tr("Link to another farm or cowshed"));
    ASSERT_NE(link, nullptr) << "the field's panel offers its link button";
    town().click(centreOf(link));
    ASSERT_EQ(world().m_pDestinationSource, moved) << "the link waits for a building";
    EXPECT_TRUE(world().m_sPrompt == hud::tr("Click on a building to assign")) << "the hint asks for the building";

    clickOnTheMap(*s_otherFarm);
    EXPECT_EQ(world().m_pSelected, s_otherFarm) << "the click picked the second farm";
    EXPECT_EQ(world().m_pDestinationSource, nullptr) << "the click ended the pick";
    EXPECT_TRUE(messagePosted("Farm assigned"));
    EXPECT_EQ(moved->m_pFarm, s_otherFarm);
    ASSERT_EQ(s_otherFarm->m_aFields.size(), 1);
    EXPECT_EQ(s_otherFarm->m_aFields[0], moved);
    EXPECT_EQ(moved->m_iFieldNumber, 1);
    EXPECT_FALSE(s_farm->m_aFields.contains(moved)) << "the first farm let the field go";
    ASSERT_EQ(s_farm->m_aFields.size(), 2);
    for (int i = 0; i < s_farm->m_aFields.size(); ++i)
        EXPECT_EQ(s_farm->m_aFields[i]->m_iFieldNumber, i + 1) << "the first farm's fields are renumbered";
    auto& farmPanel = *static_cast<uiBuildingProperties*>(world().m_pBuildingProperties);
    ASSERT_EQ(farmPanel.m_pBuilding, s_otherFarm);
    uiFieldList* list = fieldListOf(farmPanel);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->m_aItems.size(), 1) << "the second farm's panel lists the field";
    EXPECT_EQ(list->m_aItems[0]->m_pField, moved);
}

} // namespace
