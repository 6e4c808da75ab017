#pragma once

#include "buildings/production/building_clay_pit.h"

namespace ent {

// A pit of endless sand, dug like the clay pit but taken without digging.
// The build bar does not offer it.
class building_sand_pit : public building_clay_pit {
public:
    building_sand_pit();
    const char* className() const override { return "building_sand_pit"; }
    resource::type pitResource() const override { return resource::SAND; }

protected:
    int& digPointCounter() const override;
    const char* modelFile() const override { return "building_sand_pit.tst"; }
};

// The sand pits' own turn of dig points.
extern int gSandPitDigPointCounter;

} // namespace ent
