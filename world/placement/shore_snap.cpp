/*
 * Passes the point and heading from snapToShore on to the building, whether or not a shore was
 * near.
 */
#include "world/placement/shore_snap.h"

#include "buildings/building.h"
#include "world/placement/placement_geometry.h"

bool snapBuildingToShore(ent::building& building)
{
    vec3 point;
    float heading = 0.0f;
    const bool onWater = snapToShore(point, heading);
    building.setRotation(heading);
    building.setPosition(point);
    return onWater;
}
