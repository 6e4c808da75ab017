#pragma once

#include "core/chunk_array.h"
#include "ent/resource.h"

namespace ent {

// The rules of a stock list: deliveries, takes, reservations and the
// summaries that panels and planners read. Every entity keeps one such list;
// the entity's own operations are thin wrappers, so the rules live here once.
namespace stock {

using list = chunk_array<resource>;

bool amountsMatch(double a, double b);

void add(list& records, resource::type type, float amount);
void reserve(list& records, resource::type type, float amount);
void reserveIncoming(list& records, resource::type type, float amount);
void cancelIncoming(list& records, resource::type type, float amount);
// Removes the matching reservation; the caller gives the amount back.
bool removeReservation(list& records, resource::type type, float amount);
void clear(list& records, bool onlyFree);
bool hasIncoming(const list& records);

float amountOf(const list& records, resource::type type, bool withReserved, bool withIncoming);
// What one unit of a type weighs in a store: logs and water take no room,
// eggs and nails a hundredth of a unit each.
float storageWeight(resource::type type);
float total(const list& records, bool withReserved, bool withIncoming, bool storageMeasure);
float food(const list& records, bool eggsAsHundredths);
resource first(const list& records);
list summary(const list& records, chunk_array<float>& reservedOut, chunk_array<float>& incomingOut);
// The free records of the kept types, one entry a type holding their sum, in
// the order the types first appear.
list freeByType(const list& records, bool (*kept)(const resource::type&));
void appendTo(const list& records, list& target);

bool isFood(resource::type type);

} // namespace stock
} // namespace ent
