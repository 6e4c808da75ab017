#pragma once

#include <cstddef>
#include <cstdint>

#include "core/chunk_array.h"
#include "core/vec.h"

class archive;

// One door leaf. The record is copied byte for byte into the door instance
// buffer, so its layout is fixed; it lives in the world's door array at the
// slot named by m_iIndex.
struct DoorInstance {
    enum state : int32_t { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3, FREE = 4 };

    // Full closing speed, reached after 1.5 time units of closing.
    static constexpr float MAX_CLOSING_SPEED = 2.7925267f;
    static constexpr float OPEN_WAIT = 1.0f;

    vec3 m_vPos;
    float m_flClosedAngle = 0.0f;
    float m_flOpenAngle = 0.0f;
    float m_flAngle = 0.0f;
    float m_flClosingSpeed = 0.0f;
    float m_flOpenSince = 0.0f;
    int32_t m_iIndex = 0;
    int32_t m_iKind = 0;
    int32_t m_iHighlight = 0;
    int32_t m_eState = CLOSED;
    DoorInstance* m_pPartner = nullptr;

    // Opens this leaf and the chain of partners after it.
    void open();
    // One tick of the swing; `now` is the game time, `dt` the tick's step.
    void update(double now, double dt);
    void upload() const;

    // The partner is saved as its slot, -1 for none.
    void save(archive& ar) const;
    // Reads one leaf into the record at `slot` of the door array; the
    // partner's slot comes back for resolving once every leaf is read.
    void load(archive& ar, int slot, int32_t& partnerSlot);
};

// Turns the saved partner slots into pointers into the same array; a slot
// outside the array gives no partner.
void resolveDoorPartners(chunk_array<DoorInstance>& doors, const chunk_array<int32_t>& partnerSlots);

static_assert(sizeof(DoorInstance) == 56, "door leaves are uploaded as 56-byte records");
static_assert(offsetof(DoorInstance, m_pPartner) == 48, "the partner closes the door record");
