/*
 * Sets door leaves into a building's door places and lays the path nodes that lead through them.
 * createDoors turns the model's door places into world positions and angles, and createDoorNodes
 * then works from the leaves themselves, so it has to run after them. Both fill slots of the
 * building that startDemolish empties again.
 */
#include "buildings/building_doors.h"

#include <cmath>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/building_geometry.h"
#include "ent/building_part.h"
#include "ent/door_instance.h"
#include "ent/nav_node.h"
#include "world/door_instances.h"
#include "world/world_state.h"

namespace {

mat4 mirrorZ()
{
    mat4 m;
    m[10] = -1.0f;
    return m;
}

struct doorPlacement {
    vec3 position;
    float angle;
    bool otherWay;
};

// A mirrored building arrives with 180 already added to baseAngle. At building angle 90 and
// heading 30 the leaf gets -120, or -300 when mirrored. Mirroring also reverses the opening side,
// hence the comparison of the two flags.
doorPlacement placeDoor(const ent::building& b, const modelDoor& d, const mat4& turn, float baseAngle, float lift)
{
    return {turn.transformPoint(d.m_vPosition) + b.m_vPos + vec3(0.0f, lift, 0.0f), -baseAngle - d.m_flHeading,
            d.m_bFlip != b.m_bMirrored};
}

void highlight(DoorInstance* leaf)
{
    if (!leaf) return;
    leaf->m_iHighlight = 1;
    leaf->upload();
}

} // namespace

namespace ent {

void building::createDoors()
{
    // An existing first leaf ends the call, so repeated calls add no duplicates.
    if (m_pDoor || m_aParts.isEmpty() || !m_aParts[0]) return;
    const model* m = partModel(*m_aParts[0]);
    if (!m || m->m_aDoors.isEmpty()) return;
    mat4 turn;
    turn.setRotation(0.0f, m_flAngle, 0.0f);
    float baseAngle = m_flAngle;
    if (m_bMirrored) {
        turn = turn * mirrorZ();
        baseAngle += 180.0f;
    }
    const float lift = m_aParts[0]->m_aInstances.isEmpty() ? 0.0f : m_aParts[0]->m_aInstances[0];

    const modelDoor& first = m->m_aDoors[0];
    const doorPlacement d = placeDoor(*this, first, turn, baseAngle, lift);
    m_pDoor = addDoorInstance(d.position, d.angle, d.otherWay, m_iDoorKind);
    if (m_pDoor && first.m_bDouble) {
        mat4 own;
        own.setRotation(0.0f, first.m_flHeading, 0.0f);
        // The offset runs through turn as well, so on a mirrored building the second leaf lands on
        // the mirrored side.
        const vec3 beside = m_pDoor->m_vPos + (turn * own).transformPoint(vec3(0.0f, 0.0f, DOUBLE_DOOR_SPACING));
        m_pDoor->m_pPartner =
            addDoorInstance(beside, 180.0f - (baseAngle + first.m_flHeading), !d.otherWay, m_iDoorKind);
        // The partner was attached after the leaf was added, so the leaf is uploaded again.
        m_pDoor->upload();
    }
    if (m->m_aDoors.size() >= 2) {
        const doorPlacement e = placeDoor(*this, m->m_aDoors[1], turn, baseAngle, lift);
        m_pSecondDoor = addDoorInstance(e.position, e.angle, e.otherWay, m_iDoorKind);
    }
    if (gpWorld->isSelected(this)) highlightDoors();
}

void building::highlightDoors()
{
    for (DoorInstance* leaf : {m_pDoor, m_pSecondDoor}) {
        if (!leaf) continue;
        highlight(leaf);
        highlight(leaf->m_pPartner);
    }
}

void building::createDoorNodes(const bool&)
{
    struct doorSlots {
        DoorInstance* door;
        NavNode** inside;
        NavNode** outside;
        NavNode* target;
        float depth;
    };
    // Only the first door can have a partner, and its nodes then sit 8 along the depth instead of
    // 4.
    const doorSlots doors[] = {
        {m_pDoor, &m_pDoorInside, &m_pDoorOutside, m_pEntrance, m_pDoor && m_pDoor->m_pPartner ? 8.0f : 4.0f},
        {m_pSecondDoor, &m_pSecondDoorInside, &m_pSecondDoorOutside, m_pSecondEntrance, 4.0f},
    };
    for (const doorSlots& slot : doors) {
        DoorInstance* door = slot.door;
        if (!door) continue;
        // The inner node goes to the side given by the sign of the opening swing. With phi 0 and a
        // positive swing, a single door has its inner node at x + 10, z + 4 and its outer one at x
        // - 10, z + 4.
        const float side = door->m_flOpenAngle - door->m_flAngle >= 0.0f ? 10.0f : -10.0f;
        const float phi = door->m_flAngle;
        const vec3 across(std::cos(phi), 0.0f, std::sin(phi));
        const vec3 depth(-std::sin(phi), 0.0f, std::cos(phi));
        NavNode* inner = placeNode(door->m_vPos + across * side + depth * slot.depth, false, true, door);
        if (slot.target) postInterconnectRequest(worldNavQueue(), inner, slot.target, false);
        NavNode* outer = placeNode(door->m_vPos - across * side + depth * slot.depth, true, false, door);
        postInterconnectRequest(worldNavQueue(), outer, inner, false);
        *slot.inside = inner;
        *slot.outside = outer;
    }
}

} // namespace ent
