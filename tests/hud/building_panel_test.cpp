/*
 * Exercises the side panel of a selected building on a 1920 by 1080 screen: which controls it
 * offers, how it slides, and how it follows changes to the building. Tests set flags and stock on
 * a fake building, select it or hand it to the panel, then find controls by tooltip and click
 * them. Many clicks rebuild the panel or close a dialog from inside the handler of the button
 * clicked, so a control is looked up again after a rebuild. The panel, the interface and the world
 * each hold pointers that must be cleared together when a dialog, a building or the panel itself
 * goes away.
 */
#include "tests/hud/selection_panels_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_modal_dialog.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/catalogue.h"
#include "hud/ui_confirmation.h"
#include "hud/ui_resource_icon.h"
#include "menus/ui_help_dialog.h"

#include <set>

namespace {

using ent::building;
using ent::resource;

// Adds lookups that read the panel's present children and dialog on each call, so their results
// stay correct across rebuilds.
class BuildingPanel : public selectionPanels {
protected:
    std::set<std::string> tooltips()
    {
        // Children without a tooltip are skipped, and equal tooltips collapse into one entry, so
        // the set shows presence and not how often a control occurs.
        std::set<std::string> out;
        for (uiBox* child : panel().m_aChildren)
            if (!child->m_sTooltip.isEmpty()) out.insert(narrow(child->m_sTooltip));
        return out;
    }
    // Gives null when no dialog is open and also when the open one is of another class, so tests
    // assert on it before use.
    uiConfirmation* confirmation() { return dynamic_cast<uiConfirmation*>(panel().m_pOptionDialog); }
};

// The generic controls each kind of building gets, by state and flags.
TEST_F(BuildingPanel, ControlsFollowTheStateAndFlagsOfTheBuilding)
{
    // Both sets are partial: a tooltip named in neither may appear without failing the row. The
    // texts must match exactly.
    struct row {
        const char* what;
        std::function<void(panelBuilding&)> setUp;
        std::set<std::string> present;
        std::set<std::string> absent;
    };
    // clang-format off
    const row rows[] = {
        {"active store with stock and jobs",
         [](panelBuilding& b) {
             // The stock brings the cart, wagon, emptying and destroying controls.
             b.stock(resource::LOGS, 5);
             b.m_iMaxWorkers = 3;
         },
         {"Move resources by cart", "Move resources by wagon", "Make empty", "Destroy resources", "Hire options",
          "Demolish", "No more buildings of this type"},
         {"Pause", "Undo", "Stop emptying", "Copy resource list to another granary"}},
        {"emptying with nothing left",
         [](panelBuilding& b) { b.m_bEmptying = true; },
         {"Stop emptying", "Demolish"},
         {"Make empty", "Destroy resources", "Move resources by cart"}},
        {"dwelling", [](panelBuilding& b) { b.m_bLiving = true; b.stock(resource::FISH, 2); },
         {"Make empty", "Demolish"}, {"Move resources by cart", "Move resources by wagon"}},
        {"granary", [](panelBuilding& b) { b.m_bGranaryKind = true; },
         {"Copy resource list to another granary"}, {"Make empty"}},
        {"site",
         [](panelBuilding& b) { b.m_eState = building::CONSTRUCTION; },
         {"Pause", "Demolish"},
         {"Undo", "Make empty", "Hire options", "No more buildings of this type", "Previous building"}},
        {"paused demolition",
         [](panelBuilding& b) {
             // A demolition is a site in the CONSTRUCTION state with m_bDemolishing set. Undo then
             // takes the place of Demolish, and the pause flag turns Pause into Continue.
             b.m_eState = building::CONSTRUCTION;
             b.m_bDemolishing = true;
             b.m_bPaused = true;
         },
         {"Undo", "Continue"}, {"Demolish", "Pause"}},
        {"fading site", [](panelBuilding& b) { b.m_eState = building::FADE_OUT_SITE; }, {}, {"Demolish", "Undo"}},
        {"no demolish", [](panelBuilding& b) { b.m_bNoDemolish = true; }, {}, {"Demolish"}},
        {"cannot be emptied",
         [](panelBuilding& b) {
             // Logs are present, yet both Make empty and Destroy resources must go. Moving by cart
             // does not depend on this flag.
             b.m_bCanEmpty = false;
             b.stock(resource::LOGS, 5);
         },
         {"Move resources by cart"}, {"Make empty", "Destroy resources"}},
    };
    // clang-format on
    for (const row& r : rows) {
        panelBuilding* b = building("building_well");
        r.setUp(*b);
        panel().setBuilding(b, true);
        const std::set<std::string> shown = tooltips();
        for (const std::string& t : r.present) EXPECT_TRUE(shown.count(t)) << r.what << ": " << t;
        for (const std::string& t : r.absent) EXPECT_FALSE(shown.count(t)) << r.what << ": " << t;
        // The panel lets go of the building before its state is changed, so the next row starts
        // from an empty panel.
        panel().setBuilding(nullptr, false);
        b->m_eState = building::FADE_OUT; // out of the counts of later rows
    }
}

TEST_F(BuildingPanel, ArrowsStepThroughTheBuildingsOfOneTypeAndWrap)
{
    panelBuilding* stack = building("building_resource");
    select(stack);
    // This type gets no arrows at all, which differs from arrows that are present but disabled.
    EXPECT_EQ(panel().m_pPrevButton, nullptr);
    EXPECT_EQ(panel().m_pNextButton, nullptr);

    panelBuilding* wells[] = {building("building_well"), building("building_well"), building("building_well")};
    select(wells[0]);
    ASSERT_NE(panel().m_pNextButton, nullptr);
    EXPECT_TRUE(panel().m_pNextButton->m_bEnabled);
    EXPECT_EQ(narrow(panel().m_pPrevButton->m_sTooltip), "Previous building");
    // Each click rebuilds the panel from inside the arrow's own handler.
    for (int i = 1; i <= 3; ++i) {
        // The button is read from the panel on each pass, because a rebuild can leave an earlier
        // pointer dangling. The index i % 3 visits wells 1, 2 and then 0, so the third click
        // proves the wrap at the end.
        click(centre(panel().m_pNextButton));
        settle();
        EXPECT_EQ(panel().m_pBuilding, wells[i % 3]) << i;
    }
    // From wells[0] a step back wraps the other way, to wells[2].
    click(centre(panel().m_pPrevButton));
    settle();
    EXPECT_EQ(panel().m_pBuilding, wells[2]);
}

TEST_F(BuildingPanel, TheBuildingsOwnPartIsAskedInOrderOnSelectionRebuildAndSwitch)
{
    std::vector<std::string> log;
    panelBuilding* a = building("building_a");
    panelBuilding* b = building("building_b");
    // Both buildings write to one log, so the order of calls between them can be compared as well.
    a->m_pLog = b->m_pLog = &log;
    a->stock(resource::LOGS, 1);
    // Emptying gives the panel its Stop emptying button, whose click forces a rebuild of the same
    // building. That is why a second fill for building_a is expected with no close before it.
    a->m_bEmptying = true;
    select(a);
    panel().followBuilding();
    click(centre(control("Stop emptying")));
    EXPECT_FALSE(a->m_bEmptying);
    select(b);
    const std::vector<std::string> expected = {"building_a:fill", "building_a:refresh", "building_a:fill",
                                               "building_a:close+force", "building_b:fill"};
    // The frames in between refresh; only the order of the others matters.
    std::vector<std::string> calls;
    // Refresh entries are dropped except when exactly one call has been kept. So the refresh
    // straight after the first fill stays, which shows that filling comes first, and repeats from
    // later frames vanish.
    for (const std::string& s : log)
        if (s.find("refresh") == std::string::npos || calls.size() == 1) calls.push_back(s);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(panel().m_pBuilding, b);
}

TEST_F(BuildingPanel, SwitchingSlidesTheOldBackgroundOutAndTheNewPanelIn)
{
    panelBuilding* a = building("building_a");
    panelBuilding* b = building("building_b");
    select(a);
    // The panel is 418 wide and rests against the right edge, so its x is 1502 when shown. Hidden
    // it waits at 1921, just off the screen.
    const float shown = 1920.0f - 418.0f;
    EXPECT_FLOAT_EQ(panel().m_vPosition.x, shown);
    // The world is called directly here, so the starting positions can be checked before a frame
    // has moved anything.
    world().selectBuilding(b);
    EXPECT_FLOAT_EQ(panel().m_vPosition.x, 1921.0f);
    EXPECT_TRUE(panel().m_bOldPanelSliding);
    EXPECT_FLOAT_EQ(panel().m_flOldPanelX, shown);
    frame(0.05);
    // After one frame both are under way in opposite directions: the new panel moves left from
    // 1921 and the old background moves right from 1502.
    EXPECT_LT(panel().m_vPosition.x, 1921.0f);
    EXPECT_GT(panel().m_flOldPanelX, shown);
    settle();
    EXPECT_FLOAT_EQ(panel().m_vPosition.x, shown);
    EXPECT_FALSE(panel().m_bOldPanelSliding);
    EXPECT_FALSE(panel().m_bSliding);
    world().selectBuilding(nullptr);
    settle();
    EXPECT_FLOAT_EQ(panel().m_vPosition.x, 1921.0f);
}

TEST_F(BuildingPanel, AShownSiteThatTurnsActiveIsRebuiltWithItsOwnControls)
{
    std::vector<std::string> log;
    panelBuilding* site = building("building_well", building::CONSTRUCTION);
    site->m_pLog = &log;
    select(site);
    EXPECT_NE(control("Pause"), nullptr);
    // While the building is a site, the panel does not ask for its own part, so nothing is logged.
    EXPECT_TRUE(log.empty());
    site->m_eState = building::ACTIVE;
    // One call has to notice the new state, rebuild the generic controls, and then fill and
    // refresh the building's own part.
    panel().followBuilding();
    EXPECT_EQ(log, (std::vector<std::string>{"building_well:fill", "building_well:refresh"}));
    EXPECT_EQ(control("Pause"), nullptr);
    EXPECT_NE(control("Demolish"), nullptr);
}

TEST_F(BuildingPanel, ALimitSliderReachesItsRangeAndTheIndicatorFollowsTheFreeStock)
{
    panelBuilding* b = building("building_sawmill");
    resource limit;
    // One object serves both arrays: pushed at 10 as the limit, then changed to 50 and pushed as
    // the range. This relies on push storing a copy.
    limit.m_eType = resource::WOOD;
    limit.m_flAmount = 10;
    b->m_aStockLimits.push(limit);
    limit.m_flAmount = 50;
    b->m_aStockLimitRanges.push(limit);
    select(b);
    uiSliderBar* slider = nullptr;
    uiBox* indicator = control("Reached the limit");
    for (uiBox* child : panel().m_aChildren)
        if (auto* s = dynamic_cast<uiSliderBar*>(child)) slider = s;
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(indicator, nullptr);
    // The slider works in fractions of the range: 10 / 50 = 0.2.
    EXPECT_FLOAT_EQ(slider->m_flValue, 0.2f);
    slider->m_fnOnValueChange(slider, 1.0f);
    EXPECT_FLOAT_EQ(b->m_aStockLimits[0].m_flAmount, 50.0f);
    slider->m_fnOnValueChange(slider, 0.0f);
    EXPECT_FLOAT_EQ(b->m_aStockLimits[0].m_flAmount, 0.0f);
    // Half of the range sets the limit to 25, the threshold for the stock checks below.
    slider->m_fnOnValueChange(slider, 0.5f);

    // 24 free wood is one short of 25. If the 10 reserved were counted, the sum of 34 would
    // wrongly show the indicator.
    b->stock(resource::WOOD, 24);
    b->stock(resource::WOOD, 10, true); // reserved stock does not count
    frame();
    EXPECT_FALSE(indicator->m_bVisible);
    // Free stock is now exactly 25, so reaching the limit is enough and it need not be exceeded.
    b->stock(resource::WOOD, 1);
    frame();
    EXPECT_TRUE(indicator->m_bVisible);
    // Removes the third entry, the 1 just added, so free stock falls back to 24 and the indicator
    // must hide again.
    b->m_aResources.erase(2, 1);
    frame();
    EXPECT_FALSE(indicator->m_bVisible);
}

TEST_F(BuildingPanel, StockIconsWrapSixToARowAndStayInsideThePanel)
{
    panelBuilding* b = building("building_warehouse");
    // Three entries of one type, 3 free, 2 reserved and 4 awaited, merge into one icon. Its amount
    // is 3 + 2 = 5, and the awaited 4 is kept apart.
    b->stock(resource::WOOD, 3);
    b->stock(resource::WOOD, 2, true);
    b->stock(resource::WOOD, 4, false, true);
    select(b);
    panel().refillIcons();
    ASSERT_EQ(panel().m_iIconCount, 1);
    const uiResourceIcon& wood = *panel().m_aIcons[0];
    EXPECT_FLOAT_EQ(wood.m_resource.m_flAmount, 5.0f) << "present, reserved included";
    EXPECT_FLOAT_EQ(wood.m_flReserved, 2.0f);
    EXPECT_FLOAT_EQ(wood.m_flAwaiting, 4.0f);

    // The ids run from 21 to 50, giving thirty more icons beside the wood one. The count of 31
    // requires that none of them equals WOOD.
    for (int t = 1; t <= 30; ++t) b->stock(static_cast<resource::type>(t + 20), 1);
    panel().refillIcons();
    ASSERT_EQ(panel().m_iIconCount, 31);
    const vec2 origin = panel().m_vPosition;
    EXPECT_FLOAT_EQ(panel().m_aIcons[0]->m_vPosition.x, origin.x + 40);
    // Icons are 56 apart, so the sixth starts at 40 + 280 = 320 and the seventh returns to 40, one
    // step of 56 further down.
    EXPECT_FLOAT_EQ(panel().m_aIcons[5]->m_vPosition.x, origin.x + 40 + 5 * 56);
    EXPECT_FLOAT_EQ(panel().m_aIcons[6]->m_vPosition.x, origin.x + 40);
    EXPECT_FLOAT_EQ(panel().m_aIcons[6]->m_vPosition.y, origin.y + 400 + 56);
    for (int i = 0; i < panel().m_iIconCount; ++i) {
        const uiResourceIcon& icon = *panel().m_aIcons[i];
        EXPECT_LE(icon.m_vPosition.x + icon.m_vSize.x, origin.x + panel().m_vSize.x) << i;
    }
    // Refilled in place: the same icons serve the next frame.
    uiResourceIcon* first = panel().m_aIcons[0];
    // Comparing the pointer shows that the icon object is reused and not replaced. Code holding an
    // icon across a refill depends on that.
    panel().refillIcons();
    EXPECT_EQ(panel().m_aIcons[0], first);
    EXPECT_EQ(panel().iconAt(centre(first)), first);
    // Near the bottom right the tooltip stays on screen.
    const vec2 size(270, 80);
    // The pointer is 5 from both edges, so a 270 by 80 box drawn from there would run off the
    // right and the bottom.
    m_ui.m_vPointer = vec2(1915, 1075);
    const vec2 at = m_ui.tooltipPosition(size);
    EXPECT_LE(at.x + size.x, 1920.0f);
    EXPECT_LE(at.y + size.y, 1080.0f);
}

TEST_F(BuildingPanel, ConfirmationsCloseFromInsideTheirButtonsAndClearThePanelsPointer)
{
    panelBuilding* b = building("building_warehouse");
    b->stock(resource::WOOD, 3);
    // The reserved logs are what must survive when the stock is destroyed later.
    b->stock(resource::LOGS, 2, true);
    select(b);

    // Cancel: the dialog goes, nothing changes.
    click(centre(control("Make empty")));
    ASSERT_NE(confirmation(), nullptr);
    // The panel and the interface point to the same dialog. Closing it must clear both, or one
    // would be left pointing at a dialog that is gone.
    EXPECT_EQ(m_ui.m_pModalDialog, panel().m_pOptionDialog);
    click(centre(confirmation()->cancelButton()));
    EXPECT_EQ(panel().m_pOptionDialog, nullptr);
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
    EXPECT_FALSE(b->m_bEmptying);

    // Really make empty: emptying starts and the panel is rebuilt.
    click(centre(control("Make empty")));
    ASSERT_NE(confirmation(), nullptr);
    click(centre(confirmation()->confirmButton()));
    EXPECT_TRUE(b->m_bEmptying);
    EXPECT_EQ(panel().m_pOptionDialog, nullptr);
    EXPECT_NE(control("Stop emptying"), nullptr);

    // Really destroy: free stock goes, reserved stock stays.
    click(centre(control("Destroy resources")));
    ASSERT_NE(confirmation(), nullptr);
    click(centre(confirmation()->confirmButton()));
    EXPECT_EQ(panel().m_pOptionDialog, nullptr);
    // Only the reserved logs remain: one entry, with the wood gone.
    ASSERT_EQ(b->m_aResources.size(), 1);
    EXPECT_EQ(b->m_aResources[0].m_eType, resource::LOGS);
    // The free wood is gone by now, so some is added and the panel is rebuilt by hand to offer
    // Destroy resources for the next two cases.
    b->stock(resource::WOOD, 1);
    panel().setBuilding(b, false);

    // A dialog that closes itself when the pointer leaves clears the pointer.
    click(centre(control("Destroy resources")));
    ASSERT_NE(confirmation(), nullptr);
    // The pointer goes to the far left, well away from the dialog, and the next frame closes it
    // with no button pressed.
    moveTo(vec2(10, 10));
    frame();
    EXPECT_EQ(panel().m_pOptionDialog, nullptr);
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);

