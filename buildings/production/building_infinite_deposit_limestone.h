#pragma once

#include "buildings/production/building_base_deposit.h"

namespace ent {

// A limestone outcrop that never runs out; it stands wherever it is put.
class building_infinite_deposit_limestone : public building_base_deposit {
public:
    building_infinite_deposit_limestone();
    const char* className() const override { return "building_infinite_deposit_limestone"; }
    resource::type depositResource() const override { return resource::LIMESTONE; }
    str modelName(int) const override { return str("building_infinite_deposit_limestone.tst"); }
    depositLayout layout() const override;
    bool checkPlacement(placementFlags&) override { return true; }

protected:
    void fillStock() override { fillUnlimited(); }
    void keepStock() override {}
};

} // namespace ent
