#include "buildings/logistics/building_cart_parking.h"

#include "buildings/building_draw.h"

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
