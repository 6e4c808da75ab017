/*
 * Gives a resource pile its behaviour as a building: set-up, saving, decay, path nodes and
 * outline. On load the owner and source arrive as plain entities, and postLoad turns them into
 * building pointers, so neither is usable before it has run. While the pile is active, update
 * takes winter decay off the first stock entry and starts the fade once the total is no longer
 * above zero.
 */
#include "buildings/building_resource.h"

#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/nav_node.h"
#include "world/world_state.h"

namespace ent {

namespace {

bool isWinterMonth(double timeOfYear)
{
    // One month lasts about 1667 units of year time and twelve make 20000: 18500 * 0.0006 is 11.1,
    // so month 11, and 20500 gives 12.3, which wraps to month 0.
    const int month = static_cast<int>(std::floor(timeOfYear * 0.0006)) % 12;
    return month == 11 || month == 0 || month == 1;
}

} // namespace

void building_resource::init()
{
    building::init();
    m_bNoConstruction = true;
    m_flStorageCapacity = 50000.0f;
}

void building_resource::save(archive& ar)
{
    building::save(ar);
    ar.writeInt(m_flDecayRate);
    ar.writeEntRef(m_pOwner);
    ar.writeEntRef(m_pSource);
}

void building_resource::load(archive& ar)
{
    building::load(ar);
    ar.readInt(m_flDecayRate);
    m_pOwner = nullptr;
    m_pSource = nullptr;
    ar.readEntRef(&m_pLoadedOwner);
    ar.readEntRef(&m_pLoadedSource);
}

void building_resource::postLoad()
{
    building::postLoad();
    auto asBuilding = [this](base* e, const char* what) -> building* {
        if (e && !e->isBuilding())
            logLine("WARNING: %s: its %s is not a building and is dropped", m_sTypeName.c_str(), what);
        return e && e->isBuilding() ? static_cast<building*>(e) : nullptr;
    };
    m_pOwner = asBuilding(m_pLoadedOwner, "owner");
    m_pSource = asBuilding(m_pLoadedSource, "source");
    m_pLoadedOwner = nullptr;
    m_pLoadedSource = nullptr;
}

void building_resource::update()
{
    if (m_eState == ACTIVE) {
        // A total above zero also means the list has an entry, which makes taking element 0 below
        // valid.
        if (getTotalResourceAmount(true, false, false) > 0.0f) {
            resource& first = m_aResources[0];
            // A reserved first entry does not rot while its reservation lasts. The loss is scaled
            // by frame time, so it does not depend on the frame rate.
            if (m_flDecayRate > 0.0f && !first.m_bReserved && isWinterMonth(gpWorld->m_dYearTime))
                first.m_flAmount -= m_flDecayRate * static_cast<float>(gpWorld->getFrameTime());
        } else {
            startFadeOut(5.0f);
        }
    }
    building::update();
}

void building_resource::createNodes()
{
    if (m_pSource) {
        // The island is set before the graph sees the node: the path threads
        // read it from then on.
        m_pEntrance = placeNode(m_vPos, false, false, nullptr, false, gpWorld->m_iMainIsland);
        if (NavNode* field = m_pSource->getEntranceNode())
            postInterconnectRequest(worldNavQueue(), field, m_pEntrance, false);
        return;
    }
    m_pEntrance = addNode(m_vPos, true, false, true, true);
    m_pCartNode = addNode(m_matWorld.transformPoint(vec3(20.0f, 0.0f, 0.0f)), true, false, true, true);
}

bool building_resource::isSourceOf(const resource::type& type)
{
    return !m_aResources.isEmpty() && m_aResources[0].m_eType == type;
}

chunk_array<chunk_array<vec3>> building_resource::getGroundOutlines()
{
    chunk_array<vec3> square;
    // The corners span 30 by 30 around the pile's own origin, and the world matrix places and
    // turns them with it.
    for (const vec3& corner :
         {vec3(-15.0f, 0.0f, -15.0f), vec3(-15.0f, 0.0f, 15.0f), vec3(15.0f, 0.0f, 15.0f), vec3(15.0f, 0.0f, -15.0f)})
        square.push(m_matWorld.transformPoint(corner));
    chunk_array<chunk_array<vec3>> outlines;
    outlines.push(square);
    return outlines;
}

} // namespace ent