    // Deselecting with a dialog open closes it too.
    click(centre(control("Destroy resources")));
    world().selectBuilding(nullptr);
    frame();
    EXPECT_EQ(panel().m_pOptionDialog, nullptr);
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
}

TEST_F(BuildingPanel, DemolishAndPauseActOnTheSiteWithoutRebuilding)
{
    panelBuilding* site = building("building_well", building::CONSTRUCTION);
    select(site);
    uiBox* pause = control("Pause");
    ASSERT_NE(pause, nullptr);
    click(centre(pause));
    EXPECT_TRUE(site->m_bPaused);
    EXPECT_EQ(narrow(pause->m_sTooltip), "Continue");
    // The lookup by the new text must give the same object. A rebuild would have replaced the
    // button and left the earlier pointer invalid.
    EXPECT_EQ(control("Continue"), pause);
}

TEST_F(BuildingPanel, WorkerListsAndManagerPlaceByKind)
{
    // workerKind is compared only when a worker list is expected, so the 0 in other rows has no
    // meaning. A null label skips the text and manager place checks.
    struct row {
        const char* type;
        std::function<void(panelBuilding&)> setUp;
        bool workers, laborers, counselors, manager;
        int workerKind;
        const char* label;
    };
    // The hay dryer gets both lists although its row sets no worker count, while the well, set up
    // the same way, gets none. So the type name matters as well as the count.
    const row rows[] = {
        {"building_mill", [](panelBuilding& b) { b.m_iMaxWorkers = 2; }, true, true, false, false,
         uiVacancyList::WORKERS, nullptr},
        {"building_hay_dryer", [](panelBuilding&) {}, true, true, false, false, uiVacancyList::WORKERS, nullptr},
        {"building_construction_office", [](panelBuilding& b) { b.m_iMaxWorkers = 4; }, true, true, false, false,
         uiVacancyList::BUILDERS, nullptr},
        {"building_well", [](panelBuilding&) {}, false, false, false, false, 0, nullptr},
        {"building_rada",
         [](panelBuilding& b) {
             // The rada has a worker count too, but the kind flag turns its places into a
             // counselor list, with no worker or laborer list.
             b.m_bRadaKind = true;
             b.m_iMaxWorkers = 3;
             b.m_bHasManager = true;
         },
         false, false, true, true, 0, "Mayor:"},
        {"building_church",
         [](panelBuilding& b) {
             b.m_bChurchKind = true;
             b.m_bHasManager = true;
         },
         false, false, false, true, 0, "Priest:"},
        {"building_primary_school", [](panelBuilding& b) { b.m_bHasManager = true; }, false, false, false, true, 0,
         "Teacher:"},
        {"building_trading_post", [](panelBuilding& b) { b.m_bHasManager = true; }, false, false, false, true, 0,
         "Manager:"},
    };
    for (const row& r : rows) {
        panelBuilding* b = building(r.type);
        r.setUp(*b);
        panel().setBuilding(b, true);
        EXPECT_EQ(panel().m_pWorkerList != nullptr, r.workers) << r.type;
        EXPECT_EQ(panel().m_pLaborerList != nullptr, r.laborers) << r.type;
        EXPECT_EQ(panel().m_pCounselorList != nullptr, r.counselors) << r.type;
        EXPECT_EQ(panel().m_pManagerIcon != nullptr, r.manager) << r.type;
        if (r.workers) {
            EXPECT_EQ(panel().m_pWorkerList->m_eKind, r.workerKind) << r.type;
        }
        if (r.label) {
            bool found = false;
            for (uiBox* child : panel().m_aChildren)
                if (child->isStatic() && narrow(child->m_sText) == r.label) found = true;
            EXPECT_TRUE(found) << r.type;
            // The icon is marked as the manager's place and has index -1, not a position in a
            // worker list.
            EXPECT_TRUE(panel().m_pManagerIcon->m_bManagerPlace);
            EXPECT_EQ(panel().m_pManagerIcon->m_iIndex, -1);
        }
        panel().setBuilding(nullptr, false);
    }
}

