#include "buildings/logistics/building_cart_shed.h"

#include "app/localisation.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/building_draw.h"
#include "buildings/logistics/cart_deliveries.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/base_cart.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "world/placement/occupied_space.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"
#include <algorithm>
#include <cmath>

namespace ent {

void building_cart_shed::drawVehicleLinks(const mat4&)
{
    static chunk_array<vec3> points;
    points.clear();
    slots().linkPoints(points);
    if (points.size() >= 2) currentBuildingRenderer().drawGroundLinks(points);
}

} // namespace ent
