#include "buildings/building_draw.h"
#include "buildings/logistics/vehicle_depot.h"

namespace ent {

// One list for every depot, emptied at each call: no allocation per frame.
void vehicle_depot::drawVehicleLinks(const mat4&)
{
    static chunk_array<vec3> points;
    points.clear();
    slots().linkPoints(points);
    if (points.size() < 2) return;
    if (linksInPairs())
        currentBuildingRenderer().drawGroundLinkPairs(points);
    else
        currentBuildingRenderer().drawGroundLinks(points);
}

} // namespace ent
