#pragma once

#include "buildings/production/finite_deposit.h"

namespace ent {

// A limestone outcrop holding about ten thousand units; it fades away once
// mined out. It may stand on steeper ground than the stone outcrops.
class building_finite_deposit_limestone : public finite_deposit {
public:
    static constexpr int VARIANTS = 1;
    static constexpr float AMOUNT = 9950.0f;
    static constexpr float AMOUNT_SPREAD = 600.0f;

    building_finite_deposit_limestone();
    const char* className() const override { return "building_finite_deposit_limestone"; }
    resource::type depositResource() const override { return resource::LIMESTONE; }
    int variantCount() const override { return VARIANTS; }
    depositLayout layout() const override;
    float getMaxHeightDifference() override { return 30.0f; }
};

} // namespace ent
