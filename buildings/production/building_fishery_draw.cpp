#include "buildings/production/building_fishery.h"

#include "buildings/building_draw.h"

namespace ent {

void building_fishery::drawVehicleLinks(const mat4&)
{
    static chunk_array<vec3> points;
    points.clear();
    slots().linkPoints(points);
    // Each boat's own line to its place at the pier.
    if (points.size() >= 2) currentBuildingRenderer().drawGroundLinkPairs(points);
}

} // namespace ent
