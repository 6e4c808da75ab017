#pragma once

#include "buildings/building.h"

namespace ent {

// A bell on its post, an ornament of the town square.
class building_bell_post : public building {
public:
    const char* className() const override { return "building_bell_post"; }
    void init() override;
    void createNodes() override {}
};

} // namespace ent
