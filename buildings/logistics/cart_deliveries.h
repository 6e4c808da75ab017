#pragma once

#include <memory>

namespace ai {
class task;
}

struct NavNode;

namespace ent {
class base;
class base_cart;
class building;
} // namespace ent

// The delivery planning of the vehicle depots: the player's resource moves,
// regular deliveries to buildings whose carter fetches their inputs, and
// supply for the project the builders serve next. A depot hands in its
// vehicle and its settings; each planner gives a trip or nothing.
namespace cartDeliveries {

// The vehicle a depot hands in: a hand cart of the cart shed or a horse
// wagon of the wagon shed, with how its driver takes it out and how much
// one load of a resource is.
struct depotVehicle {
    ent::base* m_pVehicle = nullptr;
    // The trip chains on from another: the vehicle is out already.
    bool m_bGiven = false;
    // A wagon's driver starts at the depot's entrance and drives out over
    // the slot's exit node.
    ent::building* m_pDepot = nullptr;
    NavNode* m_pExit = nullptr;

    static depotVehicle cart(ent::base_cart& cart, bool bGiven);
    bool isWagon() const;
    // One full load: a cart's capacity, three of them on a wagon (eggs in
    // their own measure).
    float load(int resource) const;
};

std::shared_ptr<ai::task> trip(const depotVehicle& vehicle, ent::building& source, ent::building& destination,
                               int resource, float amount, int planType);
std::shared_ptr<ai::task> specialDelivery(const depotVehicle& vehicle, int vehicleKind);
std::shared_ptr<ai::task> regularDelivery(const depotVehicle& vehicle, float minFullness, float& nextScan);
std::shared_ptr<ai::task> constructionSupply(const depotVehicle& vehicle, float minFullness);

// The trip from source to destination with the vehicle: taking it from its
// home node first unless bCartGiven (the trip chains on from another), then
// loading, unloading, the chaining step and putting it back home.
std::shared_ptr<ai::task> trip(ent::base_cart& cart, bool bCartGiven, ent::building& source, ent::building& destination,
                               int resource, float amount, int planType);

// The first move request of the vehicle kind still to serve, in trips of
// at most one load; used-up requests and those that lost an end are
// dropped on the way, and so is the request whose last trip this is.
std::shared_ptr<ai::task> specialDelivery(ent::base_cart& cart, bool bCartGiven, int vehicleKind);

// An input one of the carter buildings misses, from its nearest supplier.
// A scan that finds nothing at a building holds the next scan back a second
// or two (nextScan, in seconds of real play).
std::shared_ptr<ai::task> regularDelivery(ent::base_cart& cart, bool bCartGiven, float minFullness, float& nextScan);

// A material the next project needs: unloading what the cart already holds
// when the project still needs all of it, else a load worth the trip from
// the nearest supplier of the project's site.
std::shared_ptr<ai::task> constructionSupply(ent::base_cart& cart, float minFullness);

} // namespace cartDeliveries
