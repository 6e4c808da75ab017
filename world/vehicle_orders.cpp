/*
 * Keeps the world's list of vehicle orders from request to removal. requestVehicleConstruction
 * scans the world's entities for workshops and draft animals to choose at most one warning, then
 * appends the order whatever the result. takeOrder later marks an entry as taken, and removeOrder
 * frees it. Because orders hold bare pointers to clients and animals, forgetOrderEntity has to run
 * before such an entity is freed; freeOrders empties the whole list.
 */
#include "world/vehicle_orders.h"

#include <array>

#include "app/localisation.h"
#include "buildings/building.h"
#include "core/log.h"
#include "ent/livestock_animal.h"
#include "world/front_end_seam.h"
#include "world/world_state.h"

using ent::building;

namespace {

// Animals in this mode stand at the workshop for their order; in mode 9
// they are already claimed for slaughter or another order.
constexpr int32_t MODE_ARRIVED_FOR_ORDER = 6;
constexpr int32_t MODE_CLAIMED = 9;

void postWarning(const char* text)
{
    wstr translated;
    translate(translated, str(text), str(""));
    seams::frontEnd().postMessage(MESSAGE_WARNING, translated, nullptr, NO_TOWN);
}

bool isActiveBuildingOfType(ent::base* e, const char* type)
{
    // isBuilding is tested first, so the cast is reached only for entities that are buildings.
    return e->isBuilding() && e->isType(str(type)) && static_cast<building*>(e)->m_eState == building::ACTIVE;
}

// The active workshops of a kind, and whether any of them has a worker.
struct workshops {
    bool any = false;
    bool staffed = false;
};

workshops findWorkshops(const worldState& world, const char* type)
{
    workshops found;
    for (ent::base* e : world.m_aEnts) {
        if (!isActiveBuildingOfType(e, type)) continue;
        found.any = true;
        found.staffed = found.staffed || !static_cast<building*>(e)->m_aWorkers.isEmpty();
    }
    return found;
}

// A draft animal a workshop could harness now: kept by a building that is
// its home, free of any order, not claimed.
bool isFreeDraftAnimal(const ent::livestock_animal& a, bool draft)
{
    return draft && a.m_bResident && a.m_pHome && !a.m_pOrder && a.m_eMode != MODE_CLAIMED;
}

struct draftAnimals {
    int adultOxen = 0;
    int horses = 0;
};

// Animals already bound to an order are left out, but an order still waiting reserves nothing:
// with two free oxen, two plough requests in a row both find enough.
draftAnimals countDraftAnimals(const worldState& world)
{
    draftAnimals counted;
    for (ent::base* e : world.m_aEnts) {
        if (!e->isAgent()) continue;
        if (e->isType(str("cow"))) {
            const auto* cow = dynamic_cast<const ent::cow*>(e);
            if (cow && cow->m_flAge > 1.0f && isFreeDraftAnimal(*cow, cow->m_bDraft) && !cow->m_bMarkedForSlaughter)
                ++counted.adultOxen;
        } else if (e->isType(str("horse"))) {
            const auto* horse = dynamic_cast<const ent::horse*>(e);
            if (horse && isFreeDraftAnimal(*horse, horse->m_bDraft)) ++counted.horses;
        }
    }
    return counted;
}

// The one warning for a land vehicle that cannot be built yet, or null.
const char* landVehicleWarning(const worldState& world, int kind)
{
    // The order of the tests decides which shortage is named. A plough with one free ox and no
    // staffed carpenter gets the combined text; with two oxen it falls through to the carpenter
    // warning. A wagon without horses is told only about the horses.
    const bool staffed = findWorkshops(world, "building_carpenter").staffed;
    const draftAnimals animals = countDraftAnimals(world);
    if (kind == VEHICLE_WAGON && animals.horses == 0) return "No draft horses to complete an order";
    if (kind == VEHICLE_PLOUGH && animals.adultOxen < 2)
        return staffed ? "Not enough adult oxen to complete an order (need 2)"
                       : "Need 2 adult oxen and a staffed carpenter building";
    return staffed ? nullptr : "No carpenter to complete an order";
}

const char* boatWarning(const worldState& world)
{
    const workshops yards = findWorkshops(world, "building_boatyard");
    if (!yards.any) return "No boatyard to build a boat";
    return yards.staffed ? nullptr : "No boatyard worker to build a boat";
}

const char* orderWarning(const worldState& world, int kind)
{
    switch (kind) {
    case VEHICLE_FISHING_BOAT:
    case VEHICLE_TRADE_BOAT: return boatWarning(world);
    case VEHICLE_WAGON:
    case VEHICLE_PLOUGH:
    case VEHICLE_CART:
    case VEHICLE_MINING_CART: return landVehicleWarning(world, kind);
    default: return nullptr;
    }
}

void deleteOrderAt(chunk_array<order*>& orders, int index)
{
    delete orders[index];
    orders.erase(index, 1);
}

} // namespace

