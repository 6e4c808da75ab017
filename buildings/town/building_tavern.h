#pragma once

#include "buildings/town/building_base_living.h"

namespace ent {

// A family's home and its drinking house: the keeper family works there,
// buys its drinks at the stalls and keeps what the drinkers pay.
class building_tavern : public building_base_living {
public:
    static constexpr int SMOKE_PARTICLES = 30;
    // A drink is served while more than this much of it is free.
    static constexpr float SERVING_STOCK = 5.0f;
    // Restocking tops a drink up below this much.
    static constexpr float WANTED_STOCK = 50.0f;
    static constexpr float PURCHASE_CAP = 20.0f;
    static constexpr float SELLER_REACH = 2000.0f;
    // Keepers are adults past this age.
    static constexpr float KEEPER_AGE = 18.0f;

    const char* className() const override { return "building_tavern"; }
    void init() override;
    void update() override;
    bool isTavern() const override { return true; }

    // Whether a drinker would be served here now.
    bool hasDrinks() override;
    // The keeper family's adults working elsewhere come to work here.
    void gatherKeepers();
    // Buys each drink that runs low at the nearest stall selling it.
    void restock();

private:
    void updateSmoke();
    bool restockDrink(resource::type drink);

    // When the smoke next switches outside winter; not saved.
    float m_flNextSmokeToggle = -1.0f;
};

} // namespace ent
