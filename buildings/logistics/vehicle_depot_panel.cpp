/*
 * Puts the switches for the three kinds of trip and a fullness slider on a shed's panel; the
 * slider writes straight into the caller's number.
 */
#include <algorithm>

#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/logistics/vehicle_depot.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void delivery_depot::addDeliveryControls(uiBuildingProperties* panel, float& minFullness, const char* fullnessCaption)
{
    townParts::addFlagBox(*panel, 200, "Supply for construction", m_bSupplyConstruction);
    townParts::addFlagBox(*panel, 220, "Regular deliveries", m_bRegularDeliveries);
    townParts::addFlagBox(*panel, 240, "Special deliveries", m_bSpecialDeliveries);
    panel->addChild(new uiStatic(townParts::panelPoint(*panel, 40, 320), hud::scaledSize(250, 18),
                                 hud::tr(fullnessCaption), false));
    auto* slider = new uiSliderBar(townParts::panelPoint(*panel, 40, 335), hud::scaledSize(340, 20));
    slider->setValue(minFullness);
    slider->m_bShowLabel = true;
    slider->m_bPercentLabel = true;
    slider->m_flLabelScale = 100.0f;
    // The handler keeps a reference to minFullness, so that number must outlive the slider. Values
    // are held to 0..1 on the way in: 1.2 is stored as 1, while the starting value set above is
    // passed on unclamped.
    slider->setOnValueChange(
        [&minFullness](uiBox*, const float& value) { minFullness = std::clamp(value, 0.0f, 1.0f); });
    panel->addChild(slider);
}

} // namespace ent
