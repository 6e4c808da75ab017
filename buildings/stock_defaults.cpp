/*
 * Copies tables of type and amount pairs into a building's request and limit lists. The
 * initializer_list forms only wrap their elements in a span and forward, so every rule sits in the
 * span forms.
 */
#include "buildings/stock_defaults.h"

#include "buildings/building.h"

namespace ent {

void requestByDefault(building& b, std::span<const stockDefault> defaults)
{
    if (!b.m_aSupplyRequests.isEmpty()) return;
    for (const stockDefault& d : defaults) b.m_aSupplyRequests.push(supply_request{d.type, d.amount, 0.0f, 0.0f});
}

void requestByDefault(building& b, std::initializer_list<stockDefault> defaults)
{
    requestByDefault(b, std::span<const stockDefault>(defaults.begin(), defaults.size()));
}

bool limitByDefault(building& b, std::span<const stockDefault> defaults)
{
    // Cleared first because this runs on every set-up; otherwise the defaults would pile up.
    b.m_aDefaultStockLimits.clear();
    for (const stockDefault& d : defaults) b.m_aDefaultStockLimits.push(resource{d.type, d.amount, false, false});
    // Ranges are tested apart from the limits, so existing limits without ranges still gain them
    // before the false return.
    if (b.m_aStockLimitRanges.isEmpty()) b.m_aStockLimitRanges = b.m_aDefaultStockLimits;
    if (!b.m_aStockLimits.isEmpty()) return false;
    b.m_aStockLimits = b.m_aDefaultStockLimits;
    return true;
}

bool limitByDefault(building& b, std::initializer_list<stockDefault> defaults)
{
    return limitByDefault(b, std::span<const stockDefault>(defaults.begin(), defaults.size()));
}

} // namespace ent
