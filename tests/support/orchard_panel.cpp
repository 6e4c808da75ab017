/*
 * Drives the orchard's panel with clicks and frames, then judges the result by the orchard's own
 * fields rather than by what the panel shows. Both entry points select the orchard, wait for the
 * panel and find their widget by its type among the panel's children; choosing a tree goes on
 * through a second dialog. A widget that is not found ends the attempt with a failure that names
 * it.
 */
#include "tests/support/orchard_panel.h"

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_scrollable_box.h"
#include "buildings/farming/building_orchard.h"
#include "hud/list_panel_rows.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "tests/support/scenario_town.h"
#include "world/map_view.h"

namespace {

// Frames for a panel to slide in and a dialog to open or close.
constexpr int kOrchardPanelFrames = 60;
constexpr int kOrchardDialogFrames = 10;

// Half the size added to the position: a box at (100, 200) of size 40 x 20 gives (120, 210).
vec2 middleOf(const uiBox& b) { return b.m_vPosition + b.m_vSize * 0.5f; }

// Selects the orchard and lets its panel slide in.
uiBuildingProperties* showOrchardPanel(scenarioTown& town, ent::building_orchard& orchard)
{
    town.world().selectBuilding(&orchard);
    for (int i = 0; i < kOrchardPanelFrames; ++i) town.frame();
    return static_cast<uiBuildingProperties*>(town.world().m_pBuildingProperties);
}

// Looks at direct children only and keeps the last match, so of two check boxes the one further
// down the list is returned. Null when there is none.
template <class Widget>
Widget* lastChildOf(uiBox& box)
{
    Widget* found = nullptr;
    for (uiBox* child : box.m_aChildren)
        if (auto* w = dynamic_cast<Widget*>(child)) found = w;
    return found;
}

} // namespace

::testing::AssertionResult chooseOrchardTreesAsThePanelDoes(scenarioTown& town, ent::building_orchard& orchard,
                                                            int fruit)
{
    uiBuildingProperties* panel = showOrchardPanel(town, orchard);
    if (!panel) return ::testing::AssertionFailure() << "no panel opened";
    auto* kind = lastChildOf<uiResourceButton>(*panel);
    if (!kind) return ::testing::AssertionFailure() << "the panel has no kind button";
    town.click(middleOf(*kind));
    for (int i = 0; i < kOrchardDialogFrames; ++i) town.frame();
    // The chooser opens over the panel, in the panel's top box.
    uiResourceSelect* chooser = nullptr;
    // A hidden chooser in the top box is passed over, so only one that is showing can be clicked.
    for (uiBox* child : listPanel::topBox(panel)->m_aChildren)
        if (auto* s = dynamic_cast<uiResourceSelect*>(child); s && s->m_bVisible) chooser = s;
    if (!chooser)
        return ::testing::AssertionFailure() << "no chooser opened; kind button at " << kind->m_vPosition.x << ", "
                                             << kind->m_vPosition.y << ", panel at " << panel->m_vPosition.x << ", "
                                             << panel->m_vPosition.y << (panel->m_bVisible ? " shown" : " hidden");
    uiResourceButton* choice = nullptr;
    // The choice is matched by its resource, so the order in which the chooser lists the fruits
    // does not matter.
    for (uiBox* b : chooser->m_pList->m_aChildren)
        if (auto* r = dynamic_cast<uiResourceButton*>(b); r && r->m_eResource == fruit) choice = r;
    if (!choice) return ::testing::AssertionFailure() << "the chooser does not offer fruit " << fruit;
    town.click(middleOf(*choice));
    for (int i = 0; i < kOrchardDialogFrames; ++i) town.frame();
    // NO_KIND is tested first, so fruitOf() is not asked about an orchard without a kind.
    // Comparing fruits lets the caller name a fruit without knowing the kind's number.
    if (orchard.m_iTreeKind == ent::building_orchard::NO_KIND ||
        ent::building_orchard::fruitOf(orchard.m_iTreeKind) != fruit)
        return ::testing::AssertionFailure() << "the orchard's kind is " << orchard.m_iTreeKind;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult removeOrchardTreesAsThePanelDoes(scenarioTown& town, ent::building_orchard& orchard)
{
    uiBuildingProperties* panel = showOrchardPanel(town, orchard);
    if (!panel) return ::testing::AssertionFailure() << "no panel opened";
    auto* remove = lastChildOf<uiCheckBox>(*panel);
    if (!remove) return ::testing::AssertionFailure() << "the panel has no \"Remove trees\" box";
    town.click(middleOf(*remove));
    // The flag is read straight after the click, with no frames run here as there are for the
    // chooser.
    if (!orchard.m_bRemoveTrees) return ::testing::AssertionFailure() << "the click left the trees standing";
    return ::testing::AssertionSuccess();
}
