/*
 * Places widgets in unscaled panel units and ties them to the caller's data: a slider reports
 * whole numbers through a callback, a check box writes straight into a flag. Each widget is added
 * to the panel as a child and also returned for further setup.
 */
#include "buildings/town/town_parts.h"

#include <cmath>

#include "app/ui/ui_box.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "hud/hud_drawing.h"

namespace townParts {

vec2 panelPoint(uiBox& panel, float x, float y)
{
    const vec2 origin = panel.getPosition();
    return vec2(origin.x + hud::scaled(x), origin.y + hud::scaled(y));
}

uiSliderBar* addCountSlider(uiBox& panel, float y, float scale, int value, std::function<void(int)> onChange)
{
    auto* slider = new uiSliderBar(panelPoint(panel, 40, y), hud::scaledSize(340, 20));
    slider->m_bShowLabel = true;
    slider->m_flLabelScale = scale;
    // The slider holds a fraction of the scale: 5 of 20 is stored as 0.25 and read back as 5. A
    // scale of zero would divide by zero, so it starts at 0.
    slider->setValue(scale > 0.0f ? static_cast<float>(value) / scale : 0.0f);
    slider->setOnValueChange([scale, onChange = std::move(onChange)](uiBox*, const float& v) {
        // Rounding matters because a fraction may come back as 4.9999, which a plain cast would
        // cut to 4.
        onChange(static_cast<int>(std::lround(scale * v)));
    });
    panel.addChild(slider);
    return slider;
}

uiCheckBox* addFlagBox(uiBox& panel, float y, const char* caption, bool& flag)
{
    auto* box = new uiCheckBox(panelPoint(panel, 40, y), hud::tr(caption));
    box->setChecked(flag);
    box->setOnClick([&flag](uiBox* clicked) { flag = static_cast<uiCheckBox*>(clicked)->isChecked(); });
    panel.addChild(box);
    return box;
}

} // namespace townParts
