/*
 * Sets up the stone deposit and picks its layout by shape: variant 3 has its own, and any other
 * number gets the shared one.
 */
#include "buildings/production/building_finite_deposit_stone.h"

namespace ent {

building_finite_deposit_stone::building_finite_deposit_stone()
    : finite_deposit("building_finite_deposit_stone", AMOUNT, AMOUNT_SPREAD)
{
    // Agrees with the count of 2 in both layouts below.
    m_iSpotCount = 2;
}

depositLayout building_finite_deposit_stone::stoneLayout(int variant)
{
    // The fourth shape leans the other way.
    if (variant == 3)
        return depositLayout{
            {vec3(-10.0f, 0.0f, 2.0f), vec3(12.0f, 0.0f, -7.0f), vec3()}, 2, true, vec3(-16.0f, 0.0f, 7.0f)};
    return depositLayout{{vec3(12.0f, 0.0f, -6.0f), vec3(2.0f, 0.0f, 7.0f), vec3()}, 2, true, vec3(-16.0f, 0.0f, 7.0f)};
}

} // namespace ent
