#pragma once
// Town-wide searches for the nearest building that can serve an asker. Each
// walks the world's lists in list order, skips candidates whose straight
// distance cannot beat the best so far (a road is never shorter), and
// measures the rest by road through uiMapView::getPathDistance; ties keep the
// building met first. Main thread only; they answer null without a world.

#include <array>

#include "core/str.h"
#include "ent/resource.h"

struct NavNode;
struct worldState;

namespace ent {
class agent;
class base;
class base_cart;
class building;
} // namespace ent

// Supply modes of findNearestSupplier: which kinds of store are passed over.
enum supplyMode : int {
    SUPPLY_ANY = 0,
    SUPPLY_NO_WAREHOUSES = 1,
    SUPPLY_NO_GRANARIES = 2,
    SUPPLY_NO_HAY_BARRACKS = 3, // and Hay only from hay dryers
    SUPPLY_NO_POOLING_WAREHOUSES = 4,
    SUPPLY_NO_POOLING_GRANARIES = 5,
};

// The free stock of a resource in an entity (records neither reserved nor
// incoming); 1e9 as soon as one such record is unlimited.
float unreservedStock(const ent::base* entity, const ent::resource::type& resource);

// What the town's working sellers offer of every good, by good: the answers
// of worldState::getMarketTotal for all goods in one pass over the buildings.
std::array<float, ent::resource::COUNT> marketTotalsOf(worldState& world);

// The nearest idle cart outside the cart sheds, by road from the building's
// entrance; maxDistance <= 0 is no limit. Sets the world's all-carts-busy
// flag unless some such cart is not busy.
ent::base_cart* findNearestIdleCart(ent::building* building, const float& maxDistance);
ent::building* findNearestSupplier(const ent::resource::type& resource, NavNode* from, ent::building* requester,
                                   const int& mode, const float& minimum, const bool& bFirstFound);
// The nearest well that serves households and holds more than the minimum.
ent::building* findNearestWell(NavNode* from, const float& minimum, const float& maxDistance);
// The nearest active building that takes the amount; "" excludes no type.
ent::building* findNearestAcceptor(const ent::resource::type& resource, NavNode* from, const float& amount,
                                   const str& excludedType);
// The nearest shop-like building selling the resource: wanted 0 takes any
// stock, more asks at least that much, a negative amount finds nothing.
ent::building* findNearestSeller(const ent::resource::type& resource, NavNode* from, const float& wanted,
                                 const float& maxDistance);
ent::building* findTownHall();
