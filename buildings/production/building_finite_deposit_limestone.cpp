/*
 * Supplies the limestone deposit's amount, spread and layout; one layout serves its single
 * variant, and its three points go with the count of 3.
 */
#include "buildings/production/building_finite_deposit_limestone.h"

namespace ent {

building_finite_deposit_limestone::building_finite_deposit_limestone()
    : finite_deposit("building_finite_deposit_limestone", AMOUNT, AMOUNT_SPREAD)
{
}

depositLayout building_finite_deposit_limestone::layout() const
{
    return depositLayout{{vec3(-10.0f, 0.0f, -20.0f), vec3(-17.0f, 0.0f, -2.0f), vec3(-10.0f, 0.0f, -32.0f)},
                         3,
                         true,
                         vec3(-30.0f, 0.0f, -20.0f)};
}

} // namespace ent
