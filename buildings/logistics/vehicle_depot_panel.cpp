#include <algorithm>

#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/logistics/vehicle_depot.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void delivery_depot::addDeliveryControls(uiBuildingProperties* panel, float& minFullness, const char* fullnessCaption)
{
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
                                 hud::tr(fullnessCaption), false));
    auto* slider = new uiSliderBar(townParts::panelPoint(*panel, 40, 335), hud::scaledSize(340, 20));
    slider->setValue(minFullness);
    slider->m_bShowLabel = true;
    slider->m_bPercentLabel = true;
    slider->m_flLabelScale = 100.0f;
    slider->setOnValueChange(
        [&minFullness](uiBox*, const float& value) { minFullness = std::clamp(value, 0.0f, 1.0f); });
    panel->addChild(slider);
}

} // namespace ent