int order::compactPointerList()
{
    // Null entries must go before the loop, which reads each animal's mode. Entries null, a, b
    // with only b in mode 6 shrink to a, b and give 1.
    m_aAnimals.removeAll(nullptr);
    int arrived = 0;
    for (const ent::agent* a : m_aAnimals) arrived += a->m_eMode == MODE_ARRIVED_FOR_ORDER ? 1 : 0;
    return arrived;
}

wstr getVehicleTypeName(const int& kind)
{
    // Translated once: the names keep the language of the first call.
    static const std::array<wstr, VEHICLE_KINDS> names = [] {
        static const char* const english[VEHICLE_KINDS] = {"Wagon",        "Plough",     "Trade wagon", "Cart",
                                                           "Fishing boat", "Trade boat", "Mining cart"};
        std::array<wstr, VEHICLE_KINDS> translated;
        for (int i = 0; i < VEHICLE_KINDS; ++i)
            translate(translated[i], str(english[i]), str(i == VEHICLE_PLOUGH ? "name@" : ""));
        return translated;
    }();
    // The table has 7 names, so 6 is the last kind that may index it.
    if (kind < 0 || kind >= VEHICLE_KINDS) return wstr();
    return names[kind];
}

order* requestVehicleConstruction(ent::building* client, const int& kind)
{
    if (!gpWorld || !client) {
        logLine("ERROR: a vehicle order without %s", gpWorld ? "a client" : "a world");
        return nullptr;
    }
    if (const char* warning = orderWarning(*gpWorld, kind)) postWarning(warning);
    auto* o = new order;
    o->m_iKind = kind;
    o->m_pClient = client;
    gpWorld->m_aOrders.push(o);
    return o;
}

order* takeOrder(const int& kind, const int& island)
{
    if (!gpWorld) return nullptr;
    for (order* o : gpWorld->m_aOrders) {
        // An order without a client is skipped because the island test below reads the client.
        // Requests are appended and removals keep the order, so the earliest matching request
        // wins.
        if (o->m_iKind != kind || o->m_bTaken || !o->m_pClient) continue;
        if (island != -1 && o->m_pClient->getBoatIslandId() != island) continue;
        o->m_bTaken = true;
        return o;
    }
    return nullptr;
}

void removeOrder(order* o)
{
    if (!gpWorld || !o) return;
    // Looking the pointer up first means an order no longer in the list is not deleted a second
    // time.
    const int index = gpWorld->m_aOrders.indexOf(o);
    if (index >= 0) deleteOrderAt(gpWorld->m_aOrders, index);
}

void forgetOrderEntity(worldState& world, ent::base* e)
{
    chunk_array<order*>& orders = world.m_aOrders;
    // The index moves on only when the order stays. If the order at 1 is deleted, the one from 2
    // slides into its place and must be examined at 1 next.
    for (int i = 0; i < orders.size();) {
        order* o = orders[i];
        // Entries are nulled in place, so the array keeps its length while it is walked;
        // compactPointerList closes the gaps later.
        for (ent::agent*& a : o->m_aAnimals)
            if (a == e) a = nullptr;
        if (o->m_pClient != e) {
            ++i;
            continue;
        }
        // Nothing but the client's own slot knows an open order.
        if (!o->m_bTaken) {
            deleteOrderAt(orders, i);
            continue;
        }
        o->m_pClient = nullptr;
        ++i;
    }
}

void freeOrders(worldState& world)
{
    // The list owns its orders, so they are deleted before clear drops the last pointers the world
    // has to them.
    for (order* o : world.m_aOrders) delete o;
    world.m_aOrders.clear();
}
