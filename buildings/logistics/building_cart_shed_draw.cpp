/*
 * Draws the ground links of the shed's vehicle slots, refilling one static point list on each
 * call.
 */
#include "buildings/logistics/building_cart_shed.h"

#include "buildings/building_draw.h"

namespace ent {

void building_cart_shed::drawVehicleLinks(const mat4&)
{
    static chunk_array<vec3> points;
    points.clear();
    slots().linkPoints(points);
    if (points.size() >= 2) currentBuildingRenderer().drawGroundLinks(points);
}

} // namespace ent
