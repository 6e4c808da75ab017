#include "buildings/logistics/building_cart_parking.h"

#include "buildings/building_draw.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "ent/cart.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "world/world_state.h"

namespace ent {

void building_cart_parking::drawVehicleLinks(const mat4&)
{
    static chunk_array<vec3> points;
    points.clear();
    slots().linkPoints(points);
    // Each slot's own line to its cart, not a fan from the first slot.
    if (points.size() >= 2) currentBuildingRenderer().drawGroundLinkPairs(points);
}

} // namespace ent
