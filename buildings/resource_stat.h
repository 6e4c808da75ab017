#pragma once

#include <cstdint>

#include "ent/resource.h"

// One row of the yearly statistics: money, resource, units and a spare
// float. Saved as its 16 raw bytes, so every field starts zeroed.
struct resourceStat {
    float m_flValue = 0.0f;
    ent::resource::type m_eType = ent::resource::NONE;
    float m_flAmount = 0.0f;
    float m_flSpare = 0.0f;
};

static_assert(sizeof(resourceStat) == 16, "statistics rows are saved as 16 raw bytes");