TEST_F(BuildingPanel, AFreedBuildingLeavesThePanelEmpty)
{
    panelBuilding* b = building("building_well");
    select(b);
    // Taken before the building is freed, because afterwards b is dangling and the panel's pointer
    // should be null.
    const bool hadBuilding = panel().m_pBuilding == b;
    b->m_bTrash = true;
    // Removing a marked building must make the panel drop its pointer, delete its controls and
    // hide, with no call to the panel from the test.
    world().removeTrash();
    EXPECT_TRUE(hadBuilding);
    EXPECT_EQ(panel().m_pBuilding, nullptr);
    EXPECT_TRUE(panel().m_aChildren.isEmpty());
    EXPECT_FALSE(panel().m_bVisible);
}

// The panel's "?" opens the help dialog on the page of the selected kind,
// not on its contents.
TEST_F(BuildingPanel, HelpButtonOpensTheKindsPageInTheHelpDialog)
{
    panelBuilding* b = building("building_well");
    select(b);
    uiBox* help = nullptr;
    for (uiBox* child : panel().m_aChildren)
        if (narrow(child->m_sTooltip) == "Help") help = child;
    ASSERT_NE(help, nullptr);
    click(help->m_vPosition + help->m_vSize * 0.5f);
    // A null result covers both a dialog that was not created and one of another class.
    auto* dialog = dynamic_cast<uiHelpDialog*>(world().m_pHelpDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->m_bVisible);
    // The title must be the catalogue's title for this type, which tells the building's page from
    // the contents page.
    EXPECT_EQ(narrow(dialog->m_wsTitle), narrow(getCatalogueTitle(str("building_well"))));
}

} // namespace

