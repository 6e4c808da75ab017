/*
 * Swings door leaves open and shut and copies each moved leaf into the GPU's instance buffer. open
 * starts a leaf and its partner; update then takes each one from OPENING through OPEN and CLOSING
 * to CLOSED, uploading after every change of angle. Both leave a leaf in the FREE state alone.
 * After a load the partners are only slot numbers until resolveDoorPartners turns them into
 * pointers.
 */
#include "ent/door_instance.h"

#include "core/archive.h"
#include "core/log.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace {

constexpr float kPi = 3.1415927f;

// The sign lets one set of formulas serve both ways of opening: closed 0 and open 1.5 give 1,
// closed 0 and open -1.5 give -1.
float swingDirection(const DoorInstance& door) { return door.m_flOpenAngle > door.m_flClosedAngle ? 1.0f : -1.0f; }

} // namespace

// For leaves A and B that name each other, A starts to open, B's link back is cut, and B then
// opens and ends the loop. A leaf that is already open returns to OPENING, so its next update
// restarts the wait.
void DoorInstance::open()
{
    DoorInstance* leaf = this;
    while (leaf && leaf->m_eState != FREE) {
        DoorInstance* partner = leaf->m_pPartner;
        if (partner == leaf) {
            leaf->m_pPartner = nullptr;
            partner = nullptr;
        }
        if (partner && partner->m_pPartner) {
            // The chain ends at the partner, so a pair pointing at each
            // other opens both and never loops.
            partner->m_pPartner = nullptr;
            partner = leaf->m_pPartner;
        }
        leaf->m_eState = OPENING;
        leaf = partner;
    }
}

void DoorInstance::update(double now, double dt)
{
    const float dir = swingDirection(*this);
    switch (m_eState) {
    case OPENING:
        m_flAngle = static_cast<float>(m_flAngle + static_cast<double>(kPi) * dt * dir);
        // A tick can overshoot, so the angle is set to the exact end. With dt 0.1 each tick adds
        // about 0.314, and a swing of 1.5 ends on the fifth.
        if ((dir > 0 && m_flAngle >= m_flOpenAngle) || (dir < 0 && m_flAngle <= m_flOpenAngle)) {
            m_flAngle = m_flOpenAngle;
            m_eState = OPEN;
            m_flOpenSince = static_cast<float>(now);
        }
        upload();
        break;
    case OPEN:
        if (now >= static_cast<double>(m_flOpenSince) + OPEN_WAIT) {
            m_eState = CLOSING;
            m_flClosingSpeed = 0.0f;
        }
        break;
    case CLOSING:
        if (m_flClosingSpeed < MAX_CLOSING_SPEED) {
            // The speed grows evenly: with dt 0.15 each tick adds a tenth of the maximum.
            m_flClosingSpeed = static_cast<float>(m_flClosingSpeed + MAX_CLOSING_SPEED * dt / 1.5);
            if (m_flClosingSpeed > MAX_CLOSING_SPEED) m_flClosingSpeed = MAX_CLOSING_SPEED;
        }
        m_flAngle = static_cast<float>(m_flAngle - static_cast<double>(m_flClosingSpeed) * dt * dir);
        if ((dir > 0 && m_flAngle <= m_flClosedAngle) || (dir < 0 && m_flAngle >= m_flClosedAngle)) {
            m_flAngle = m_flClosedAngle;
            m_eState = CLOSED;
        }
        upload();
        break;
    default: break;
    }
}

// The bytes come from the world's array, so the buffer always mirrors it.
void DoorInstance::upload() const
{
    if (!gpWorld || m_iIndex < 0 || m_iIndex >= gpWorld->m_aDoors.size()) return;
    // The index gives the byte offset: slot 3 starts at 3 * 56 = 168.
    gpWorld->m_seams.gpu().bufferSubData(gpWorld->m_iDoorInstanceVBO,
                                         static_cast<size_t>(m_iIndex) * sizeof(DoorInstance), sizeof(DoorInstance),
                                         gpWorld->m_aDoors.at(m_iIndex));
}

void DoorInstance::save(archive& ar) const
{
    ar.writeVec3(m_vPos);
    ar.writeInt(m_flClosedAngle);
    ar.writeInt(m_flOpenAngle);
    ar.writeInt(m_flAngle);
    ar.writeInt(m_flClosingSpeed);
    ar.writeInt(m_flOpenSince);
    ar.writeInt(m_iIndex);
    ar.writeInt(m_iKind);
    ar.writeInt(m_eState);
    ar.writeInt(m_pPartner ? m_pPartner->m_iIndex : int32_t(-1));
}

void DoorInstance::load(archive& ar, int slot, int32_t& partnerSlot)
{
    // Reading into a fresh leaf keeps this record unchanged when the state is refused, and leaves
    // unsaved fields such as m_iHighlight at their defaults.
    DoorInstance leaf;
    ar.readVec3(leaf.m_vPos);
    ar.readInt(leaf.m_flClosedAngle);
    ar.readInt(leaf.m_flOpenAngle);
    ar.readInt(leaf.m_flAngle);
    ar.readInt(leaf.m_flClosingSpeed);
    ar.readInt(leaf.m_flOpenSince);
    ar.readInt(leaf.m_iIndex);
    ar.readInt(leaf.m_iKind);
    ar.readInt(leaf.m_eState);
    ar.readInt(partnerSlot);
    if (leaf.m_eState < CLOSED || leaf.m_eState > FREE) {
        logLine("ERROR: door %d has unknown state %d", slot, leaf.m_eState);
        throw 0;
    }
    // Uploads address the buffer by the index, so it must be the slot.
    if (leaf.m_iIndex != slot) {
        logLine("WARNING: door in slot %d claimed index %d; repaired", slot, leaf.m_iIndex);
        leaf.m_iIndex = slot;
    }
    *this = leaf;
}

void resolveDoorPartners(chunk_array<DoorInstance>& doors, const chunk_array<int32_t>& partnerSlots)
{
    for (int i = 0; i < doors.size() && i < partnerSlots.size(); ++i) {
        const int32_t p = partnerSlots[i];
        doors[i].m_pPartner = (p >= 0 && p < doors.size()) ? doors.at(p) : nullptr;
    }
}
