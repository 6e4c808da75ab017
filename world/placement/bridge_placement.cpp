/*
 * Places a bridge with two releases of the pointer, one for each end. m_iBridgeStage carries the
 * state: at 0 both ends follow the pointer, at 1 only the far end does, and -1 is set once the
 * bridge is placed. startBridge must run first; followBridge then updates the ghost and stores
 * whether the spot is valid, and releaseBridge acts on that stored answer.
 */
#include "world/placement/bridge_placement.h"

#include <cstdio>

#include "buildings/building.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "render/ground_strips.h"
#include "world/map_view.h"
#include "world/placement/ghost.h"
#include "world/placement/world_input.h"
#include "world/world_seams.h"

namespace {

ent::building* bridgeGhost(uiMapView& world)
{
    ent::base* g = world.m_pHover;
    return g && g->isBuilding() ? static_cast<ent::building*>(g) : nullptr;
}

void setSecondEnd(ent::base* bridge, const vec3& p) { seams::kinds().setChainEnd(bridge, p); }

// The bridge's ground: its outlines are the ghost's, so trees under them go.
void outlineBridge(uiMapView& world, ent::building& bridge) { world.rebuildGroundStrips(&bridge); }

void placeBridge(uiMapView& world, ent::building& bridge)
{
    char sound[64];
    std::snprintf(sound, sizeof sound, "sounds/new_building_%i.wav", soundRandom() % 3 + 1);
    seams::audio().playSound(sound);
    world.flattenBuildingSite(&bridge);
    world.m_iBridgeStage = -1;
    world.clearTreesInFootprint(&bridge);
    bridge.startConstruction();
    seams::frontEnd().addToBuildQueue(&bridge);
    // Only the pointer is dropped: the bridge itself was put among the world's new entities by
    // startBridge and lives on as a building under construction.
    world.m_pHover = nullptr;
    clearGhostSpace(world);
}

} // namespace

void startBridge(uiMapView& world)
{
    ent::base* bridge = world.m_pHover;
    if (!bridge) return;
    world.m_iBridgeStage = 0;
    world.m_vStartPoint = world.m_vEndPoint = world.m_vIP;
    bridge->init();
    setSecondEnd(bridge, world.m_vEndPoint);
    bridge->update();
    world.m_aNewEnts.push(bridge);
    bridge->setTypeName();
}

void followBridge(uiMapView& world)
{
    ent::building* bridge = bridgeGhost(world);
    if (!bridge) return;
    const vec3 point = world.m_vIP;
    world.m_vEndPoint = point;
    setSecondEnd(bridge, point);
    // Before the first end is fixed, the whole bridge moves with the pointer and both ends share
    // one point; the blocked test further down applies only to a stretched bridge.
    if (world.m_iBridgeStage == 0) {
        world.m_vStartPoint = point;
        bridge->m_vPos = point;
        bridge->m_matWorld.setTranslation(point);
        bridge->update();
        outlineBridge(world, *bridge);
        world.m_bPlacementValid = bridge->checkPlacement(world.m_problems);
        return;
    }
    bridge->update();
    outlineBridge(world, *bridge);
    if (world.isGhostBlocked()) {
        world.m_problems[placementFlags::OCCUPIED] = true;
        world.m_bShowOccupiedSpace = true;
    } else {
        world.m_bShowOccupiedSpace = false;
    }
    world.m_bPlacementValid = bridge->checkPlacement(world.m_problems);
}

bool releaseBridge(uiMapView& world)
{
    ent::building* bridge = bridgeGhost(world);
    if (!bridge) return false;
    // An invalid spot still returns true and leaves the stage alone, so the player can move on and
    // try again; false means there was no bridge to place.
    if (!world.m_bPlacementValid) return true;
    if (world.m_iBridgeStage == 0) {
        seams::audio().playSound("sounds/new_point.wav");
        world.m_iBridgeStage = 1;
    } else {
        placeBridge(world, *bridge);
    }
    return true;
}

bool stepBackBridge(uiMapView& world)
{
    if (world.m_iBridgeStage != 1) return false;
    world.m_iBridgeStage = 0;
    refreshAtPointer(world);
    return true;
}
