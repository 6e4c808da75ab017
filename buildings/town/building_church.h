#pragma once

#include "buildings/building.h"

namespace ent {

// The church: any number of visitors, a priest's place that only a newcomer
// family fills, and a churchyard the ground under it must keep level.
class building_church : public building {
public:
    building_church() = default;
    const char* className() const override { return "building_church"; }

    void setTypeName() override { m_sTypeName = str("building_church-building_church1"); }
    void init() override;
    bool isChurch() const override { return true; }
    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    float getMaxHeightDifference() override { return 5.0f; }
};

} // namespace ent
