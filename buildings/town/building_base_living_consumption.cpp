/*
 * Takes from the home's stock what its people use up. eatAndDrink handles one meal: water and, in
 * a hata, firewood go by the plain amount, while food and drinks are scaled by the family's food
 * factor and shared out over the kinds in the larder. updateWeekly adds winter heating on top of
 * the firewood used for meals.
 */
#include <cmath>

#include "buildings/town/building_base_living.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/stock.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr double kWaterPerFood = 3.0;
// A hundred eggs make one unit of food.
constexpr double kEggsPerUnit = 100.0;
constexpr double kDrinkShare = 0.05;
constexpr float kDrinkingAge = 18.0f;
// Firewood per unit of game time: 0.005, or 25 over the 5000 units of the three winter months.
constexpr double kWinterFirewoodRate = 100.0 * 0.00005;

bool isDrink(resource::type t) { return t == resource::BEER || t == resource::HORILKA || t == resource::MEAD; }

// What the family eats and drinks from.
bool isLarderGood(const resource::type& t) { return resource::isFood(t) || isDrink(t); }

// Winter is months 11, 0 and 1. Time 18400 gives 11.04, so month 11.
bool inWinter(double gameTime)
{
    const int month = static_cast<int>(std::floor(std::fmod(gameTime, 20000.0) * 0.0006)) % 12;
    return month == 11 || month == 0 || month == 1;
}

} // namespace

void building_base_living::eatAndDrink(const double& amount, citizen* eater)
{
    addResource(resource::DRINKING_WATER, static_cast<float>(-kWaterPerFood * amount));
    if (isHata()) addResource(resource::FIREWOOD, static_cast<float>(-amount));
    const double factor = m_pFamily ? m_pFamily->getFoodFactor() : 1.0;
    const double eaten = factor * amount;

    // The larder is a separate list, so taking from the stock below does not disturb the loops
    // over it.
    chunk_array<resource> larder = stock::freeByType(m_aResources, isLarderGood);
    chunk_array<resource> drinks;
    chunk_array<resource> food;
    for (const resource& r : larder) (isDrink(r.m_eType) ? drinks : food).push(r);

    int dishes = 0;
    for (const resource& r : food)
        if (r.m_eType != resource::SUNFLOWER_OIL && r.m_eType != resource::SALT) ++dishes;
    // Oil and salt season a meal; on their own they are no meal.
    if (dishes > 0) {
        // Seasonings take a share like a dish. With bread, eggs and salt and 3 to eat, the divisor
        // is 3 and each share is 1, which for eggs means 100 pieces.
        int divisor = dishes;
        if (freeAmount(resource::SUNFLOWER_OIL, false) > 0.0f) ++divisor;
        if (freeAmount(resource::SALT, false) > 0.0f) ++divisor;
        const double each = eaten / divisor;
        for (const resource& r : food) {
            const double take = r.m_eType == resource::CHICKEN_EGG ? each * kEggsPerUnit : each;
            addResource(r.m_eType, static_cast<float>(-take));
        }
    }

    // Somebody aged exactly 18 does not drink yet. The drinks together make 5% of the food eaten,
    // times the household factor, split evenly; without a family that factor is 0.
    if (eater && eater->m_flAge > kDrinkingAge && !drinks.isEmpty()) {
        const double drinking = m_pFamily ? m_pFamily->m_flHouseholdFactor : 0.0;
        const double each = eaten * kDrinkShare / drinks.size() * drinking;
        for (const resource& r : drinks) addResource(r.m_eType, static_cast<float>(-each));
    }
}

void building_base_living::updateWeekly(const float& elapsed)
{
    building::updateWeekly(elapsed);
    if (!isHata() || !gpWorld || !inWinter(gpWorld->getGameTime())) return;
    addResource(resource::FIREWOOD, static_cast<float>(-elapsed * kWinterFirewoodRate));
}

} // namespace ent
