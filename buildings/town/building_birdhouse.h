#pragma once

#include "buildings/building.h"

namespace ent {

// A birdhouse on its pole, an ornament of a garden or a street.
class building_birdhouse : public building {
public:
    const char* className() const override { return "building_birdhouse"; }
    void init() override;
    void createNodes() override {}
};

} // namespace ent
