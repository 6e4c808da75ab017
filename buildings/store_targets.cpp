/*
 * Decides what a store should bring in by comparing each row's target with its held stock. Both
 * choosers walk the rows once, remember the lowest stock accepted so far, and return the NONE
 * result they started with if no row qualifies. The number tests come before the offered callback,
 * so a row that fails them costs no supplier lookup.
 */
#include "buildings/store_targets.h"

#include <algorithm>

namespace ent {

namespace {

resource nothingDue() { return resource{resource::NONE, 0.0f, false, false}; }

} // namespace

bool fitsUnderTarget(const chunk_array<storeTarget>& rows, int32_t type, float amount)
{
    // With target 100 and 80 held, 20 fits and 21 does not; a type without a row is refused.
    for (const storeTarget& row : rows)
        if (row.m_eType == type && amount <= row.m_flTarget - row.m_flHeld) return true;
    return false;
}

resource targetToFetch(const chunk_array<storeTarget>& rows, const std::function<bool(resource::type)>& offered)
{
    resource result = nothingDue();
    float lowest = resource::UNLIMITED;
    for (const storeTarget& row : rows) {
        // On equal stock the earlier row wins, since a later one must be strictly lower.
        if (row.m_flTarget == 0.0f || row.m_flHeld >= row.m_flTarget || row.m_flHeld >= lowest) continue;
        const float missing = row.m_flTarget - row.m_flHeld;
        if (missing < 1.0f || !offered(row.m_eType)) continue;
        // Lowered only after the offer is confirmed, so a good nobody supplies cannot shut out
        // later rows.
        lowest = row.m_flHeld;
        result = resource{row.m_eType, missing, false, false};
    }
    return result;
}

resource targetForCart(const chunk_array<storeTarget>& rows, float minFullness, bool forWagon,
                       const std::function<bool(resource::type, float)>& offered)
{
    resource result = nothingDue();
    float lowest = resource::UNLIMITED;
    for (const storeTarget& row : rows) {
        const float load = storeLoadOf(row.m_eType, forWagon);
        const float missing = row.m_flTarget - row.m_flHeld;
        if (row.m_flHeld >= row.m_flTarget || missing < load * minFullness || row.m_flHeld >= lowest) continue;
        if (!offered(row.m_eType, load * minFullness)) continue;
        lowest = row.m_flHeld;
        // For a load of 1000, minFullness 0.5, target 1500 and 200 held, 1300 is missing, which
        // passes the 500 threshold, and the result is capped at 1000.
        result = resource{row.m_eType, std::min(missing, load), false, false};
    }
    return result;
}

float storeLoadOf(resource::type type, bool forWagon)
{
    if (!forWagon) return resource::getCartCapacity(type);
    return type == resource::CHICKEN_EGG ? 1000.0f : 3.0f * resource::getCartCapacity(type);
}

} // namespace ent
