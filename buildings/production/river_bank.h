#pragma once
// What the mills standing on a river bank share (the fulling mill, the
// smeltery): the snap to the bank while placed, the river's current near the
// place and the side the mill is mirrored to, and the opening in the bank
// walls that the mill fills while it stands and that is closed again when it
// goes.

#include <initializer_list>

#include "core/chunk_array.h"
#include "core/vec.h"

namespace ent {

class building;

namespace riverBank {

// A flow segment farther than this from the mill gives it no current.
constexpr float CURRENT_REACH = 500.0f;

struct placing {
    bool onWater = false;
    bool hasCurrent = false;
};

// The direction of the nearest flow segment (pairs of points, start and end)
// within CURRENT_REACH of the point in the ground plane; false when none.
bool nearestFlow(const chunk_array<vec3>& flows, const vec3& at, vec3& direction);

// The placing step: the building sits on the nearest bank (or at the
// pointer, unturned), finds the current and is mirrored when the flow runs
// along its heading.
placing snapToBank(building& b);

// The bank walls inside the quad of local corners (x, z) give way to the
// opening between the two local ends, whose world points are returned.
void openBank(building& b, std::initializer_list<vec2> quad, const vec3& localStart, const vec3& localEnd,
              vec3& wallStart, vec3& wallEnd);

// The bank is closed again between the two world ends (swapped while the
// building is mirrored, as the opening was), and the islands recounted.
void closeBank(const building& b, const vec3& wallStart, const vec3& wallEnd);

// The surface height at a local point of the building (floors included).
float heightAt(const building& b, float x, float z);

} // namespace riverBank
} // namespace ent
