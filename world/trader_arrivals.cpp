#include "world/trader_arrivals.h"

#include <cmath>
#include <memory>

#include "app/localisation.h"
#include "buildings/building.h"
#include "buildings/entity_creators.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/livestock_animal.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "trade/deal.h"
#include "world/front_end_seam.h"
#include "world/nav/nav_requests.h"
#include "world/searches.h"
#include "world/world_state.h"

using ent::building;
using ent::resource;

namespace {

// A trip brings at most this much by land; boats carry three times as much.
constexpr int LAND_LOAD = 1000;
constexpr int LAND_LOAD_SMALL = 20;
constexpr int RIVER_FACTOR = 3;
// A drover brings no more animals than this, whatever a deal claims.
constexpr int MAX_DROVER_ANIMALS = 200;
// Sheep and cattle spread out up to this far from the entry point.
constexpr float HERD_SPREAD = 50.0f;

// Every failure tells the player and ends the trip.
void endTripWith(deal* d, const char* text)
{
    wstr message;
    translate(message, str(text), str(""));
    seams::frontEnd().postMessage(MESSAGE_WARNING, message, nullptr, NO_TOWN);
    ++d->m_iTripsDone;
}

bool isFiniteNonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }

// Deals come from the world map and from saved games: one that names no
// known resource or carries impossible amounts creates nothing.
bool isSound(deal* d)
{
    if (!d) {
        logLine("ERROR: a trader arrived without a deal");
        return false;
    }
    if (!resource::isValidType(d->m_iResource) || d->m_iAmount < 0 || !isFiniteNonNegative(d->m_flTraded)) {
        logLine("WARNING: a trader's deal (resource %d, amount %d) is not sound; the trip ends", d->m_iResource,
                d->m_iAmount);
        ++d->m_iTripsDone;
        return false;
    }
    return true;
}

chunk_array<building*> activeBuildings(const char* type)
{
    chunk_array<building*> found;
    for (ent::base* e : gpWorld->m_aBuildings) {
        auto* b = ent::asBuilding(e);
        if (b && b->m_eState == building::ACTIVE && b->isType(str(type))) found.push(b);
    }
    return found;
}

// The building with the most free places, staffed ones only while any is
// staffed; the first wins ties.
building* roomiestOf(const char* type)
{
    const chunk_array<building*> all = activeBuildings(type);
    bool anyStaffed = false;
    for (building* b : all) anyStaffed = anyStaffed || !b->m_aWorkers.isEmpty();
    building* best = nullptr;
    int bestPlaces = 0;
    for (building* b : all) {
        if (anyStaffed && b->m_aWorkers.isEmpty()) continue;
        const int places = b->getFreeAnimalPlaces();
        if (!best || places > bestPlaces) {
            best = b;
            bestPlaces = places;
        }
    }
    return best;
}

// Traders arrive from the world map's update, between ticks, while the
// navigation thread may renumber the waters: both islands come from one hold.
bool isReachable(building* b, bool river)
{
    if (!river) return true;
    const NavNode* entry = gpWorld->m_pRiverEntryNode;
    if (!entry) return false;
    const navGraphLock graph(*gpWorld);
    return b->getBoatIslandId() == entry->iIsland;
}

// The trading post or dock that serves the deal, null when there is none.
building* chooseTradingBuilding(const deal& d)
{
    const chunk_array<building*> candidates =
        activeBuildings(d.m_bRiver ? "building_trading_dock" : "building_trading_post");
    if (candidates.isEmpty()) return nullptr;
    if (d.m_bImport) {
        for (building* b : candidates)
            if (!b->m_aWorkers.isEmpty() && isReachable(b, d.m_bRiver)) return b;
        return candidates[0];
    }
    const float wanted = static_cast<float>(d.m_iAmount) - d.m_flTraded;
    const auto type = static_cast<resource::type>(d.m_iResource);
    building* richest = nullptr;
    float richestStock = 0.0f;
    for (building* b : candidates) {
        if (!isReachable(b, d.m_bRiver)) continue;
        const float stock = unreservedStock(b, type);
        if (stock >= wanted) return b;
        if (stock > richestStock) {
            richest = b;
            richestStock = stock;
        }
    }
    return richest ? richest : candidates[0];
}

ent::agent* makeTransport(bool river)
{
    if (ent::agent* made = seams::kinds().makeTraderTransport(river)) return made;
    return dynamic_cast<ent::agent*>(createCatalogueEntity(str(river ? "trading_boat" : "chumak_wagon")));
}

// What one trip of an incoming deal brings: full loads until the rest.
float loadOfThisTrip(const deal& d)
{
    const bool small = d.m_iResource == resource::LIVE_CHICKEN || d.m_iResource == resource::HORSE_TACK;
    const int perTrip = (small ? LAND_LOAD_SMALL : LAND_LOAD) * (d.m_bRiver ? RIVER_FACTOR : 1);
    const long long left = static_cast<long long>(d.m_iAmount) - static_cast<long long>(d.m_iTripsArrived) * perTrip;
    return static_cast<float>(std::min<long long>(perTrip, left));
}

