/*
 * Finds the nearest suitable building or cart and adds up how much of a good the town holds, sells
 * or can export. The nearest searches share one pattern: walk a world list, skip what does not
 * qualify, offer the rest to a nearestByRoad search and return its best. getPathDistance takes
 * road lengths from the path cache and falls back to the straight distance while the path is
 * unknown. Stock is read through unreservedStock. The totals exist both for a single good and as
 * one pass over all goods, and the two forms must keep the same rules to agree.
 */
#include "world/searches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "world/nav/path_cache.h"
#include "world/spatial_nearest.h"
#include "world/world_state.h"

namespace {

constexpr float FAR = nearestByRoad<ent::building>::FAR;
// Unknown road distances are asked for only while fewer paths are on their way.
constexpr int PATH_REQUEST_THROTTLE = 20;
// Compared with a cart's m_eState. A cart in any other state is not available, yet does not count
// as busy either.
constexpr int CART_IDLE = 0;
constexpr int CART_BUSY = 3;

using ent::building;
using ent::resource;

using ent::asBuilding;

bool isActive(const building* b) { return b->m_eState == building::ACTIVE; }

// Height is left out: points 3 apart in x and 4 apart in z are 5 apart whatever their y.
float flatDistance(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A path serves both directions, so an entry from b to a also answers for a to b. A chunk outside
// the lists is simply a miss. getPathDistance calls this with the cache mutex held and reads the
// entry before letting go.
const PathCacheEntry* cachedPair(const chunk_array<chunk_array<PathCacheEntry*>>& lists, int chunk, const NavNode* a,
                                 const NavNode* b)
{
    if (chunk < 0 || chunk >= lists.size()) return nullptr;
    for (const PathCacheEntry* e : lists[chunk])
        if ((e->pFrom == a && e->pTo == b) || (e->pFrom == b && e->pTo == a)) return e;
    return nullptr;
}

// Offers a building measured from its position to the from node.
void offerBuilding(nearestByRoad<building>& search, building* b, NavNode* from)
{
    search.offer(b, b->getEntranceNode(), flatDistance(b->m_vPos, from->vPos));
}

// The two pooling modes bar only stores that take from others; a warehouse or granary that does
// not can still supply.
bool excludedBySupplyMode(building* b, int mode)
{
    switch (mode) {
    case SUPPLY_NO_WAREHOUSES: return b->isWarehouse();
    case SUPPLY_NO_GRANARIES: return b->isGranary();
    case SUPPLY_NO_HAY_BARRACKS: return b->isHayBarrack();
    case SUPPLY_NO_POOLING_WAREHOUSES: return b->isWarehouse() && b->takesFromOthers();
    case SUPPLY_NO_POOLING_GRANARIES: return b->isGranary() && b->takesFromOthers();
    default: return false;
    }
}

// A construction site that holds materials it will not use for now.
bool isIdleSite(const building* b)
{
    return b->m_eState == building::CONSTRUCTION && (b->m_bPaused || b->m_bDemolishing);
}

// Whether the building's stock of the good is the town's to hand out.
bool countsInTownStock(building* b, resource::type type)
{
    // An idle site counts without being active and without being asked whether it is a source of
    // the good.
    return (isActive(b) && b->isSourceOf(type)) || isIdleSite(b);
}

// Whether an earlier stock record of the building is of the same good.
bool heldEarlier(const chunk_array<resource>& records, int index, resource::type type)
{
    for (int i = 0; i < index; ++i)
        if (records[i].m_eType == type) return true;
    return false;
}

// What a working seller offers of the good; nothing from any other building.
float offeredForSale(building* b, resource::type type)
{
    if (!isActive(b) || !b->sellsResource(type)) return 0.0f;
    const float stock = unreservedStock(b, type);
    return stock > 0.0f ? stock : 0.0f;
}

// The minimum is exclusive: with a minimum of 5, a stock of exactly 5 does not qualify. A null
// requester rules out no building.
bool isSupplierCandidate(building* b, resource::type type, building* requester, int mode, float minimum)
{
    if (b == requester || b->m_bTrash || !b->getEntranceNode()) return false;
    if (!countsInTownStock(b, type)) return false;
    if (excludedBySupplyMode(b, mode)) return false;
    // For drinking water a well qualifies only if it is meant for production; findNearestWell is
    // the counterpart that asks for wells meant for citizens.
    if (type == resource::DRINKING_WATER && b->isWell() && !b->isForProduction()) return false;
    return unreservedStock(b, type) > minimum;
}

bool isHayDryerCandidate(building* b, float minimum)
{
    return b->isHayDryer() && isActive(b) && unreservedStock(b, resource::HAY) > minimum;
}

} // namespace

float unreservedStock(const ent::base* entity, const resource::type& type)
{
    return entity->getResourceAmount(type, false, false);
}

float worldState::getPathDistance(NavNode* a, NavNode* b, const bool& bForce)
{
    // A missing node gives FAR rather than 0, so that it does not pass for a place close by.
    if (!a || !b) return FAR;
    {
        // The lock covers the lookup and the copying of the length. The block ends before
        // findCachedPath is called, so the mutex is not held during the request.
        std::lock_guard<std::mutex> cache(m_mtxPathCache);
        // Paths are kept under the chunk of their first node, which may be either end.
        const PathCacheEntry* e = cachedPair(m_aPathCache, a->iChunk, a, b);
        if (!e && b->iChunk != a->iChunk) e = cachedPair(m_aPathCache, b->iChunk, a, b);
        if (e) return e->flLength;
    }
    // With 19 requests running another one is made; with 20 only bForce still gets one through.
    // Either way the caller receives the straight distance as an estimate now, and a later call
    // can find the real length in the cache.
    if (m_iPathRequests.load() < PATH_REQUEST_THROTTLE || bForce) findCachedPath(*this, a, b, nullptr, nullptr, false);
    return a->vPos.distance(b->vPos);
}

ent::base_cart* findNearestIdleCart(building* b, const float& maxDistance)
{
    if (!gpWorld) return nullptr;
    worldState& w = *gpWorld;
    // The search also refreshes this flag. It starts as true and is cleared by the first counted
    // cart that is not in the busy state, so it stays true when there are no carts to count.
    w.m_bAllCartsBusy = true;
    NavNode* entrance = b ? b->getEntranceNode() : nullptr;
    nearestByRoad<ent::base_cart> search(w, entrance, maxDistance);
    for (ent::base* e : w.m_aCarts) {
        // Mining carts serve their camp only.
        ent::base_cart* cart = e && e->isCart() ? ent::asCart(e) : nullptr;
        // Resident carts and those in a shed are skipped before the flag is touched, so an idle
        // one among them does not make the town look as if it had a free cart.
        if (!cart || cart->m_bResident || cart->m_bInShed) continue;
        const int state = cart->m_eState;
        if (state != CART_BUSY) w.m_bAllCartsBusy = false;
        // Without a building no cart is offered, and the loop serves only to bring the flag up to
        // date.
        if (state != CART_IDLE || !b) continue;
        // Measured from the building's entrance to where the cart stands.
        search.offer(cart, cart->m_pHomeNode, cart->m_vPos.distance(b->m_vPos));
    }
    return search.best();
}

building* findNearestSupplier(const resource::type& type, NavNode* from, building* requester, const int& mode,
                              const float& minimum, const bool& bFirstFound)
{
    if (!gpWorld || !from) return nullptr;
    // Hay asked for with the hay barracks excluded comes from hay dryers alone; in that case the
    // general supplier test is not used at all.
    const bool hayFromDryers = type == resource::HAY && mode == SUPPLY_NO_HAY_BARRACKS;
    nearestByRoad<building> search(*gpWorld, from, 0.0f);
    for (ent::base* e : gpWorld->m_aBuildings) {
        building* b = asBuilding(e);
        if (!b) continue;
        if (hayFromDryers ? !isHayDryerCandidate(b, minimum) : !isSupplierCandidate(b, type, requester, mode, minimum))
            continue;
        // Returns the first match in list order without comparing distances, which is enough to
        // learn whether a supplier exists.
        if (bFirstFound) return b;
        offerBuilding(search, b, from);
    }
    return search.best();
}

building* findNearestWell(NavNode* from, const float& minimum, const float& maxDistance)
{
    if (!gpWorld || !from) return nullptr;
    nearestByRoad<building> search(*gpWorld, from, maxDistance);
    for (ent::base* e : gpWorld->m_aBuildings) {
        building* b = asBuilding(e);
        if (!b || !b->isWell() || !b->isForCitizens() || !isActive(b)) continue;
        // The minimum is exclusive here too, as in the supplier search.
        if (!b->isSourceOf(resource::DRINKING_WATER) || unreservedStock(b, resource::DRINKING_WATER) <= minimum)
            continue;
        offerBuilding(search, b, from);
    }
    return search.best();
}

building* findNearestAcceptor(const resource::type& type, NavNode* from, const float& amount, const str& excludedType)
{
    if (!gpWorld || !from) return nullptr;
    nearestByRoad<building> search(*gpWorld, from, 0.0f);
    for (ent::base* e : gpWorld->m_aBuildings) {
        building* b = asBuilding(e);
        if (!b || !isActive(b) || !b->canAcceptResource(type, amount)) continue;
        // An empty excludedType bars nothing; otherwise the type name has to be equal to it.
        if (!excludedType.isEmpty() && b->getTypeName() == excludedType) continue;
        offerBuilding(search, b, from);
    }
    return search.best();
}

building* findNearestSeller(const resource::type& type, NavNode* from, const float& wanted, const float& maxDistance)
{
    if (!gpWorld || !from || wanted < 0.0f) return nullptr;
    nearestByRoad<building> search(*gpWorld, from, maxDistance);
    for (ent::base* e : gpWorld->m_aBuildings) {
        building* b = asBuilding(e);
        if (!b || !isActive(b) || !b->sellsResource(type)) continue;
        const float stock = unreservedStock(b, type);
        // Wanting 0 means that any stock above 0 will do. Otherwise the whole amount must be
        // there: with 10 wanted, a stock of 10 passes and 9 does not.
        if (wanted == 0.0f ? stock <= 0.0f : stock < wanted) continue;
        offerBuilding(search, b, from);
    }
    return search.best();
}

float worldState::getResourceTotal(const resource::type& type, const bool& bRecount)
{
    // The stored total answers unless a recount is asked for. A good without a stored total falls
    // through to the sum below, whose result is returned but not stored.
    if (!bRecount) {
        for (const resourceTotal& t : m_aResourceTotals)
            if (t.m_iResource == type) return t.m_flTotal;
    }
    double sum = 0.0;
    for (ent::base* e : m_aBuildings) {
        building* b = asBuilding(e);
        if (b && countsInTownStock(b, type)) sum += unreservedStock(b, type);
    }
    // The sum runs in double to lose less to rounding over many buildings, and is capped at FAR
    // before it becomes a float.
    return static_cast<float>(std::min(sum, static_cast<double>(FAR)));
}

// Every frame recounts every good: one pass over the buildings, each adding
// only the goods it holds records of, rather than a pass per good. A good a
// building holds no record of would add nothing, and each good's sum still
// runs through the buildings in their order, so the totals come out the same.
void worldState::recountResourceTotals()
{
    // Indexed by the good's type, so a type has to pass isValidType before it may touch the array.
    std::array<double, resource::COUNT> sums{};
    for (ent::base* e : m_aBuildings) {
        building* b = asBuilding(e);
        if (!b) continue;
        const chunk_array<resource>& records = b->m_aResources;
        for (int i = 0; i < records.size(); ++i) {
            const resource::type type = records[i].m_eType;
            // unreservedStock answers for a good, not for a single record. Without the heldEarlier
            // test, two records of the same good would add the building's amount twice.
            if (!resource::isValidType(type) || heldEarlier(records, i, type) || !countsInTownStock(b, type)) continue;
            sums[type] += unreservedStock(b, type);
        }
    }
    for (resourceTotal& total : m_aResourceTotals) {
        const auto type = static_cast<resource::type>(total.m_iResource);
        // A good that is no valid type has no place in sums and is summed on its own. The recount
        // must be forced, or the old stored total would just come back.
        total.m_flTotal = resource::isValidType(type)
                              ? static_cast<float>(std::min(sums[type], static_cast<double>(FAR)))
                              : getResourceTotal(type, true);
    }
}

// Only working sellers count, and a negative stock counts as 0, so one building cannot lower what
// the others offer.
float worldState::getMarketTotal(const resource::type& type)
{
    float sum = 0.0f;
    for (ent::base* e : m_aBuildings)
        if (building* b = asBuilding(e)) sum += offeredForSale(b, type);
    return sum;
}

// As the resource totals: a building adds only the goods it holds records of,
// each good's sum in the buildings' order.
std::array<float, resource::COUNT> marketTotalsOf(worldState& world)
{
    // Kept in float like the sum in getMarketTotal; adding in double could give a slightly
    // different figure for the same good.
    std::array<float, resource::COUNT> sums{};
    for (ent::base* e : world.m_aBuildings) {
        building* b = asBuilding(e);
        if (!b) continue;
        const chunk_array<resource>& records = b->m_aResources;
        for (int i = 0; i < records.size(); ++i) {
            const resource::type type = records[i].m_eType;
            if (resource::isValidType(type) && !heldEarlier(records, i, type)) sums[type] += offeredForSale(b, type);
        }
    }
    return sums;
}

float worldState::getExportableTotal(const resource::type& type, const bool& bDocks)
{
    // One call covers either docks or trading posts, so the export of both takes two calls.
    const char* kind = bDocks ? "building_trading_dock" : "building_trading_post";
    float sum = 0.0f;
    for (ent::base* e : m_aBuildings) {
        building* b = asBuilding(e);
        if (!b || !isActive(b) || !b->isType(kind)) continue;
        const float amount = b->exportAmount(type);
        if (amount > 0.0f) sum += amount;
    }
    return sum;
}

// To step through the buildings of a type, pass the previous answer as after. The search does not
// wrap: with matches at 0 and 2, the one after 2 is null, and the caller starts over by passing
// null. An after that is no longer in the list gives null as well.
building* worldState::findNextBuildingByName(const str& type, ent::base* after, const bool& bManagedOnly)
{
    int start = 0;
    if (after) {
        start = m_aBuildings.indexOf(after);
        if (start < 0) return nullptr;
        ++start;
    }
    for (int i = start; i < m_aBuildings.size(); ++i) {
        building* b = asBuilding(m_aBuildings[i]);
        if (b && isActive(b) && b->isType(type) && (!bManagedOnly || b->m_pManager)) return b;
    }
    return nullptr;
}

building* findTownHall()
{
    if (!gpWorld) return nullptr;
    // With more than one active match, the earliest in the building list is returned.
    for (ent::base* e : gpWorld->m_aBuildings) {
        building* b = asBuilding(e);
        if (b && b->isRada() && isActive(b)) return b;
    }
    return nullptr;
}
