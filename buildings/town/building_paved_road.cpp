/*
 * Lays one paved link from m_vPos to m_vEnd inside the road-link callback and hands it to upload
 * last, once its position and alpha are set.
 */
#include "buildings/town/building_paved_road.h"

#include "buildings/town/road_links.h"
#include "buildings/town/town_kit.h"
#include "world/nav/road_wear.h"
#include "world/world_state.h"

namespace ent {

void building_paved_road::createNodes()
{
    if (!gpWorld) return;
    worldState& world = *gpWorld;
    readRoadLinks(world, [&](int) {
        RoadLink* link = roadLinks::takePaved(world);
        if (!link) return;
        townKit::layLink(*link, m_vPos, m_vEnd);
        link->x = m_vPos.x;
        link->z = m_vPos.z;
        link->alpha = 1.0f;
        roadLinks::upload(world, *link);
    });
}

} // namespace ent