std::shared_ptr<ai::task> newPlan(int type = 0)
{
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = type;
    return plan;
}

void addDealStep(ai::task& plan, NavNode* node, ent::base* target, int kind, deal* d)
{
    plan.addAction(node, 0.0f, target, kind, false, -1, nullptr, 1.0f);
    plan.m_aActions.last()->m_pDeal = d;
}

std::shared_ptr<ai::task> traderPlan(deal* d, ent::agent* trader, building* post, building* pen, NavNode* entry)
{
    auto plan = newPlan();
    const bool animals = d->m_iResource == resource::LIVE_CHICKEN || d->m_iResource == resource::PIG;
    if (d->m_bImport && animals) {
        plan->addBuildingAction(pen->getEntranceNodeFor(trader, false), pen, trader, d);
        pen->expectAnimals(d->m_iAmount);
    } else {
        if (d->m_bImport) {
            const float load = loadOfThisTrip(*d);
            // Trips beyond the deal's amount bring nothing rather than debt.
            if (load > 0.0f) trader->addResource(static_cast<resource::type>(d->m_iResource), load);
        }
        plan->addBuildingAction(post->getEntranceNodeFor(trader, false), post, trader, d);
        addDealStep(*plan, entry, nullptr, ai::action::COUNT_DEAL_TRIP, d);
    }
    plan->addAction(entry, 0.0f, trader, ai::action::DELETE_ENT, false, -1, nullptr, 1.0f);
    return plan;
}

} // namespace

void onTraderArrived(deal* d)
{
    if (!gpWorld || !isSound(d)) return;
    const bool river = d->m_bRiver;
    const int what = d->m_iResource;
    const bool animals = what == resource::LIVE_CHICKEN || what == resource::PIG;

    building* post = chooseTradingBuilding(*d);
    // Chickens and pigs bought go straight to their pen; sold ones still
    // need a post to be fetched from.
    if (!post && !(animals && d->m_bImport)) {
        endTripWith(d, river ? "Trader arrived, but there's no trading dock"
                             : "Trader arrived, but there's no trading post");
        return;
    }
    if (post && !isReachable(post, river)) {
        endTripWith(d, "Trader arrived, but the trading dock is not reachable");
        return;
    }
    building* pen = nullptr;
    if (what == resource::LIVE_CHICKEN) {
        pen = roomiestOf("building_chick_farm");
        if (!pen) return endTripWith(d, "Trader arrived, but there's no chicken coop");
    } else if (what == resource::PIG) {
        pen = roomiestOf("building_pigsty");
        if (!pen) return endTripWith(d, "Trader arrived, but there's no pigsty");
    }

    NavNode* entry = river ? gpWorld->m_pRiverEntryNode : gpWorld->m_pLandEntryNode;
    ent::agent* trader = entry ? makeTransport(river) : nullptr;
    if (!trader) {
        logLine("ERROR: no %s trader can enter the map; the trip ends", river ? "river" : "land");
        ++d->m_iTripsDone;
        return;
    }
    trader->setPosition(entry->vPos);
    trader->m_bResident = false;
    gpWorld->m_aNewEnts.push(trader);
    trader->setTypeName();
    trader->assignToBuilding(entry, true);
    trader->setTask(traderPlan(d, trader, post, pen, entry), false);
    ++d->m_iTripsArrived;
}

