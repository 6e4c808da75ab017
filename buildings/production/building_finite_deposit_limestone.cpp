#include "buildings/production/building_finite_deposit_limestone.h"

#include <cstdio>

namespace ent {

building_finite_deposit_limestone::building_finite_deposit_limestone() { m_bCanEmpty = false; }

str building_finite_deposit_limestone::modelName(int variant) const
{
    char name[64];
    std::snprintf(name, sizeof name, "building_finite_deposit_limestone0%i.tst", variant + 1);
    return str(name);
}

depositLayout building_finite_deposit_limestone::layout() const
{
    return depositLayout{{vec3(-10.0f, 0.0f, -20.0f), vec3(-17.0f, 0.0f, -2.0f), vec3(-10.0f, 0.0f, -32.0f)},
                         3,
                         true,
                         vec3(-30.0f, 0.0f, -20.0f)};
}

} // namespace ent
