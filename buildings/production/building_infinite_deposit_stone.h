#pragma once

#include "buildings/production/building_base_deposit.h"

namespace ent {

// A stone outcrop that never runs out, with a yard of open ground on its
// side.
class building_infinite_deposit_stone : public building_base_deposit {
public:
    building_infinite_deposit_stone();
    const char* className() const override { return "building_infinite_deposit_stone"; }
    str modelName(int) const override { return str("building_infinite_deposit_stone.tst"); }
    depositLayout layout() const override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;

protected:
    void fillStock() override { fillUnlimited(); }
    void keepStock() override {}
};

} // namespace ent
