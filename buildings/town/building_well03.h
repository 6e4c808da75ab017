#pragma once

#include "buildings/building.h"

namespace ent {

// An old well the level sets among its props; nobody draws from it.
class building_well03 : public building {
public:
    const char* className() const override { return "building_well03"; }
    void init() override;
};

} // namespace ent
