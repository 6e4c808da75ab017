#pragma once
// The pits dug into the ground: the cells under a pit's outline leave the
// ordinary terrain draw and come back as finely subdivided patches that sink
// with the dig amount. The table is mirrored record for record into the pit
// patch instance buffer, which the terrain program reads as it is.

#include <cstdint>

#include "core/vec.h"

struct pitPatch {
    float m_aCorner[2] = {};      // x, z of the cell's first corner (instance position)
    vec3 m_aNormals[4];           // of vertices (r, c), (r, c+1), (r+1, c+1), (r+1, c)
    float m_flAngle = 0.0f;       // the pit's heading in radians
    float m_aTexOffset[2] = {};   // the pit's position minus the cell corner
    float m_flAmount = 0.0f;      // how deep it is dug, 0..1
    int32_t m_aiVertices[4] = {}; // vertices (r, c), (r+1, c+1), (r+1, c), (r, c+1)
};
static_assert(sizeof(pitPatch) == 88, "the pit patch instance buffer reads 88-byte records");

// Records the table holds, all pits of a level together.
inline constexpr int PIT_PATCH_CAPACITY = 1000;

class uiMapView;

// Marks the cells under a pit at the position, turned by the heading, and
// appends one record per cell; answers how many. A pit that does not fit
// the table marks and appends nothing, answers 0 and logs a warning.
int digTerrainPit(uiMapView& world, const vec3& position, float angleDegrees);
// Sets the dig amount of a run of records and uploads that run.
void setPitPatchAmount(uiMapView& world, int first, int count, float amount);
// Removes a run: its vertices are ground again, later runs move down and
// the pits that own them are told their new first record.
void removePitPatches(uiMapView& world, int first, int count);
