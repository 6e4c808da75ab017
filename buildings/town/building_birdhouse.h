#pragma once

#include "buildings/town/ornament.h"

namespace ent {

// A birdhouse on its pole, an ornament of a garden or a street.
class building_birdhouse : public ornament {
public:
    building_birdhouse() : ornament("building_birdhouse.tst") {}
    const char* className() const override { return "building_birdhouse"; }
};

} // namespace ent
