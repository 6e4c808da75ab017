#include "buildings/building_draw.h"
#include "buildings/logistics/building_wagon_shed.h"

namespace ent {

// One list for every shed, emptied at each call: no allocation per frame.
void building_wagon_shed::drawVehicleLinks(const mat4&)
{
    static chunk_array<vec3> points;
    points.clear();
    slots().linkPoints(points);
    if (points.size() >= 2) currentBuildingRenderer().drawGroundLinks(points);
}

} // namespace ent
