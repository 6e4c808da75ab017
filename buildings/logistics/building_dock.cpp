#include "buildings/logistics/building_dock.h"

#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/logistics/dock_water.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "world/shore_snap.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The boat's end of the pier and where the pier's tall posts stand, in the
// pier part's frame.
const vec3 kDockPierNode{30.0f, 0.0f, 60.0f};
const vec3 kDockBoatNode{-5.0f, 0.0f, 100.0f};
const vec3 kDockTallPost{-75.0f, 0.0f, -71.0f};
constexpr float kDockPostHeight = 280.0f;
// A loaded node stands where it was made, to float precision.
constexpr float kDockNodeMatch = 0.5f;

} // namespace

building_dock::building_dock()
{
    m_bNoConstruction = true;
    m_iMaxWorkers = 2;
    m_bAtWaterLevel = true;
    m_iVacancySex = 1;
    m_bHireWomen = false;
}

void building_dock::init()
{
    building::init();
    if (m_aParts.isEmpty()) addTownPart(*this, pierModel(), nullptr);
    m_bNoConstruction = true;
    m_iMaxWorkers = 2;
    m_bAtWaterLevel = true;
    m_iVacancySex = 1;
}

void building_dock::update()
{
    if (m_eState == PLACING) m_bSnappedToShore = snapBuildingToShore(*this);
    building::update();
}

mat4 building_dock::pierFrame() const { return firstPartFrame(*this); }

void building_dock::createNodes()
{
    const mat4 frame = pierFrame();
    const auto at = [this](const vec3& p) { return addNode(p, true, false, false, true); };
    at(frame.transformPoint(kDockPierNode));
    at(frame.transformPoint(vec3()));
    if (!m_pEntrance) m_pEntrance = at(m_vPos);
    if (!m_pBoatNode) m_pBoatNode = at(frame.transformPoint(kDockBoatNode));
    building::createNodes();
}

void building_dock::onConstructionFinished()
{
    const mat4 frame = pierFrame();
    if (gpWorld) gpWorld->addTallStructure(frame.transformPoint(kDockTallPost) + vec3(0.0f, kDockPostHeight, 0.0f));
    building::onConstructionFinished();
}

bool building_dock::checkPlacement(placementFlags& flags)
{
    flags[placementFlags::NEEDS_WATER] = !m_bSnappedToShore;
    return m_bSnappedToShore;
}

void building_dock::postLoad()
{
    building::postLoad();
    // The record keeps the pier's nodes but not which of them the boats lie
    // at: it is the one at the water end of the pier.
    if (m_pBoatNode) return;
    const vec3 end = pierFrame().transformPoint(kDockBoatNode);
    for (NavNode* node : m_aNodes) {
        const float dx = node ? node->vPos.x - end.x : 0.0f;
        const float dz = node ? node->vPos.z - end.z : 0.0f;
        if (node && dx * dx + dz * dz < kDockNodeMatch * kDockNodeMatch) m_pBoatNode = node;
    }
}

int building_dock::getBoatIslandId() { return dockWaterIsland(boatWaterNode()); }

} // namespace ent
