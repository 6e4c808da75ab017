#pragma once

#include <cstdint>

#include "ent/resource.h"

// An input a building asks for: the stock level it wants, the most it takes a
// year (0 for no limit) and what it received this year. Saved as four
// 4-byte fields in this order.
struct supply_request {
    ent::resource::type m_eType = ent::resource::NONE;
    float m_flAmount = 0.0f;
    float m_flLimit = 0.0f;
    float m_flReceived = 0.0f;
};

static_assert(sizeof(supply_request) == 16, "supply requests are saved as four 4-byte fields");
