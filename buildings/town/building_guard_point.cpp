/*
 * Handles a patrol marker: its model, its links to a guardhouse and a partner point, and the task
 * that sends a guard to the partner. startSecondPoint links the new point to this one. Once
 * addGuardPoint in the guardhouse has linked back, each of the two points sends its guards to the
 * other.
 */
#include "buildings/town/building_guard_point.h"

#include "buildings/town/building_guardhouse.h"
#include "buildings/town/town_parts.h"
#include "ent/task.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace ent {

void building_guard_point::init()
{
    townParts::deleteParts(*this);
    townParts::addPart(*this, townParts::modelIndex("grave01.tst"), -1);
    m_bNoConstruction = true;
    m_iMaxLaborers = 0;
    m_bNoStorage = true;
}

void building_guard_point::createNodes() { m_pEntrance = addNode(m_vPos, true, false, false, true); }

base* building_guard_point::getOwner() { return m_pGuardhouse; }

// The links are plain pointers, so a freed building must be cleared from them here.
void building_guard_point::forgetFreed(base* freed)
{
    if (freed == m_pGuardhouse) m_pGuardhouse = nullptr;
    if (freed == m_pLinkedPoint) m_pLinkedPoint = nullptr;
}

std::shared_ptr<ai::task> building_guard_point::getNextTask(citizen* worker)
{
    // Without a partner that has its entrance node, the base class picks the task.
    if (m_eState != ACTIVE || !m_pLinkedPoint || !m_pLinkedPoint->m_pEntrance) return building::getNextTask(worker);
    auto patrol = std::make_shared<ai::task>();
    patrol->m_bWorkLoop = false;
    patrol->addAction(m_pLinkedPoint->m_pEntrance, 0.5f, m_pLinkedPoint, ai::action::WORK_LOOP, false, -1, nullptr,
                      0.0f);
    return patrol;
}

bool building_guard_point::isMarkerShown() const
{
    if (m_eState == PLACING) return true;
    const placementState* shown = worldPlacement();
    const base* selected = shown ? shown->m_pSelected : nullptr;
    if (!selected) return false;
    return selected == this || selected == m_pGuardhouse || (m_bIsSecondPoint && selected == m_pLinkedPoint);
}

void building_guard_point::startSecondPoint()
{
    if (!gpWorld) return;
    gpWorld->m_seams.frontEnd().startHoverBuilding(str("building_guard_point"));
    // The cast gives null when the hovered building is no guard point, and then nothing is linked.
    if (auto* ghost = dynamic_cast<building_guard_point*>(gpWorld->m_pHover)) {
        ghost->m_pGuardhouse = m_pGuardhouse;
        ghost->m_pLinkedPoint = this;
        ghost->m_bIsSecondPoint = true;
    }
}

} // namespace ent
