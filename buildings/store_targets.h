#pragma once

#include <cstdint>
#include <functional>

#include "core/chunk_array.h"
#include "ent/resource.h"

namespace ent {

// One listed good of a town store (warehouse or granary) as its fetching
// sees it: the target and what the store already holds towards it.
struct storeTarget {
    resource::type m_eType = resource::NONE;
    float m_flTarget = 0.0f;
    float m_flHeld = 0.0f;
};

// The rows of a store's list with their held stock; Row is the store's own
// saved row, which names a good and a target.
template <typename Row>
chunk_array<storeTarget> storeTargets(const chunk_array<Row>& rows, const std::function<float(int32_t)>& held)
{
    chunk_array<storeTarget> out;
    for (const Row& row : rows)
        out.push(storeTarget{static_cast<resource::type>(row.m_iResource), row.m_flTarget, held(row.m_iResource)});
    return out;
}

// Whether a delivery of amount still fits under the good's target.
bool fitsUnderTarget(const chunk_array<storeTarget>& rows, int32_t type, float amount);

// What a store's worker walks to fetch: of the rows below their targets whose
// good some supplier offers, the one with the lowest stock, for all it lacks.
// A row short by less than one unit is not worth a trip and is passed over,
// so it never hides a row further down the list. NONE when nothing is due.
resource targetToFetch(const chunk_array<storeTarget>& rows, const std::function<bool(resource::type)>& offered);

// A full cart or wagon load: the lowest stock among the rows that miss at
// least minFullness of a load and have a supplier holding that much, for
// what is missing up to one load.
resource targetForCart(const chunk_array<storeTarget>& rows, float minFullness, bool forWagon,
                       const std::function<bool(resource::type, float)>& offered);

// One load of the type for a cart, or for a wagon with forWagon.
float storeLoadOf(resource::type type, bool forWagon);

} // namespace ent
