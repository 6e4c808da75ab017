#include "buildings/town/town_parts.h"

#include "app/ui/ui_box.h"
#include "hud/hud_drawing.h"

namespace townParts {

vec2 panelPoint(uiBox& panel, float x, float y)
{
    const vec2 origin = panel.getPosition();
    return vec2(origin.x + hud::scaled(x), origin.y + hud::scaled(y));
}

} // namespace townParts
