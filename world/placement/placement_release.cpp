#include "buildings/building.h"
#include "ent/resource.h"
#include "world/map_view.h"
#include "world/placement/ghost.h"
#include "world/placement/hover_type.h"
#include "world/placement/placement_services.h"
#include "world/placement/world_input.h"

bool releaseWithTool(uiMapView& world) {
    if (world.m_iHoverStage == 1 && world.m_bPlacementValid && world.m_pHover) return releaseGhost(world);
    return false;
}

void stepBackPlacement(uiMapView& world) { world.cancelPlacement(); }

void uiMapView::cycleFieldAnchor(const int&) {}

void customizeGhost(uiMapView& world, int group) {
    if (!world.m_pHover || !world.m_pHover->isShop()) return;
    const auto& setter = placementHooks().applyVariant;
    if (group == 1) {
        giShopModel = (giShopModel + 1) % 3;
    } else {
        giShopOverlay = (giShopOverlay + 1) % 5;
    }
    (void)setter;
}

void pickDestination(uiMapView& world) {
    if (!world.m_pDestinationSource) return;
    abandonDestination(world);
}

void abandonDestination(uiMapView& world) {
    if (world.m_bMoveReserved && world.m_pDestinationSource)
        world.m_pDestinationSource->cancelReservation(static_cast<ent::resource::type>(world.m_iMoveResource),
                                                      world.m_flMoveAmount);
    world.m_bMoveReserved = false;
    world.m_pDestinationSource = nullptr;
    world.m_iMoveResource = 0;
    world.m_flMoveAmount = 0.0f;
    world.m_bMoveByWagon = false;
    world.m_sPrompt = wstr();
}
