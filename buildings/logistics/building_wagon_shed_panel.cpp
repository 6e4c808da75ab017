#include <algorithm>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace ent {

void building_wagon_shed::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int i = 0; i < SLOTS; ++i)
        panel->addChild(new uiWagonButton(townParts::panelPoint(*panel, 40.0f + 64.0f * static_cast<float>(i), 110),
                                          hud::scaledSize(50, 50), this, &m_aVehicleSlots[i]));
    const auto check = [&](float y, const char* caption, bool& flag) {
        auto* box = new uiCheckBox(townParts::panelPoint(*panel, 40, y), hud::tr(caption));
        box->setChecked(flag);
        box->setOnClick([&flag](uiBox* clicked) { flag = static_cast<uiCheckBox*>(clicked)->isChecked(); });
        panel->addChild(box);
    };
    check(200, "Supply for construction", m_bSupplyConstruction);
    check(220, "Regular deliveries", m_bRegularDeliveries);
    check(240, "Special deliveries", m_bSpecialDeliveries);
    panel->addChild(new uiStatic(townParts::panelPoint(*panel, 40, 320), hud::scaledSize(250, 18),
                                 hud::tr("Minimum wagon fullness:"), false));
    auto* slider = new uiSliderBar(townParts::panelPoint(*panel, 40, 335), hud::scaledSize(340, 20));
    slider->setValue(m_flMinWagonFullness);
    slider->m_bShowLabel = true;
    slider->m_bPercentLabel = true;
    slider->m_flLabelScale = 100.0f;
    slider->setOnValueChange(
        [this](uiBox*, const float& value) { m_flMinWagonFullness = std::clamp(value, 0.0f, 1.0f); });
    panel->addChild(slider);
}

wstr building_wagon_shed::reserveText(bool water) const
{
    return hud::tr(water ? "Water reserves: " : "Food reserves: ") + formatAge(reserveYears(water), false, true);
}

void building_wagon_shed::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const vec2 food = townParts::panelPoint(*panel, 40, 490);
    const vec2 water = townParts::panelPoint(*panel, 40, 505);
    hud::text(reserveText(false), food.x, food.y, hud::kBlack);
    hud::text(reserveText(true), water.x, water.y, hud::kBlack);
}

} // namespace ent
