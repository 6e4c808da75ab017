/*
 * Answers how full a building is and whether it takes a delivery, and keeps its yearly figures.
 * addResource adds deliveries to each matching supply request, canAcceptResource weighs that sum
 * against the request's yearly limit, and onNewYear sets it back to zero. Production is booked for
 * the building and the world alike.
 */
#include "buildings/building.h"

#include <algorithm>

#include "ent/stock.h"
#include "world/economy_stats.h"
#include "world/world_state.h"

namespace ent {

resourceStat* addToYearStats(chunk_array<resourceStat>& thisYear, chunk_array<resourceStat>& lastYear,
                             resource::type type, float amount, float value)
{
    for (resourceStat& stat : thisYear) {
        if (stat.m_eType == type) {
            stat.m_flAmount += amount;
            stat.m_flValue += value;
            return &stat;
        }
    }
    // A type new to this year gets an entry in both lists, with zeros for last year.
    thisYear.push(resourceStat{value, type, amount, 0.0f});
    lastYear.push(resourceStat{0.0f, type, 0.0f, 0.0f});
    return &thisYear.last();
}

float building::storageLoad(bool withReserved, bool withIncoming) const
{
    return stock::total(m_aResources, withReserved, withIncoming, true);
}

bool building::hasContents() { return getTotalResourceAmount(false, false, false) > 0.0f; }

bool building::isStorageFull()
{
    if (m_eState != ACTIVE || m_bNoStorage || isBaseLiving()) return false;
    // Exactly at capacity does not yet count as full; reserved goods do count.
    return storageLoad(true, false) > m_flStorageCapacity;
}

bool building::canAcceptResource(const int& type, const float& amount)
{
    if (m_eState != ACTIVE || m_bEmptying || isStorageFull() || isHayDryer() || isResourceStack()) return false;
    const resource::type t = static_cast<resource::type>(type);
    const float withIncoming = stock::amountOf(m_aResources, t, false, true);
    const float free = stock::amountOf(m_aResources, t, false, false);
    // The difference between the two sums is what is still on its way.
    const float incoming = withIncoming - free;
    for (const supply_request& request : m_aSupplyRequests) {
        if (request.m_eType != t) continue;
        const float limit = request.m_flLimit == 0.0f ? resource::UNLIMITED : request.m_flLimit;
        const float room = std::max(0.0f, limit - request.m_flReceived - incoming);
        // With a limit of 100, 30 received, 15 in stock and 5 incoming, room is 65. A request for
        // 40 then allows 40 - 20 = 20 more, so a load of 20 passes and 21 does not.
        const float allowed = std::min(request.m_flAmount, room) - withIncoming;
        if (allowed >= amount) return true;
    }
    // Without a fitting request, only a source of this type may store more, and the load must
    // leave the total below capacity.
    if (!isSourceOf(t)) return false;
    return m_flStorageCapacity > storageLoad(false, true) + amount;
}

float building::getStockLimit(int type) const
{
    for (const resource& limit : m_aStockLimits)
        if (limit.m_eType == type) return limit.m_flAmount;
    return resource::UNLIMITED;
}

resourceStat* building::recordProduction(const int& type, float amount, float value)
{
    const resource::type t = static_cast<resource::type>(type);
    addToYearStats(gpWorld->m_aProductionStats[0], gpWorld->m_aProductionStats[1], t, amount, value);
    // The caller gets the building's own entry, not the world's.
    return addToYearStats(m_aProduction, m_aLastProduction, t, amount, value);
}

void building::rollProductionStats() { rollYearStats(m_aProduction, m_aLastProduction); }

void building::addResource(const resource::type& type, const float& amount)
{
    base::addResource(type, amount);
    // Water brought to a building being emptied does not stay.
    if (m_bEmptying && type == resource::WATER) {
        // A withdrawal must stand, so only added water is taken out again.
        if (amount <= 0.0f) return;
        base::addResource(type, -amount);
    }
    // Withdrawals do not lower the received sum, so using up stock does not reopen a yearly limit.
    if (amount > 0.0f && m_eState == ACTIVE)
        for (supply_request& request : m_aSupplyRequests)
            if (request.m_eType == type) request.m_flReceived += amount;
}

void building::onNewYear()
{
    for (supply_request& request : m_aSupplyRequests) request.m_flReceived = 0.0f;
}

} // namespace ent
