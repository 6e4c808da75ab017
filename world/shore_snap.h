#pragma once

#include "core/chunk_array.h"
#include "core/vec.h"

struct NavWall;
namespace ent {
class building;
}

// The placing step of every waterside building that stands on the shore (the
// water platform, the watermill, the fishing dock, the boatyard): while the
// ghost follows the pointer it sits on the nearest long shore wall, turned
// along it. Answers whether a shore wall was near; when none is, the ghost
// stays at the pointer's ground point, unturned.
bool snapBuildingToShore(ent::building& building);

// A waterside building's place on the shore near the pointer: the nearest
// point of the nearest long shore wall within 100 units, turned along that
// wall and, near its end, toward the next one. False (the pointer's ground
// point, angle 0) when no such wall is near. Reads the wall snapshot, which
// the navigation thread never changes.
bool snapToShore(vec3& result, float& angle);
// The same over a given wall list.
bool snapToShoreWalls(const chunk_array<NavWall*, 2048>& walls, const vec3& pointer, vec3& result, float& angle);
