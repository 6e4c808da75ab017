/*
 * Keeps a drag between buildings in the map view's fields. begin collects the possible targets
 * once, follow picks the one under the pointer from that list, and end empties it all, so a
 * building that changes during the drag is not judged again.
 */
#include "hud/building_drag.h"

#include "app/game_front_end.h"
#include "buildings/building.h"
#include "world/map_view.h"

namespace buildingDrag {

void begin(uiMapView& world, ent::building* source, const char* cursor,
           const std::function<bool(ent::building&)>& accepts)
{
    gameUi::setCursor(cursor);
    world.m_pDragSource = source;
    world.m_pDropTarget = nullptr;
    world.m_aDropTargets.clear();
    for (ent::base* e : world.m_aBuildings) {
        // The kind must be tested before the static_cast below, which checks nothing itself.
        if (!e || e == source || !e->isBuilding()) continue;
        auto* b = static_cast<ent::building*>(e);
        if (b->m_eState == ent::building::ACTIVE && accepts(*b)) world.m_aDropTargets.push(b);
    }
}

void follow(uiMapView& world, const vec2& pointer)
{
    world.m_pDropTarget = nullptr;
    world.updateMouseRay(pointer);
    ent::base* under = world.getHoveredBuilding();
    for (ent::building* b : world.m_aDropTargets)
        if (b == under) world.m_pDropTarget = b;
}

void end(uiMapView& world)
{
    gameUi::setCursor("arrow");
    world.m_pDragSource = nullptr;
    world.m_pDropTarget = nullptr;
    world.m_aDropTargets.clear();
}

} // namespace buildingDrag
