#pragma once

#include "buildings/building.h"

struct RoadLink;

namespace ent {

// A worn road segment the player draws: one regular road link, which fades
// away with the segment.
class building_road : public building {
public:
    RoadLink* m_pLink = nullptr;
    vec3 m_vEnd;

    ~building_road() override;
    const char* className() const override { return "building_road"; }
    float getMaxHeightDifference() override { return 50.0f; }

    // Moves the far end (endOnly) or both ends to the point; the first time
    // the ends differ the segment takes its link.
    void setEnds(const vec3& point, bool endOnly);
};

} // namespace ent
