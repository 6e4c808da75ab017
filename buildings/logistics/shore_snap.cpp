/*
 * Moves a pier being placed onto the shore that snapToShore finds, or leaves it untouched when
 * there is none.
 */
#include "buildings/logistics/shore_snap.h"

#include "buildings/building.h"
#include "world/placement/placement_geometry.h"

bool snapPierToShore(ent::building& b)
{
    vec3 at;
    float angle = 0.0f;
    if (!snapToShore(at, angle)) return false;
    b.setPosition(at);
    b.m_flAngle = angle;
    b.updateTransforms();
    return true;
}
