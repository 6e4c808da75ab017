#pragma once

#include "buildings/production/building_base_deposit.h"

namespace ent {

// The outcrops that run out: each is filled once with a random amount, is
// never emptied by the player and fades away once mined out. A kind names its
// model files' stem (variant n is "<stem>0<n+1>.tst") and its amount.
class finite_deposit : public building_base_deposit {
public:
    str modelName(int variant) const override;

protected:
    finite_deposit(const char* modelStem, float least, float spread);

    void fillStock() override { fillWithRandomAmount(m_flLeast, m_flSpread); }
    void keepStock() override { fadeOutWhenUsedUp(); }

private:
    const char* m_szModelStem;
    float m_flLeast;
    float m_flSpread;
};

} // namespace ent
