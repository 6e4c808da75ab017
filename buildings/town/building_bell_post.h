#pragma once

#include "buildings/town/ornament.h"

namespace ent {

// A bell on its post, an ornament of the town square.
class building_bell_post : public ornament {
public:
    building_bell_post() : ornament("building_bell_post.tst") {}
    const char* className() const override { return "building_bell_post"; }
};

} // namespace ent
