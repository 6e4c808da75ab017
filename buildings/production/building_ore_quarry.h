#pragma once

#include "buildings/production/building_limestone_quarry.h"

namespace ent {

// The limestone quarry's twin holding iron ore; its store may be emptied.
class building_ore_quarry : public building_limestone_quarry {
public:
    building_ore_quarry();
    const char* className() const override { return "building_ore_quarry"; }
    void init() override;
    resource::type quarryResource() const override { return resource::IRON_ORE; }
};

} // namespace ent
