/*
 * Works a store's panel through clicks and window messages. Scrolling keeps the pointer on the
 * list and lets frames pass after each notch until the row fits. Adding a target selects the
 * store, opens the chooser, picks the good and types the amount, with frames in between for panels
 * and dialogs to move; the first thing not found ends it with a failure that names it.
 */
#include "tests/support/goods_chooser.h"

#include "app/morvena.h"
#include "app/ui/ui_edit_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "app/window_procedure.h"
#include "buildings/building.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "platform/virtual_keys.h"
#include "platform/window_messages.h"
#include "tests/support/scenario_town.h"
#include "world/map_view.h"

namespace {

// The chooser lists every good: forty notches reach its end.
constexpr int kMostWheelNotches = 40;
constexpr int kFramesAfterNotch = 10;
// Frames for a panel to slide in and a dialog to open or close.
constexpr int kPanelFrames = 60;
constexpr int kDialogFrames = 10;

vec2 centreOfBox(const uiBox& b) { return b.m_vPosition + b.m_vSize * 0.5f; }

void frames(scenarioTown& town, int n)
{
    for (int i = 0; i < n; ++i) town.frame();
}

} // namespace

bool scrollIntoList(scenarioTown& town, uiBox& list, const uiBox& row)
{
    const auto inside = [&] {
        // Only the height counts, edges included: a list at y 100 and 200 high holds a row 30 high
        // at y 270, but not at 271.
        return row.m_vPosition.y >= list.m_vPosition.y &&
               row.m_vPosition.y + row.m_vSize.y <= list.m_vPosition.y + list.m_vSize.y;
    };
    town.moveTo(centreOfBox(list));
    for (int notch = 0; notch < kMostWheelNotches && !inside(); ++notch) {
        // The delta is negative, so the wheel only turns downwards: a row above the visible part
        // is not brought back.
        wndProc(nullptr, WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, -WHEEL_DELTA)), 0);
        for (int i = 0; i < kFramesAfterNotch; ++i) {
            town.frame();
            // The windowless town's frame leaves the boxes over the world to
            // the game's interface pass, done here.
            morvena::dispatchScope scope(town.ui());
            list.update();
        }
    }
    // The loop also ends when the notches run out, so the row is measured once more.
    return inside();
}

::testing::AssertionResult giveAStoreATargetAsThePanelDoes(scenarioTown& town, ent::building& store, int resourceType,
                                                           const char* amount)
{
    town.world().selectBuilding(&store);
    frames(town, kPanelFrames);
    auto* panel = static_cast<uiBuildingProperties*>(town.world().m_pBuildingProperties);
    if (!panel) return ::testing::AssertionFailure() << "no panel opened";
    uiBox* add = panel->childWithTooltip(hud::tr("Click to add resource"));
    if (!add) return ::testing::AssertionFailure() << "the panel offers no goods to add";
    town.click(centreOfBox(*add));
    frames(town, kDialogFrames);
    // The cast gives null both when no dialog is open and when another kind is.
    auto* chooser = dynamic_cast<uiResourceSelect*>(town.ui().m_pModalDialog);
    if (!chooser) return ::testing::AssertionFailure() << "the goods chooser did not open";
    uiResourceButton* button = nullptr;
    for (uiBox* b : chooser->m_pList->m_aChildren)
        if (auto* r = dynamic_cast<uiResourceButton*>(b); r && r->m_eResource == resourceType) button = r;
    if (!button) return ::testing::AssertionFailure() << "the chooser does not offer good " << resourceType;
    if (!scrollIntoList(town, *chooser->m_pList, *button))
        return ::testing::AssertionFailure() << "the chooser's list never showed good " << resourceType;
    town.click(centreOfBox(*button));
    frames(town, kDialogFrames);
    uiEditBox* target = nullptr;
    // The loop runs on to the last edit box among the panel's children, so earlier targets are
    // passed over.
    for (uiBox* child : panel->m_aChildren)
        if (auto* e = dynamic_cast<uiEditBox*>(child)) target = e;
    if (!target) return ::testing::AssertionFailure() << "the new row offers no target box";
    town.click(centreOfBox(*target));
    // Each byte goes out as a character of its own, so the amount has to be plain ASCII.
    for (const char* c = amount; *c; ++c) wndProc(nullptr, WM_CHAR, static_cast<uint64_t>(*c), 0);
    wndProc(nullptr, WM_KEYDOWN, VK_RETURN, 0);
    return ::testing::AssertionSuccess();
}
