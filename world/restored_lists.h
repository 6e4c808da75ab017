#pragma once
// World lists that a saved game fills with entity references: the vehicle
// orders and the construction projects. A corrupt or hand-edited save can
// point them at anything; these keep only what the simulation can serve.

#include <cstdint>

#include "core/chunk_array.h"

struct worldState;
struct order;

namespace ent {
class base;
} // namespace ent

// One order as the save holds it. Its references are plain entities until
// restoreOrders has checked what they are.
struct savedOrder {
    int32_t m_iKind = 0;
    ent::base* m_pClient = nullptr;
    bool m_bTaken = false;
    float m_flProgress = 0.0f;
    int32_t m_iAnimalsNeeded = 0;
    chunk_array<ent::base*> m_aAnimals;
};

// Appends an order to the world's list for every record with a known kind
// and a building as client (entries that are no animals left out, progress
// brought into 0..1, a negative animal count taken as 0), with a warning for
// each repair. The answer holds, record by record, the new order or null for
// a dropped one, so that references to orders by saved position resolve
// against it. Call once the entity references are resolved.
chunk_array<order*> restoreOrders(worldState& world, const chunk_array<savedOrder>& saved);

// Drops, with a warning, project entries that are no buildings and every
// second appearance of one, keeping the others' order.
void restoreProjects(chunk_array<ent::base*>& projects);
