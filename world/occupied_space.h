#pragma once

#include "core/chunk_array.h"
#include "core/vec.h"

namespace ent {
class base;
class building;
} // namespace ent

// Ground an entity claims: a convex outline tested in x and z, lifted onto
// the surface. A path outline (a walkable strip) never blocks a point test or
// a pick, and a ghost's path may cross it. The strip index is the record's
// place in the draw lists of its kind (render/ground_strips.h).
struct occupiedSpace {
    chunk_array<vec3> m_aPolygon;
    ent::base* m_pOwner = nullptr;
    bool m_bPath = false;
    int m_iStripIndex = 0;
};

// A resource move the player ordered from one building to another.
struct moveRequest {
    enum vehicle : int { BY_WAGON = 0, BY_CART = 1 };

    int m_iVehicle = BY_CART;
    int m_iResource = 0;
    float m_flAmount = 0.0f;
    // The amount was reserved at the source when the order was made.
    int m_iReserved = 0;
    ent::building* m_pSource = nullptr;
    ent::building* m_pDestination = nullptr;
};

// What the move dialog hands over when the player confirms an amount.
struct moveChoice {
    int m_iResource = 0;
    float m_flAmount = 0.0f;
    int m_iExtra = 0;
};
