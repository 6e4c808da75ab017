#pragma once

#include "buildings/production/finite_deposit.h"

namespace ent {

// A stone outcrop of one of four shapes holding 850 to 1150 stone; it
// fades away once mined out. Two miners work it at a time.
class building_finite_deposit_stone : public finite_deposit {
public:
    static constexpr int VARIANTS = 4;
    static constexpr float AMOUNT = 850.0f;
    static constexpr float AMOUNT_SPREAD = 300.0f;

    building_finite_deposit_stone();
    const char* className() const override { return "building_finite_deposit_stone"; }
    int variantCount() const override { return VARIANTS; }
    depositLayout layout() const override { return stoneLayout(m_iVariant); }

    // The stone outcrops' spots, by their shape.
    static depositLayout stoneLayout(int variant);
};

} // namespace ent
