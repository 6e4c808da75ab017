#pragma once

#include "buildings/building.h"

namespace ent {

// A resource pile lying on the ground, left by a demolished site. Its drawing,
// saving and nodes belong to the pile's own code.
class building_resource : public building {
public:
    int32_t m_iModel = 0;
    float m_flHeight = 0.0f;
    int32_t m_iShown = 0;

    building_resource() = default;
    const char* className() const override { return "building_resource"; }
    // A pile is there at once: no builders, and room for a whole site's stock.
    void init() override;
    // An entrance where it lies and a cart stop beside it; none of the nodes
    // a building's models would give.
    void createNodes() override;
    bool isResourceStack() const override { return true; }
    // A pile supplies only what it holds first.
    bool isSourceOf(const resource::type& type) override;
};

} // namespace ent
