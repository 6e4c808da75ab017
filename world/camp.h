#pragma once

#include "buildings/building.h"
#include "core/str.h"
#include "core/vec.h"

struct worldState;

namespace ent {
class citizen;
class family;
} // namespace ent

// What the camp and the newcomers share: making buildings, families and
// their members the way every settler family is made.
namespace settlers {

// The iron the settlers bring in the camp storage, the only iron a town has
// until it trades for more.
constexpr float CAMP_STORAGE_IRON = 1000.0f;

// A new object of the kind's class; null (with an error line) for a kind
// without one, which the camp never asks for.
ent::building* makeBuilding(const char* kind);

// A family formed now with a surname from the world's list (-1 when none is
// loaded), already in the world's family list.
ent::family* newFamily(worldState& world);

// A member of the family, set up at the place with its home and sex, queued
// among the new entities and listed among the family's members. A member
// with a surname of its own (-1: the family's) keeps it.
ent::citizen* addMember(worldState& world, ent::family& f, const vec3& at, ent::building* home, int sex,
                        int ownSurname = -1);

// The children go to school when a parent is educated, else by a coin toss.
void chooseSchooling(ent::family& f);

// Supplies that every settler family brings: food, in units per portion, and
// the household's milk or fish and oil or lard.
void addDairyAndFat(ent::base& into);

} // namespace settlers
