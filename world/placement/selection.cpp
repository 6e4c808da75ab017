/*
 * Decides which entity or tree is picked and brings the rest of the game in line with that choice.
 * A click asks getHoveredBuilding for the entity under the pointer, stores it in m_pSelected and
 * calls onSelectionChanged, which resets what belonged to the old selection and shows the panel
 * for the new one. Code that sets m_pSelected must call onSelectionChanged afterwards, or panels
 * and door highlights stay with the old entity.
 */
#include "world/placement/selection.h"
#include "buildings/building.h"
#include "core/geometry.h"
#include "core/log.h"
#include "ent/door_instance.h"
#include "world/map_view.h"
#include "world/world_seams.h"

namespace {

// The construction department marks itself hidden; nothing picks it.
bool isHiddenBuilding(const ent::base* e) { return e && e->isConstructionDepartment(); }

} // namespace

// Works from m_vIP and m_vMouseNdc as updateMouseRay left them. A footprint under the ground point
// is only the fallback: a model hit by the ray replaces it, and among models the nearest wins.
ent::base* uiMapView::getHoveredBuilding()
{
    ent::base* candidate = nullptr;
    for (const occupiedSpace& space : m_aOccupiedSpace) {
        if (space.m_bPath || isHiddenBuilding(space.m_pOwner)) continue;
        if (pointInConvexPolygon(m_vIP, space.m_aPolygon)) {
            candidate = space.m_pOwner;
            break;
        }
    }
    const vec3 a = unprojectPoint(vec3(m_vMouseNdc.x, m_vMouseNdc.y, 0.0f), m_matViewProj);
    const vec3 b = unprojectPoint(m_vMouseNdc, m_matViewProj);
    float best = 1e9f;
    for (ent::base* e : m_aEnts) {
        const bool pickable = (e->isBuilding() && !isHiddenBuilding(e)) || e->isCitizen() || e->isTransport();
        if (!pickable) continue;
        float distance = 1e9f;
        if (e->intersectsRay(a, b, distance) && distance < best) {
            best = distance;
            candidate = e;
        }
    }
    return candidate;
}

void uiMapView::onSelectionChanged()
{
    frontEndSeam& frontEnd = m_seams.frontEnd();
    m_iSelectedTree = -1;
    // Following belongs to the entity it was asked for.
    m_bFollowSelected = false;
    m_pDragSource = nullptr;
    m_pDropTarget = nullptr;
    m_aDropTargets.clear();
    frontEnd.hideTreePopup();
    // Old highlights go before highlightDoors runs below, otherwise the new building's doors would
    // be cleared again. Only doors that were lit are uploaded.
    for (DoorInstance& door : m_aDoors) {
        if (!door.m_iHighlight) continue;
        door.m_iHighlight = 0;
        door.upload();
    }
    ent::base* e = m_pSelected;
    if (!e) {
        frontEnd.hidePanels();
    } else {
        logLine("picking %s", e->m_sTypeName.c_str());
        if (e->isBuilding()) {
            frontEnd.showBuildingPanel(e);
            static_cast<ent::building*>(e)->highlightDoors();
        } else if (e->isCitizen() || e->isTransport()) {
            frontEnd.showAgentPanel(e);
        }
    }
    frontEnd.selectionChanged();
}

void uiMapView::selectBuilding(ent::base* e)
{
    m_seams.frontEnd().closeBuildBarCategory();
    // A construction department hands the selection to its owner; without an owner it is selected
    // itself.
    if (e && e->isConstructionDepartment()) {
        ent::base* owner = static_cast<ent::building*>(e)->getOwner();
        if (owner) e = owner;
    }
    m_pSelected = e;
    if (e) {
        m_vCameraTargetGoal = e->isBuilding() ? static_cast<ent::building*>(e)->getCenter() : e->m_vPos;
        // The zoom goal is only ever raised: 40 becomes 56, while 80 stays.
        if (m_flZoomGoal < 56.0f) m_flZoomGoal = 56.0f;
    }
    onSelectionChanged();
}

void selectionClick(uiMapView& world)
{
    world.m_pSelected = world.getHoveredBuilding();
    // This also resets m_iSelectedTree and hides the tree popup, so it has to run before the tree
    // search below sets them.
    world.onSelectionChanged();
    if (world.m_pSelected) return;
    const vec3& ip = world.m_vIP;
    if (!(ip.x > -5000.0f && ip.x < 5000.0f && ip.z > -5000.0f && ip.z < 5000.0f)) return;
    for (int i = 0; i < world.m_aTrees.size(); ++i) {
        const TreeInstance* tree = world.m_aTrees[i];
        if (!tree || tree->m_iState == TreeInstance::CUT || tree->m_iState == TreeInstance::SHRUB) continue;
        // The distance ignores height, and the first tree in array order that is close enough ends
        // the search. Offsets of 6 and 7 give about 9.2 and match; 6 and 8 give exactly 10 and do
        // not.
        if (vec2(tree->m_vPos.x - ip.x, tree->m_vPos.z - ip.z).length() < 10.0f) {
            world.m_iSelectedTree = i;
            world.m_seams.frontEnd().showTreePopup(i);
            return;
        }
    }
}