namespace {

// How one kind of drover's arrival differs from the others.
struct droverKind {
    const char* m_szLog;
    const char* m_szBuilding;
    const char* m_szNoBuilding;
    int m_iPlanType;
    // Horses walk to the entrance kept for them from the entry point itself;
    // a herd spreads out toward the map's centre and heads for the door.
    bool m_bHerd;
    ent::livestock_animal* (*m_fnMake)(int itemResource);
};

ent::livestock_animal* makeHorse(int item)
{
    auto* h = new ent::horse();
    h->m_bMale = item != resource::HORSE_FEMALE;
    h->m_bDraft = item == resource::DRAFT_HORSE;
    return h;
}

ent::livestock_animal* makeSheep(int item)
{
    auto* s = new ent::sheep();
    s->m_bMale = item == resource::SHEEP_RAM;
    return s;
}

ent::livestock_animal* makeCattle(int item)
{
    auto* c = new ent::cow();
    c->m_bMale = item == resource::BULL;
    c->m_bDraft = item == resource::OX;
    return c;
}

const droverKind HORSES{"createLandHorseTrader",
                        "building_stable",
                        "Horse trader arrived, but there's no stable",
                        ai::PLAN_DELIVER_HORSES,
                        false,
                        &makeHorse};
const droverKind SHEEP{"createLandSheepTrader",
                       "building_sheep_farm",
                       "Trader arrived, but there's no sheep farm",
                       ai::PLAN_DELIVER_CATTLE,
                       true,
                       &makeSheep};
const droverKind CATTLE{"createLandTradeShepherd",
                        "building_cowshed",
                        "Trader arrived, but there's no cowshed",
                        ai::PLAN_DELIVER_CATTLE,
                        true,
                        &makeCattle};

// Up to HERD_SPREAD from the entry point, on the side facing the centre.
vec3 herdPlace(const vec3& entry)
{
    const float r = randomFloat(0.0f, 1.0f) * HERD_SPREAD;
    const float length = std::sqrt(entry.x * entry.x + entry.z * entry.z);
    if (length <= 0.0f) return entry;
    return vec3(entry.x - entry.x / length * r, entry.y, entry.z - entry.z / length * r);
}

// How many animals an item brings: whole animals, nothing for a count that
// is not a number or below one, and never more than the drover can lead.
int animalsOf(const resource& item, int alreadyMade)
{
    if (!resource::isValidType(item.m_eType) || !std::isfinite(item.m_flAmount) || item.m_flAmount < 1.0f) return 0;
    const float room = static_cast<float>(MAX_DROVER_ANIMALS - alreadyMade);
    if (item.m_flAmount > room) {
        logLine("WARNING: a drover's deal asks for %g animals; %d come", static_cast<double>(item.m_flAmount),
                MAX_DROVER_ANIMALS);
        return static_cast<int>(room);
    }
    return static_cast<int>(item.m_flAmount);
}

NavNode* entranceFor(building* b, ent::base* who, bool herd)
{
    return herd ? b->getEntranceNode() : b->getEntranceNodeFor(who, false);
}

void bringAnimals(deal* d, const droverKind& kind, building* home, NavNode* entry)
{
    chunk_array<ent::agent*>* herd = home->getAnimalList();
    int made = 0;
    for (const resource& item : d->m_aItems) {
        const int count = animalsOf(item, made);
        for (int i = 0; i < count; ++i, ++made) {
            ent::livestock_animal* animal = kind.m_fnMake(item.m_eType);
            animal->setPosition(kind.m_bHerd ? herdPlace(entry->vPos) : entry->vPos);
            gpWorld->m_aNewEnts.push(animal);
            animal->setTypeName();
            auto walk = newPlan();
            walk->addWalkAndWait(entranceFor(home, animal, kind.m_bHerd), 0.0f, -1);
            animal->setTask(walk, false);
            if (herd) herd->push(animal);
        }
    }
    // The purchase takes them in again.
    if (herd)
        for (ent::agent* animal : *herd) animal->m_bResident = false;
    if (kind.m_bHerd) logLine("added%d animals", herd ? herd->size() : 0);
}

// The drover leads the animals in, outside the town's population and in a
// family of his own that is already leaving.
void sendDrover(deal* d, const droverKind& kind, building* home, NavNode* entry)
{
    auto* drover = new ent::citizen();
    auto* own = new ent::family();
    own->m_iSurname = gpWorld->pickSurname();
    own->m_bMovingOut = true;
    own->m_aMembers.push(drover);
    gpWorld->m_aFamilies.push(own);
    drover->setFamily(own);
    drover->loadResources(entry->vPos, nullptr, ent::citizen::MALE);
    drover->m_bResident = false;
    drover->m_flAge = randomFloat(0.0f, 38.0f) + 20.0f;
    gpWorld->m_aNewEnts.push(drover);
    drover->setTypeName();

    auto plan = newPlan(kind.m_iPlanType);
    addDealStep(*plan, entranceFor(home, drover, kind.m_bHerd), home, ai::action::BUY_ANIMALS, d);
    plan->addAction(entry, 0.0f, drover, ai::action::DELETE_ENT, false, -1, nullptr, 1.0f);
    drover->setTask(plan, false);
}

void droverArrives(deal* d, const droverKind& kind)
{
    logLine("%s", kind.m_szLog);
    if (!gpWorld || !isSound(d)) return;
    building* home = roomiestOf(kind.m_szBuilding);
    if (!home) return endTripWith(d, kind.m_szNoBuilding);
    NavNode* entry = gpWorld->m_pLandEntryNode;
    if (!entry) {
        logLine("ERROR: the level has no land entry for drovers; the trip ends");
        ++d->m_iTripsDone;
        return;
    }
    bringAnimals(d, kind, home, entry);
    sendDrover(d, kind, home, entry);
}

} // namespace

void createLandHorseTrader(deal* d) { droverArrives(d, HORSES); }
void createLandSheepTrader(deal* d) { droverArrives(d, SHEEP); }
void createLandTradeShepherd(deal* d) { droverArrives(d, CATTLE); }
