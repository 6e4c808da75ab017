/*
 * Runs a shore jetty from placement to demolition. While it is being placed, update snaps it to
 * the shore and keeps the result in m_bOnWater, which checkPlacement needs to accept the spot.
 * createNodes builds the route from the land entrance over a middle step to m_pWaterNode, the node
 * handed out for Water, and finishing construction adds the unlimited stock. Starting demolition
 * clears the stock and cancels the platform's tasks.
 */
#include "buildings/town/building_platform.h"
#include "buildings/building_geometry.h"

#include "assets/nav_posting.h"
#include "buildings/building_placement.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "ent/nav_node.h"
#include "world/construction_management.h"
#include "world/shore_snap.h"
#include "world/world_state.h"

namespace ent {

building_platform::building_platform()
{
    // Both stacks lie at x = -30, on the landward side that checkPlacement measures for height.
    m_vWoodStack = vec3(-30.0f, 0.0f, 0.0f);
    m_vNailStack = vec3(-30.0f, 0.0f, 10.0f);
}

void building_platform::init()
{
    building::init();
    if (m_aParts.isEmpty()) addTownPart(*this, "building_platform.tst", "building_platform.build");
    // Its deck lies on the water surface; it keeps no stock of its own to
    // empty and needs nobody.
    m_bCanEmpty = false;
    m_bFlatParts = true;
    m_iMaxWorkers = 0;
    m_bShowHiring = false;
    m_iMaxLaborers = 0;
    m_bNoStorage = true;
}

void building_platform::save(archive& ar)
{
    building::save(ar);
    // The node goes out as its save index, with -1 for none, directly after the base data; load
    // must read it back in that same place.
    ar.writeInt(m_pWaterNode ? static_cast<int32_t>(m_pWaterNode->iSaveIndex) : int32_t(-1));
}

void building_platform::load(archive& ar)
{
    building::load(ar);
    ar.readNodeRef(&m_pWaterNode);
}

void building_platform::update()
{
    if (m_eState == PLACING && gpWorld) {
        m_bOnWater = snapBuildingToShore(*this);
    }
    building::update();
}

void building_platform::createNodes()
{
    m_pEntrance = addNode(m_matWorld.transformPoint(vec3(-15.0f, 0.0f, 0.0f)), true, false, true, true);
    // The end of the jetty and the step before it stand over water: they are
    // linked by hand so that nothing else on the shore joins them.
    m_pWaterNode = placeNode(m_matWorld.transformPoint(vec3(32.0f, 0.0f, -12.0f)), false, true, nullptr);
    NavNode* step = placeNode(m_matWorld.transformPoint(vec3(30.0f, 0.0f, 0.0f)), false, true, nullptr);
    const navRequestQueue queue = worldNavQueue();
    postInterconnectRequest(queue, step, m_pWaterNode, false);
    if (m_pEntrance) postInterconnectRequest(queue, step, m_pEntrance, false);
    building::createNodes();
}

NavNode* building_platform::getResourceNode(const int& type)
{
    if (type == resource::WATER && m_pWaterNode) return m_pWaterNode;
    return building::getResourceNode(type);
}

void building_platform::onConstructionFinished()
{
    addResource(resource::WATER, resource::UNLIMITED);
    building::onConstructionFinished();
}

bool building_platform::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    flags[placementFlags::ON_WATER] = false;
    if (!m_bOnWater) flags[placementFlags::NEEDS_WATER] = true;
    const vec3 landward = m_matWorld.transformPoint(vec3(-30.0f, 0.0f, 0.0f));
    const bool tooHigh = gpWorld && gpWorld->getTerrainHeight(landward, false) > MAX_LANDWARD_HEIGHT;
    if (tooHigh) flags[placementFlags::UNEVEN] = true;
    return m_bOnWater && !tooHigh && !flags[placementFlags::OCCUPIED] && !flags[placementFlags::INACCESSIBLE];
}

void building_platform::startDemolish()
{
    building::startDemolish();
    clearResources(false);
    cancelPlatformTasks(this);
}

chunk_array<chunk_array<vec3>> building_platform::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-20.0f, 0.0f, 10.0f), vec3(0.0f, 0.0f, 10.0f), vec3(0.0f, 0.0f, -10.0f),
                                   vec3(-20.0f, 0.0f, -10.0f)});
}

} // namespace ent
