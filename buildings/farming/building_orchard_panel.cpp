/*
 * Fills the orchard's part of the building panel, draws its headline and opens the chooser for the
 * tree kind. The click handlers capture the orchard itself, so input flows back into its own
 * methods: the kind button leads to the chooser, whose pick ends in chooseTreeKind, and the check
 * box ends in setRemoveTrees. The headline is drawn directly at each refresh and so follows the
 * current kind.
 */
#include <cmath>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_static.h"
#include "buildings/building_lookups.h"
#include "buildings/farming/building_orchard.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/list_panel_rows.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "text/translated.h"
#include "world/tree_instance.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kOrchardKindColour{0.484375f, 0.328125f, 0.25f};

wstr orchardKindText(int kind)
{
    if (kind == building_orchard::NO_KIND) return hud::tr("Not selected");
    return hud::tr(building_orchard::kindLabel(kind), "orchard_tree_type@");
}

wstr yearsLine(int years)
{
    wstr count;
    count.format("%i", years);
    return hud::tr("Years since planted: ") + count;
}

} // namespace

void building_orchard::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    panel->addChild(
        new uiStatic(townParts::panelPoint(*panel, 70, 220), hud::scaledSize(200, 20), hud::tr("Tree type:"), false));
    resource shown;
    // fruitOf is asked only for a real kind; with none chosen the button gets NONE.
    shown.m_eType = m_iTreeKind == NO_KIND ? resource::NONE : fruitOf(m_iTreeKind);
    auto* kind = new uiResourceButton(townParts::panelPoint(*panel, 150, 215), shown, hud::scaledSize(140, 30), -1);
    kind->setText(orchardKindText(m_iTreeKind));
    kind->setOnClick([this, panel](uiBox*) { openTreeTypeChooser(panel); });
    panel->addChild(kind);
    // The age line and the check box need at least one tree, so an orchard without trees ends its
    // panel here.
    if (m_aTreeIndexes.isEmpty()) return;
    const TreeInstance* first = gpWorld && m_aTreeIndexes[0] >= 0 && m_aTreeIndexes[0] < gpWorld->m_aTrees.size()
                                    ? gpWorld->m_aTrees[m_aTreeIndexes[0]]
                                    : nullptr;
    // The first listed tree speaks for the whole orchard, in full years: born 50000 ago gives
    // 50000 / 20000 = 2.5, shown as 2. A tree that cannot be found shows 0.
    const int years = first ? static_cast<int>(std::floor((now() - first->m_flBirthTime) / YEAR)) : 0;
    panel->addChild(
        new uiStatic(townParts::panelPoint(*panel, 70, 190), hud::scaledSize(200, 20), yearsLine(years), false));
    auto* remove = new uiCheckBox(townParts::panelPoint(*panel, 40, 310), hud::tr("Remove trees"));
    remove->setChecked(m_bRemoveTrees);
    remove->setOnClick([this](uiBox* clicked) { setRemoveTrees(static_cast<uiCheckBox*>(clicked)->isChecked()); });
    panel->addChild(remove);
}

void building_orchard::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const wstr line = m_iTreeKind == NO_KIND ? hud::tr("Tree type not selected") : orchardKindText(m_iTreeKind);
    // Centres the line on the panel: at x 100 with width 400, a text 120 wide starts at 100 + 280
    // * 0.5 = 240.
    const float x = panel->m_vPosition.x + (panel->m_vSize.x - hud::textWidth(line, hud::BIG_FONT)) * 0.5f;
    const vec2 at = townParts::panelPoint(*panel, 0, 100);
    hud::text(line, std::round(x), at.y, kOrchardKindColour, hud::BIG_FONT, false);
}

void building_orchard::openTreeTypeChooser(uiBox* panel)
{
    if (const char* refusal = treeKindRefusal()) {
        lookups::postMessage(translated(refusal));
        return;
    }
    uiBox* root = panel ? listPanel::topBox(panel) : nullptr;
    // Checked before the chooser is created, so none is made without a box to hold it.
    if (!root) return;
    auto* choice = new uiResourceSelect(panel->m_vPosition, hud::scaledSize(180, 400));
    choice->m_pOrchard = this;
    choice->m_fnTreeType = [this](int kind) { chooseTreeKind(kind); };
    for (resource::type fruit : {resource::NONE, resource::APPLES, resource::APRICOTS, resource::CHERRIES}) {
        resource record;
        record.m_eType = fruit;
        choice->addTreeTypeButtons(record);
    }
    root->addChild(choice);
    choice->setVisible(true);
}

} // namespace ent
