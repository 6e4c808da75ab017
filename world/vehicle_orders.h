#pragma once
// Vehicle orders: a building asks for a new vehicle, the world keeps the
// request in uiMapView::m_aOrders until a workshop (a carpentry for land
// vehicles, a boatyard for boats) takes and completes it. Ordering never
// fails; when no workshop can serve the order yet the player is warned and
// the order waits. Main thread only.

#include <cstdint>

#include "core/chunk_array.h"
#include "core/str.h"

class uiMapView;
struct worldState;

namespace ent {
class agent;
class base;
class building;
} // namespace ent

// What was ordered, numbered as saved games and the order boxes number it.
enum vehicleKind : int32_t {
    VEHICLE_WAGON = 0,
    VEHICLE_PLOUGH = 1,
    VEHICLE_TRADE_WAGON = 2,
    VEHICLE_CART = 3,
    VEHICLE_FISHING_BOAT = 4,
    VEHICLE_TRADE_BOAT = 5,
    VEHICLE_MINING_CART = 6,
    VEHICLE_KINDS = 7,
};

// One vehicle a building waits for. The world's order list owns it; the
// client's vehicle slot, the workshop and the draft animals taken for it
// only point at it.
struct order {
    int32_t m_iKind = VEHICLE_WAGON;
    ent::building* m_pClient = nullptr;
    bool m_bTaken = false;
    // 0 to 1, advanced by the workshop.
    float m_flProgress = 0.0f;
    int32_t m_iAnimalsNeeded = 0;
    // Draft animals taken for the order; an animal freed meanwhile leaves a
    // null entry until the next compactPointerList.
    chunk_array<ent::agent*> m_aAnimals;
    // The order's position when a game is saved; -1 until then.
    int32_t m_iSaveIndex = -1;

    // Drops the null entries (keeping the others' order) and answers how
    // many of the animals have arrived at the workshop.
    int compactPointerList();
};

// The vehicle kind's display name in the language of the first call; empty
// for a kind outside the table.
wstr getVehicleTypeName(const int& kind);

// Appends a new open order of the kind for the client and returns it. Warns
// the player when no workshop (or no draft animal) can serve it yet, but
// never refuses. Null only without a world or a client.
order* requestVehicleConstruction(ent::building* client, const int& kind);

// Marks and returns the first open order of the kind whose client's boat
// island is `island` (-1: any island); null when none waits.
order* takeOrder(const int& kind, const int& island);

// Frees an order that is in the world's list and takes it out, keeping the
// others' order; anything else is left alone. Callers drop their own
// pointers to it first.
void removeOrder(order* o);

// The world's side: an entity about to be freed leaves every order (an
// order still open for a client that goes is dropped with it, a taken one
// keeps its place for its workshop without a client), and a world that goes
// frees them all.
void forgetOrderEntity(worldState& world, ent::base* e);
void freeOrders(worldState& world);
