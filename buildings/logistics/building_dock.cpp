#include "buildings/logistics/building_dock.h"

#include "buildings/building_placement.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"
#include "world/placement/shore_snap.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The boat's end of the pier and where the pier's tall posts stand, in the
// pier part's frame.
const vec3 kDockPierNode{30.0f, 0.0f, 60.0f};
const vec3 kDockBoatNode{-5.0f, 0.0f, 100.0f};
const vec3 kDockTallPost{-75.0f, 0.0f, -71.0f};
constexpr float kDockPostHeight = 280.0f;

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

void building_dock::createNodes()
{
    const mat4 frame = m_aParts.isEmpty() ? m_matWorld : m_aParts[0]->m_matWorld;
    const auto at = [this](const vec3& p) { return addNode(p, true, false, false, true); };
    at(frame.transformPoint(kDockPierNode));
    at(frame.transformPoint(vec3()));
    if (!m_pEntrance) m_pEntrance = at(m_vPos);
    if (!m_pBoatNode) m_pBoatNode = at(frame.transformPoint(kDockBoatNode));
    building::createNodes();
}

void building_dock::onConstructionFinished()
{
    const mat4 frame = m_aParts.isEmpty() ? m_matWorld : m_aParts[0]->m_matWorld;
    if (gpWorld) gpWorld->addTallStructure(frame.transformPoint(kDockTallPost) + vec3(0.0f, kDockPostHeight, 0.0f));
    building::onConstructionFinished();
}

bool building_dock::checkPlacement(placementFlags& flags)
{
    flags[placementFlags::NEEDS_WATER] = !m_bSnappedToShore;
    return m_bSnappedToShore;
}

} // namespace ent
