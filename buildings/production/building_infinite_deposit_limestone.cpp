/*
 * Gives the limestone deposit its fixed layout points and clears m_bCanEmpty, as its stock is
 * filled without limit.
 */
#include "buildings/production/building_infinite_deposit_limestone.h"

namespace ent {

building_infinite_deposit_limestone::building_infinite_deposit_limestone() { m_bCanEmpty = false; }

depositLayout building_infinite_deposit_limestone::layout() const
{
    return depositLayout{
        {vec3(-18.0f, 0.0f, 2.0f), vec3(-20.0f, 0.0f, 20.0f), vec3()}, 2, true, vec3(-16.0f, 0.0f, 7.0f)};
}

} // namespace ent
