#include "buildings/logistics/building_cart_shed.h"

#include <algorithm>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"

namespace ent {

namespace {

vec2 shedPoint(const uiBox& panel, float x, float y)
{
    return vec2(panel.m_vPosition.x + hud::scaled(x), panel.m_vPosition.y + hud::scaled(y));
}

} // namespace

void building_cart_shed::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int i = 0; i < SLOTS; ++i)
        panel->addChild(new uiCartButton(shedPoint(*panel, 55.0f + 64.0f * static_cast<float>(i), 110),
                                         hud::scaledSize(50, 50), this, &m_aVehicleSlots[i]));
    const auto check = [&](float y, const char* caption, bool& flag) {
        auto* box = new uiCheckBox(shedPoint(*panel, 40, y), hud::tr(caption));
        box->setChecked(flag);
        box->setOnClick([&flag](uiBox* clicked) { flag = static_cast<uiCheckBox*>(clicked)->isChecked(); });
        panel->addChild(box);
    };
    check(200, "Supply for construction", m_bSupplyConstruction);
    check(220, "Regular deliveries", m_bRegularDeliveries);
    check(240, "Special deliveries", m_bSpecialDeliveries);
    panel->addChild(
        new uiStatic(shedPoint(*panel, 40, 320), hud::scaledSize(250, 18), hud::tr("Minimum cart fullness:"), false));
    auto* slider = new uiSliderBar(shedPoint(*panel, 40, 335), hud::scaledSize(340, 20));
    slider->setValue(m_flMinCartFullness);
    slider->m_bShowLabel = true;
    slider->m_bPercentLabel = true;
    slider->m_flLabelScale = 100.0f;
    slider->setOnValueChange(
        [this](uiBox*, const float& value) { m_flMinCartFullness = std::clamp(value, 0.0f, 1.0f); });
    panel->addChild(slider);
}

} // namespace ent
