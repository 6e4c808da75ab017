#pragma once

#include "core/chunk_array.h"
#include "core/vec.h"

// Ground where a field with depleted soil once lay: its outline and how much
// of each nutrient was missing. A new field over it starts with the deficits.
struct soilZone {
    chunk_array<vec3> m_aOutline;
    vec3 m_vDeficits;
};

namespace soil {

// Starting nutrients for a field with this outline over the remembered zones.
// A zone that cannot be used (fewer than three points, non-finite points, an
// invalid ring) is skipped; a field of no area starts at full nutrients.
vec3 nutrientsFor(const chunk_array<vec3>& outline, const chunk_array<soilZone>& zones);

// Drops zones a saved game cannot have meant: fewer than three points or
// points that are not finite. Answers how many were dropped.
int dropInvalidZones(chunk_array<soilZone>& zones);

// Lowers every zone's deficits by `amount` per nutrient (floored at 0) and
// forgets the zones whose deficits are all gone.
void recover(chunk_array<soilZone>& zones, const vec3& amount);

} // namespace soil
