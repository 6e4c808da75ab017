/*
 * Builds the shared government controls on a panel and carries out the seasonal hiring policy. The
 * boxes show flags kept in the map view, and their click handlers change those flags there. The
 * handlers hold the map view by reference, so it must outlive the panel.
 */
#include "hud/government_panel.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "buildings/building.h"
#include "hud/hud_drawing.h"
#include "world/map_messages.h"
#include "world/map_view.h"

namespace governmentPanel {

namespace {

// Turns unscaled panel offsets into a screen position.
vec2 at(const uiBox& panel, float x, float y) { return panel.m_vPosition + vec2(hud::scaled(x), hud::scaled(y)); }

uiButton* addPageButton(uiBox& panel, float y, const char* caption, void (uiMapView::*toggle)(), uiMapView& world)
{
    auto* button = new uiButton(at(panel, 40, y), hud::scaledSize(140, 30), hud::tr(caption));
    makeStandardButton(*button);
    button->m_fnOnClick = [&world, toggle](uiBox*) { (world.*toggle)(); };
    panel.addChild(button);
    return button;
}

} // namespace

uiCheckBox* addControls(uiBox& panel, bool withSeasonalBox)
{
    // gpMap is dereferenced at once, so a map must exist before the controls are added.
    uiMapView& world = *gpMap;
    addPageButton(panel, 150, "Population", &uiMapView::togglePopulationPanel, world);
    addPageButton(panel, 184, "Economy", &uiMapView::toggleEconomyPanel, world);

    auto* migration = new uiCheckBox(at(panel, 40, 230), hud::tr("Allow migration"));
    migration->setChecked(world.m_bMigrationAllowed);
    migration->m_fnOnClick = [&world](uiBox*) { world.m_bMigrationAllowed = !world.m_bMigrationAllowed; };
    panel.addChild(migration);
    if (!withSeasonalBox) return nullptr;

    auto* seasonal = new uiCheckBox(at(panel, 40, 250), hud::tr("Manage seasonal hiring"));
    seasonal->setChecked(world.m_bSeasonalHiring);
    // Goes through setSeasonalHiring, so a click also records the choice and updates the staff.
    seasonal->m_fnOnClick = [&world](uiBox*) { setSeasonalHiring(world, !world.m_bSeasonalHiring); };
    panel.addChild(seasonal);
    return seasonal;
}

void refreshSeasonalBox(uiCheckBox& box, const ent::building& hall)
{
    // A hall without workers greys the box out but leaves the policy flag as it is.
    box.m_bEnabled = !hall.m_aWorkers.isEmpty();
    box.m_sTooltip = box.m_bEnabled ? wstr() : hud::tr("Not enough counselors to enable this policy");
}

void setSeasonalHiring(uiMapView& world, bool on)
{
    world.m_bSeasonalHiring = on;
    world.m_bSeasonalHiringChoice = on;
    // Switching off changes the flags alone; no building is updated here.
    if (!on) return;
    for (ent::base* e : world.m_aBuildings)
        if (auto* b = ent::asBuilding(e)) b->updateSeasonalHiring();
}

} // namespace governmentPanel
