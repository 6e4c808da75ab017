#pragma once

#include <cstdint>

#include "core/vec.h"

namespace ent {
class building;
}

// The hole a pit or a quarry shows in the ground: a run of the world's pit
// patches under the outline of "pit_hole.tst", lowered by the dig depth, a
// floor inside the triangles of "pit_hole.snowblock" that lies up to 10
// units below the terrain, and no snow on it. Written once for the clay and
// sand pits and the two quarries, which each keep one.
class pitHole {
public:
    // The floor lies this far below the terrain at full depth.
    static constexpr float FULL_DEPTH_DROP = 10.0f;

    int32_t m_iFirstTerrainRecord = 0;
    int32_t m_iTerrainRecordCount = 0;
    float m_flPitDepth = 0.0f;
    // The depth last written into the patches; never saved, so a loaded pit
    // writes its depth into its new run on the first update.
    float m_flAppliedPitDepth = 0.0f;

    // Registers the patches under the building at its place and heading.
    void dig(const ent::building& b);
    // Writes the depth into the patches when it changed since the last write.
    void apply(float depth);
    // Gives the patches back to the ground; the run is empty afterwards.
    void fill();
    // An earlier run was removed: this run moved down in the table.
    void onPatchesRemoved(int first, int count);
    // The depth read from a record, clamped to 0..1 with a warning naming
    // the building.
    static float checkedDepth(const ent::building& b, float depth);
    // The floor below the terrain at the point, or -1e9 outside the hole.
    float floorHeight(ent::building& b, const vec3& point) const;
    // The snow-block list of the first part, -1 when the building has none.
    static int snowList(const ent::building& b);
    // The snow block the hole's model ships with, set on the first part.
    static void attachSnowBlock(ent::building& b);
};
