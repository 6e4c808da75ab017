#pragma once

#include "buildings/building.h"

namespace ent {

// A paved road segment: a ghost whose only lasting trace is the paved link
// it writes when the player fixes it.
class building_paved_road : public building {
public:
    vec3 m_vEnd;

    const char* className() const override { return "building_paved_road"; }
    void draw(const mat4&, const mat4&) override {}
    // Writes the segment's paved link; a full paved section takes none.
    void createNodes() override;
    float getMaxHeightDifference() override { return 50.0f; }
};

} // namespace ent
