/*
 * Gives the shared herd code what is particular to cattle: the constructor hands RULES to
 * animal_herd, and makeYoung() supplies the new animal.
 */
#include "buildings/farming/building_cowshed.h"

#include "ent/livestock_animal.h"
#include "ent/plan_type.h"

namespace ent {

// clang-format off
const herdRules building_cowshed::RULES = {
    "cow", 1.0f, 25.0f * 0.0006f, true, 20, 10.0f, 5.0f,
    "A cow died of old age", "A cow died of starvation", "A cow died of thirst",
    "ERROR: found broken cow pointer", "trashing cow",
    ai::PLAN_COWS_TO_PASTURE, ai::PLAN_COWS_TO_COWSHED, ai::PLAN_RELOCATE_COWS, ai::PLAN_MILK_COWS,
    "building_cowshed.tst", "building_cowshed.build"};
// clang-format on

building_cowshed::building_cowshed() : animal_herd(RULES) {}

// Allocates a new cow on each call; the caller gets the raw pointer.
livestock_animal* building_cowshed::makeYoung() const { return new cow(); }

} // namespace ent