namespace {

// The dialog's frame stands directly on top of its button, and it must start no further right than
// the button so that it fits on the screen. The second half reverses the usual lifetime: the panel
// is deleted while its dialog is still open.
TEST_F(BuildingPanel, AConfirmationOpensAboveItsButtonOnScreenAndOutlivesThePanelSafely)
{
    panelBuilding* b = building("building_warehouse");
    b->stock(resource::WOOD, 3);
    select(b);
    uiBox* empty = control("Make empty");
    click(centre(empty));
    ASSERT_NE(confirmation(), nullptr);
    const uiConfirmation& dialog = *confirmation();
    EXPECT_FLOAT_EQ(dialog.m_vFramePosition.y + dialog.m_vFrameSize.y, empty->m_vPosition.y);
    EXPECT_LE(dialog.m_vFramePosition.x + dialog.m_vFrameSize.x, 1920.0f);
    EXPECT_LE(dialog.m_vFramePosition.x, empty->m_vPosition.x);

    // The panel goes first (the world is torn down), the dialog after it.
    uiBox* panelBox = world().m_pBuildingProperties;
    // The panel is detached before it is deleted, and the world's pointer is cleared after, so the
    // world keeps no reference to it.
    world().removeChild(panelBox);
    delete panelBox;
    world().m_pBuildingProperties = nullptr;
    // Moving away makes the dialog close itself. It would normally clear the panel's pointer as it
    // goes, so it must not write to the deleted panel.
    moveTo(vec2(5, 5));
    frame();
    EXPECT_EQ(m_ui.m_pModalDialog, nullptr);
}

} // namespace
