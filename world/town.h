#pragma once

#include <cstdint>

#include "core/chunk_array.h"
#include "core/str.h"
#include "world/economy_stats.h"

namespace ent {
class citizen;
}
class uiCheckBox;

// One of the town's four departments, edited on the control panel.
struct department {
    wstr m_sName;
    ent::citizen* m_pHead = nullptr;
    chunk_array<void*> m_aReserved; // kept and copied with the record; nothing reads it yet
    chunk_array<ent::citizen*> m_aStaff;
    bool m_bHiring = false;
    int m_iVacancies = 0;
};

// A town policy, paid for in department points while active.
struct townPolicy {
    str m_sName;
    int m_iPoints = 0;
    float m_flRate = 0.0f; // PAPER taken from the town hall per month while active
    int m_iDepartment = 0;
    bool m_bActive = false;
    uiCheckBox* m_pCheckBox = nullptr;
};

// The town's stock of one resource, listed by display name.
struct resourceTotal {
    int m_iResource = 0;
    float m_flTotal = 0.0f;
};

// A resource id with the GL texture of its icon.
struct resourceIcon {
    int m_iResource = 0;
    int m_iTexture = 0;
};
