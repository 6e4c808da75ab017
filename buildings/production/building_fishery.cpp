/*
 * Runs a fishing dock from placement on the shore to the work plans of its men. While the dock is
 * active, update dries the salted batches, and getNextTask offers storing, salting, moving a boat
 * and fishing, in that order. A plan claims what it needs as it is made: the boat's mode, the
 * spot's stock and the batch list change at once, so the next worker who asks sees them as taken.
 * Boat places, mooring nodes and shore nodes are matched by index and must stay in step.
 */
#include "buildings/production/building_fishery.h"

#include <algorithm>
#include <cmath>

#include "app/localisation.h"
#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/production/dock_layout.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_kit.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/fishing_boat.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/shore_snap.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A saved node reference and a saved batch take this many bytes.
constexpr int64_t kSavedBatchBytes = 8;
// Serves both as the limit when none is set and as the starting best path in chooseFishingSpot, so
// a path of this length or more is never chosen.
constexpr float kUnlimited = 1e9f;

// Entry i here and in kShoreNodes belongs to the same boat place, the shore point lying 30 units
// behind in z. The points are local to the dock and go through toWorld before use.
const vec3 kBoatNodes[building_fishery::SLOTS] = {{90, 0, 10}, {70, 0, 10}, {50, 0, 10}};
const vec3 kShoreNodes[building_fishery::SLOTS] = {{90, 0, -20}, {70, 0, -20}, {50, 0, -20}};
const vec3 kEntrance(-60, 0, 0);

const dockLayout& fisheryLayout()
{
    // Built on the first call and then shared by all docks, so it must hold nothing that belongs
    // to a single dock.
    static const dockLayout layout = [] {
        dockLayout l;
        l.m_vWallStart = vec3(-5, 0, 107);
        l.m_vWallEnd = vec3(8, 0, -30);
        l.m_avGiveWay[0] = vec3(80, 0, 105);
        l.m_avGiveWay[1] = vec3(-100, 0, 105);
        l.m_avGiveWay[2] = vec3(-100, 0, -30);
        l.m_avGiveWay[3] = vec3(80, 0, -30);
        l.m_vLandTest = vec3(-140, 0, 30);
        // The order matters: checkPlacement uses the first of these points to ask whether the
        // water has fishing spots.
        for (const vec3& p : {vec3(140, 0, 60), vec3(140, 0, 10), vec3(140, 0, -45)}) l.m_aWaterTests.push(p);
        chunk_array<vec3> yard;
        for (const vec3& p : {vec3(-110, 0, 40), vec3(-20, 0, 40), vec3(-20, 0, -30), vec3(-110, 0, -30)}) yard.push(p);
        l.m_aYards.push(yard);
        yard.clear();
        // The second yard continues the first: both have an edge at z 40, this one running from x
        // -65 to -20 and up to z 112.
        for (const vec3& p : {vec3(-65, 0, 40), vec3(-65, 0, 112), vec3(-20, 0, 112), vec3(-20, 0, 40)}) yard.push(p);
        l.m_aYards.push(yard);
        return l;
    }();
    return layout;
}

// Without a world no time passes, so the batches stand still.
float frameStep() { return gpWorld ? static_cast<float>(gpWorld->getFrameTime()) : 0.0f; }

// Null and vehicles of other kinds both give null, so callers need a single check before using the
// boat.
fishing_boat* asFishingBoat(base* e) { return e && e->isFishingBoat() ? static_cast<fishing_boat*>(e) : nullptr; }

void startPlan(ai::task& plan, int32_t type)
{
    plan.m_iType = type;
    if (gpWorld) plan.m_flStartTime = static_cast<float>(gpWorld->getGameTime());
}

float flatDistance(const vec3& a, const vec3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Reads the value in any case, which keeps the archive at the right place for the next field, and
// replaces only NaN or infinity with the fallback.
void readFloatChecked(archive& ar, float& value, float fallback, const char* what, const char* kind)
{
    ar.readInt(value);
    if (std::isfinite(value)) return;
    logLine("WARNING: %s: a drying batch's %s is not a number; it is reset", kind, what);
    value = fallback;
}

} // namespace

building_fishery::building_fishery()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_aflPanelLayout[4] = 384.0f;
}

vehicleSlotSpan building_fishery::slots()
{
    return vehicleSlotSpan{m_aVehicleSlots, m_iVehicleSlotCount, &m_aVehicleNodes};
}

void building_fishery::init()
{
    building::init();
    // Parts that are already there are kept, so another call does not double the model and its
    // barrels.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_fishery.tst", "building_fishery.build");
        for (const vec3& at : {vec3(-63, 23.6f, 100), vec3(-65, 23.6f, 91), vec3(-56, 23.6f, 94)}) {
            buildingPart* barrel = townKit::addBarrel(*this, at);
            barrel->m_flShade = 0.5f;
            barrel->m_flLodDistance = 1600.0f;
        }
    }
    m_vWoodStack = vec3(-100, 0, 60);
    m_vNailStack = vec3(-100, 0, 50);
    m_vThatchStack = vec3(-110, 0, 50);
    m_bFlatParts = true;
    m_iVacancySex = 1;
    m_bHireWomen = false;
    m_iMaxWorkers = 5;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
    requestByDefault(*this, {{resource::SALT, 400.0f}});
    // A new dock makes no dried fish until the player asks for it.
    if (limitByDefault(*this, {{resource::DRIED_FISH, 1000.0f}})) m_aStockLimits[0].m_flAmount = 0.0f;
}

// --- saved record -------------------------------------------------------------

void building_fishery::save(archive& ar)
{
    // The order here is the order load reads, and the version checks must be the same in both, or
    // each later field is read from the wrong place. The mooring list goes before the shore list.
    building::save(ar);
    ar.writeVec3(m_vWallStart);
    ar.writeVec3(m_vWallEnd);
    if (ar.m_iVersion >= VERSION_ONLY_DRIED_FISH) ar.writeBool(m_bOnlyDriedFish);
    slots().save(ar);
    for (const chunk_array<NavNode*>* list : {&m_aMooringNodes, &m_aShoreNodes}) {
        ar.writeInt(list->size());
        for (const NavNode* node : *list) ai::writeNodeRef(ar, node);
    }
    ar.writeInt(m_aDryingBatches.size());
    for (const dryingBatch& batch : m_aDryingBatches) {
        ar.writeInt(batch.m_flProgress);
        ar.writeInt(batch.m_flAmount);
    }
    if (ar.m_iVersion >= VERSION_SPOT_REFRESH) ar.writeBool(m_bRefreshSpotPaths);
}

void building_fishery::load(archive& ar)
{
    building::load(ar);
    ar.readVec3(m_vWallStart);
    ar.readVec3(m_vWallEnd);
    // Set before the version check so that an older save, which has no such field, ends with a
    // known value; m_bRefreshSpotPaths below is treated the same way.
    m_bOnlyDriedFish = false;
    if (ar.m_iVersion >= VERSION_ONLY_DRIED_FISH) ar.readBool(m_bOnlyDriedFish);
    slots().load(ar);
    recordFields::loadRefList(ar, m_aMooringNodes, className(), "mooring node", m_iVehicleSlotCount);
    recordFields::loadRefList(ar, m_aShoreNodes, className(), "shore node", m_iVehicleSlotCount);
    const int32_t batches =
        recordFields::readCount(ar, className(), "drying batch", kSavedBatchBytes, MAX_DRYING_BATCHES);
    m_aDryingBatches.clear();
    for (int32_t i = 0; i < batches; ++i) {
        dryingBatch batch;
        readFloatChecked(ar, batch.m_flProgress, 0.0f, "progress", className());
        readFloatChecked(ar, batch.m_flAmount, DRIED_PER_BATCH, "amount", className());
        // Runs after the check for non-finite numbers because clamp lets NaN through. A saved 1.7
        // becomes 1, which planStoreBatch takes as ready, and -0.5 becomes 0.
        batch.m_flProgress = std::clamp(batch.m_flProgress, 0.0f, 1.0f);
        m_aDryingBatches.push(batch);
    }
    m_bRefreshSpotPaths = false;
    if (ar.m_iVersion >= VERSION_SPOT_REFRESH) ar.readBool(m_bRefreshSpotPaths);
}

void building_fishery::postLoad()
{
    building::postLoad();
    slots().checkLoaded(*this);
    dropStrangeBoats();
}

// Only fishing boats lie at a fishing dock: a slot the record filled with
// another vehicle is emptied.
void building_fishery::dropStrangeBoats()
{
    for (int i = 0; i < m_iVehicleSlotCount; ++i) {
        vehicleSlot& s = m_aVehicleSlots[i];
        if (!s.m_pVehicle || s.m_pVehicle->isFishingBoat()) continue;
        // The warning comes first because it reads the name through the pointer that is cleared
        // next. The vehicle itself is not deleted, only let go by the slot.
        logLine("WARNING: %s: slot %d holds a %s, not a fishing boat; the slot is emptied", className(), i,
                s.m_pVehicle->className());
        s.m_pVehicle = nullptr;
        s.m_bRelocating = false;
    }
}

void building_fishery::forgetFreed(base* freed) { slots().forget(freed); }

// --- slots --------------------------------------------------------------------

bool building_fishery::hasFreeVehicleSlot(const int&) { return slots().hasFree(); }

// Vehicle and kind are both ignored: the place is reserved with no order attached.
NavNode* building_fishery::reserveVehicleSlot(base*, const int&) { return reserveVehicleSlotFor(nullptr); }

NavNode* building_fishery::reserveVehicleSlotFor(order* o) { return slots().reserve(o); }

void building_fishery::relocateVehicle(vehicleSlot* slot, building* target) { slots().relocateOwn(slot, target); }

void building_fishery::arriveEnt(base* boat, NavNode* node)
{
    // A node that is not one of this dock's boat places is ignored, so nothing is changed for a
    // boat that stops elsewhere.
    if (slots().slotAt(node) < 0 || !boat) return;
    slots().arrive(boat, node, false);
    // planFishing passes over a boat without a home node, so the boat can't fish from here until
    // this is set.
    if (boat->isTransport()) static_cast<transport*>(boat)->m_pHomeNode = node;
    if (fishing_boat* b = asFishingBoat(boat)) b->m_pFishery = this;
}

void building_fishery::removeEnt(base*, NavNode* node) { slots().remove(node); }

// Finds the pier node with the same index as the boat place: place 1 gives mooring node 1. Null
// comes back for a null or unknown place, or when the mooring list is shorter, and both boat plans
// then leave the boat where it is.
NavNode* building_fishery::getMooringNode(NavNode* vehicleNode) const
{
    for (int i = 0; i < m_aVehicleNodes.size() && i < m_aMooringNodes.size(); ++i)
        if (vehicleNode && m_aVehicleNodes[i] == vehicleNode) return m_aMooringNodes[i];
    return nullptr;
}

// The first place stands for the whole dock, and -1 means the nodes do not exist yet. Fishing
// spots are compared with this number to find those on the same water.
int building_fishery::getBoatIslandId()
{
    return !m_aVehicleNodes.isEmpty() && m_aVehicleNodes[0] ? m_aVehicleNodes[0]->iIsland : -1;
}

// Boats waiting to move are counted as extra vacancies on top of the usual ones.
int building_fishery::getLaborerVacancies() { return building::getLaborerVacancies() + slots().countRelocating(); }

bool building_fishery::canDemolish(wstr& reason)
{
    // The slots are asked first, so when they refuse, their reason is the one shown and the base
    // check does not run.
    if (!slots().canDemolish(reason, true)) return false;
    return building::canDemolish(reason);
}

// --- layout -------------------------------------------------------------------

void building_fishery::createNodes()
{
    // The vehicle nodes tell whether the layout was made before; with them present no wall, node
    // or link is created twice.
    if (m_aVehicleNodes.isEmpty()) {
        dockPier::raiseWall(*this, fisheryLayout(), m_vWallStart, m_vWallEnd);
        if (!m_pEntrance) m_pEntrance = placeNode(dockPier::toWorld(*this, kEntrance), true, false, nullptr);
        for (const vec3& at : kBoatNodes)
            m_aVehicleNodes.push(placeNode(dockPier::toWorld(*this, at), true, false, nullptr));
        // Mooring nodes share the boat nodes' points but stand on the pier:
        // a worker reaches them only from the shore node behind.
        for (const vec3& at : kBoatNodes)
            m_aMooringNodes.push(placeNode(dockPier::toWorld(*this, at), false, true, nullptr, true));
        for (const vec3& at : kShoreNodes)
            m_aShoreNodes.push(placeNode(dockPier::toWorld(*this, at), true, false, nullptr));
        // Joins each mooring node to the shore node of the same index, which is why the three
        // lists are filled in slot order.
        for (int i = 0; i < SLOTS; ++i)
            postInterconnectRequest(worldNavQueue(), m_aMooringNodes[i], m_aShoreNodes[i], false);
    }
    building::createNodes();
}

bool building_fishery::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    const dockLayout& layout = fisheryLayout();
    // Relies on m_bOnWater, which update sets by snapping the dock to the shore while it is being
    // placed.
    const bool shoreOk = dockPier::checkShore(*this, layout, m_bOnWater, flags);
    // A negative index means no water point is blocked. Away from the water this flag stays clear,
    // so the player is not told of blocked water where there is none.
    flags[placementFlags::NO_SPACE_ON_WATER] = m_bOnWater && dockPier::firstBlockedWaterPoint(*this, layout) >= 0;
    flags[placementFlags::NO_FISHING_SPOTS] =
        !dockPier::fishingSpotsOnWaterAt(dockPier::toWorld(*this, layout.m_aWaterTests[0]));
    return shoreOk && !flags[placementFlags::NO_SPACE_ON_WATER] && !flags[placementFlags::NO_FISHING_SPOTS];
}

chunk_array<chunk_array<vec3>> building_fishery::getYardPolygons() { return dockPier::yards(*this, fisheryLayout()); }

void building_fishery::onConstructionFinished()
{
    building::onConstructionFinished();
    // Goes to the finished docks through the world's building list; a dock that is not ACTIVE at
    // this moment is passed over by onWallsChanged.
    markFisheryForPathRefresh();
}

void building_fishery::onWallsChanged()
{
    // Just raises a flag, so several calls before the next update lead to a single round of path
    // requests.
    if (m_eState == ACTIVE) m_bRefreshSpotPaths = true;
}

// --- update -------------------------------------------------------------------

bool building_fishery::isWinter() { return gpWorld && isWinterTime(gpWorld->m_dYearTime); }

void building_fishery::update()
{
    // Snapping stops once the dock leaves the placing state, and m_bOnWater then keeps its last
    // value.
    if (m_eState == PLACING) m_bOnWater = snapBuildingToShore(*this);
    if (m_eState == ACTIVE) dryBatches();
    if (m_bRefreshSpotPaths) refreshSpotPaths();
    building::update();
}

void building_fishery::dryBatches()
{
    // All batches dry side by side and need no worker. A frame time of 10 adds 0.006, so a batch
    // takes about 1667 units of frame time.
    const float gain = static_cast<float>(frameStep() * DRYING_RATE);
    // The cap at 1 is the value planStoreBatch waits for, and a finished batch rests there until a
    // worker stores it.
    for (dryingBatch& batch : m_aDryingBatches) batch.m_flProgress = std::min(1.0f, batch.m_flProgress + gain);
}

void building_fishery::refreshSpotPaths()
{
    // Cleared before the early return, so a dock without a world or boat places does not try again
    // on each update.
    m_bRefreshSpotPaths = false;
    NavNode* from = m_aVehicleNodes.isEmpty() ? nullptr : m_aVehicleNodes[0];
    if (!gpWorld || !from) return;
    const int island = getBoatIslandId();
    struct keyed {
        float key;
        NavNode* node;
    };
    chunk_array<keyed> near;
    for (const fishingSpot& spot : gpWorld->m_aFishingSpots)
        if (spot.m_pNode && spot.m_pNode->iIsland == island)
            near.push(keyed{flatDistance(spot.m_vPos, from->vPos), spot.m_pNode});
    // One sort for the whole request: the nearest few are asked for.
    std::sort(near.begin(), near.end(), [](const keyed& a, const keyed& b) { return a.key < b.key; });
    // The distance returned is not used; the call is made for the request itself. Straight-line
    // distance picks the candidates, so with 40 spots on this water only the nearest 18 are asked
    // for.
    for (int i = 0; i < near.size() && i < REFRESHED_SPOTS; ++i) gpWorld->getPathDistance(from, near[i].node, true);
}

bool building_fishery::isSourceOf(const resource::type& type)
{
    // With the check box set, raw fish is no longer offered and stays here for salting, while
    // dried fish is offered either way.
    return type == resource::DRIED_FISH || (type == resource::FISH && !m_bOnlyDriedFish);
}

float building_fishery::driedFishLimit() const
{
    for (const resource& limit : m_aStockLimits)
        if (limit.m_eType == resource::DRIED_FISH) return limit.m_flAmount;
    return kUnlimited;
}

resource building_fishery::chooseResourceToFetch()
{
    // Tests for exactly 0, the state of a new dock: with no drying wanted it fetches nothing at
    // all. A limit above 0 hands the choice to the base class.
    if (driedFishLimit() == 0.0f) return resource{resource::NONE, 0.0f, false, false};
    return building::chooseResourceToFetch();
}

// --- plans --------------------------------------------------------------------

std::shared_ptr<ai::task> building_fishery::getNextTask(citizen* c)
{
    // The planners below change the dock as they succeed, so each runs only when those before it
    // gave nothing. Storing comes before salting because it frees a place on the racks, which may
    // have been full at three batches.
    if (m_eState != ACTIVE) return building::getNextTask(c);
    if (std::shared_ptr<ai::task> store = planStoreBatch()) return store;
    if (std::shared_ptr<ai::task> salting = planSalting()) return salting;
    if (std::shared_ptr<ai::task> move = getRelocationTask()) return move;
    if (std::shared_ptr<ai::task> fishing = planFishing()) return fishing;
    return building::getNextTask(c);
}

std::shared_ptr<ai::task> building_fishery::getTransportTask(citizen* carrier)
{
    // Carriers can move boats too, but they are not given storing, salting or fishing here.
    if (std::shared_ptr<ai::task> move = getRelocationTask()) return move;
    return building::getTransportTask(carrier);
}

std::shared_ptr<ai::task> building_fishery::planStoreBatch()
{
    for (int i = 0; i < m_aDryingBatches.size(); ++i) {
        if (m_aDryingBatches[i].m_flProgress < 1.0f) continue;
        // Copied before the erase, which removes the batch. The loop returns straight after, so
        // the shifted indexes are never used; one call stores one batch, and the next finished one
        // waits for another call.
        const float amount = m_aDryingBatches[i].m_flAmount;
        m_aDryingBatches.erase(i);
        auto plan = std::make_shared<ai::task>();
        if (gpWorld) plan->m_flStartTime = static_cast<float>(gpWorld->getGameTime());
        plan->addResourceTransfer(getEntranceNode(), 1.0f, -1, this, resource{resource::DRIED_FISH, 0.0f, false, false},
                                  amount, 0.0f, ai::action::STAT_PRODUCED);
        return plan;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_fishery::planSalting()
{
    if (m_bEmptying || m_aDryingBatches.size() >= MAX_DRYING_BATCHES) return nullptr;
    const float dried = getResourceAmount(resource::DRIED_FISH, false, true);
    // Batches still drying count as stock. With a limit of 200, 100 stored and one batch drying,
    // 200 > 150 lets another start; with two drying, 200 > 200 does not. A limit of 120 with 100
    // stored also passes, so the stock can end above the limit by less than one batch.
    if (!(driedFishLimit() > DRIED_PER_BATCH * static_cast<float>(m_aDryingBatches.size()) + dried)) return nullptr;
    // Both goods must be there in full before anything is planned: 30 salt and 50 fish for one
    // batch.
    if (freeStock(resource::SALT) < SALT_PER_BATCH || freeStock(resource::FISH) < FISH_PER_BATCH) return nullptr;
    auto plan = std::make_shared<ai::task>();
    startPlan(*plan, ai::PLAN_SALT_FISH);
    NavNode* entrance = getEntranceNode();
    plan->addResourceTransfer(entrance, SALTING_PAUSE, -1, this, resource{resource::SALT, 0.0f, false, false},
                              -SALT_PER_BATCH, 0.0f, ai::action::STAT_SPENT);
    plan->addResourceTransfer(entrance, SALTING_PAUSE, -1, this, resource{resource::FISH, 0.0f, false, false},
                              -FISH_PER_BATCH, 0.0f, ai::action::STAT_SPENT);
    // The last take carries the batch: dropped before it, the batch goes.
    plan->m_aActions.last()->m_iParam = ai::action::PARAM_STARTS_BATCH;
    // Added now and not when the salting is done, so the next worker's checks count it against the
    // rack places and the limit. Its drying also starts with the next update.
    m_aDryingBatches.push(dryingBatch{0.0f, DRIED_PER_BATCH});
    return plan;
}

void building_fishery::dropQueueTask()
{
    // The newest batch is the one the dropped plan started.
    if (!m_aDryingBatches.isEmpty()) m_aDryingBatches.erase(m_aDryingBatches.size() - 1);
}

int building_fishery::chooseFishingSpot()
{
    NavNode* from = m_aVehicleNodes.isEmpty() ? nullptr : m_aVehicleNodes[0];
    if (!gpWorld || !from) return -1;
    const int island = from->iIsland;
    float best = kUnlimited;
    int chosen = -1;
    chunk_array<fishingSpot>& spots = gpWorld->m_aFishingSpots;
    for (int i = 0; i < spots.size(); ++i) {
        const fishingSpot& spot = spots[i];
        // A spot on other water can't be reached by boat, and one that is not READY is either
        // taken or not yet usable.
        if (!spot.m_pNode || spot.m_pNode->iIsland != island || spot.m_flStock != fishingSpot::READY) continue;
        const float d = flatDistance(spot.m_vPos, from->vPos);
        // A path is no shorter than the straight line, so a spot 1000 away can't beat a path of
        // 900 and its path need not be asked for. SPOT_REACH also limits the straight line, not
        // the path.
        if (d > best || d > SPOT_REACH) continue;
        const float path = gpWorld->getPathDistance(spot.m_pNode, from, true);
        // On equal paths the earlier spot in the list stays chosen.
        if (path < best) {
            best = path;
            chosen = i;
        }
    }
    return chosen;
}

std::shared_ptr<ai::task> building_fishery::planFishing()
{
    if (isWinter() || m_bEmptying || isStorageFull()) return nullptr;
    // The first idle boat in slot order; the others wait for the next worker.
    int slot = -1;
    fishing_boat* boat = nullptr;
    for (int i = 0; i < m_iVehicleSlotCount && !boat; ++i) {
        fishing_boat* b = asFishingBoat(m_aVehicleSlots[i].m_pVehicle);
        // The boat must be idle, which leaves out those on a trip or being moved, and have a home
        // node, where the plan ends its voyage.
        if (b && b->m_eMode == agent::MODE_IDLE && b->m_pHomeNode) {
            slot = i;
            boat = b;
        }
    }
    if (!boat) return nullptr;
    NavNode* mooring = getMooringNode(slots().nodeOf(slot));
    const int spotIndex = chooseFishingSpot();
    // Last way out before anything is claimed: a failed try leaves the boat idle and the spot
    // free.
    if (spotIndex < 0 || !mooring) return nullptr;
    fishingSpot& spot = gpWorld->m_aFishingSpots[spotIndex];
    // Takes the spot away from chooseFishingSpot until the plan's RELEASE_FISHING_SPOT step; the
    // boat's new mode likewise sends the next worker on to another boat.
    spot.m_flStock = fishingSpot::TAKEN;
    boat->m_eMode = transport::MODE_PARKED_AWAY;
    boat->clearResources(false);
    // Gives 15 to 23 fish: a roll of 26 leaves 8, so the catch is 23.
    const float catchSize = static_cast<float>(15 + gameRandom() % 9);
    NavNode* home = boat->m_pHomeNode;
    const resource fish{resource::FISH, 0.0f, false, false};
    auto plan = std::make_shared<ai::task>();
    startPlan(*plan, ai::PLAN_FISH);
    plan->addWalkAndWait(getEntranceNode(), 1.0f, -1);
    plan->addAction(mooring, 0.0f, boat, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(spot.m_pNode, 1.0f, -1);
    // The same catchSize is loaded into the boat here, taken out at home and added to the dock at
    // the end, so the three amounts must agree. Only the last step counts as produced, or the
    // catch would be counted more than once.
    plan->addResourceTransfer(spot.m_pNode, FISHING_PAUSE, -1, boat, fish, catchSize, 0.0f, ai::action::STAT_NONE);
    plan->addAction(spot.m_pNode, 0.0f, nullptr, ai::action::RELEASE_FISHING_SPOT, false, -1, nullptr, 0.0f);
    plan->addAction(home, 0.0f, boat, ai::action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
    plan->addResourceTransfer(home, 0.0f, -1, boat, fish, -catchSize, 0.0f, ai::action::STAT_NONE);
    plan->addWalkAndWait(home, 0.0f, -1);
    // The boat's place and the mooring node share a point but are separate nodes, so the man jumps
    // onto the pier and can then walk by the shore node to the entrance.
    plan->addAction(mooring, 0.0f, nullptr, ai::action::JUMP_TO_NODE, false, -1, nullptr, 0.0f);
    plan->addResourceTransfer(getEntranceNode(), 0.0f, resource::getCarryModel(resource::FISH), this, fish, catchSize,
                              0.0f, ai::action::STAT_PRODUCED);
    return plan;
}

std::shared_ptr<ai::task> building_fishery::getRelocationTask()
{
    if (isWinter()) return nullptr;
    for (int i = 0; i < m_iVehicleSlotCount; ++i) {
        vehicleSlot& s = m_aVehicleSlots[i];
        fishing_boat* boat = asFishingBoat(s.m_pVehicle);
        if (!s.m_bRelocating || !boat || boat->m_eMode != agent::MODE_IDLE) continue;
        // Gives null for a missing target as well as for a building that is not a fishing dock,
        // and both end in the move being called off below.
        auto* target = dynamic_cast<building_fishery*>(s.m_pRelocationTarget);
        NavNode* arrival = target ? target->getMooringNode(s.m_pRelocationNode) : nullptr;
        NavNode* mooring = getMooringNode(slots().nodeOf(i));
        if (!arrival || !mooring) {
            // The target went or its place was never kept: the move is off.
            s.m_bRelocating = false;
            s.m_pRelocationTarget = nullptr;
            s.m_pRelocationNode = nullptr;
            continue;
        }
        // Keeps planFishing and later calls of this method from taking the boat while the move is
        // under way.
        boat->m_eMode = transport::MODE_PARKED_AWAY;
        auto plan = std::make_shared<ai::task>();
        startPlan(*plan, ai::PLAN_RELOCATE_BOAT);
        plan->addAction(mooring, 0.0f, boat, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
        // The boat leaves this dock before it enters the target, and the man boards it first and
        // ends on the target's own mooring node.
        plan->addAction(boat->m_pHomeNode, 0.0f, boat, ai::action::LEAVE_BUILDING, false, -1, this, 0.0f);
        plan->addAction(s.m_pRelocationNode, 0.0f, boat, ai::action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
        plan->addAction(s.m_pRelocationNode, 0.0f, boat, ai::action::ENTER_BUILDING, false, -1, target, 0.0f);
        plan->addAction(arrival, 0.0f, nullptr, ai::action::JUMP_TO_NODE, false, -1, nullptr, 0.0f);
        return plan;
    }
    return nullptr;
}

// --- status -------------------------------------------------------------------

wstr building_fishery::getStatusText()
{
    if (m_eState != ACTIVE || m_aWorkers.isEmpty()) return building::getStatusText();
    bool anyBoat = false;
    // Starts true and turns false at the first boat that still works. With no boats it stays true,
    // so the test for having a boat at all must come first.
    bool allBroken = true;
    for (int i = 0; i < m_iVehicleSlotCount; ++i) {
        const auto* boat = static_cast<const transport*>(asFishingBoat(m_aVehicleSlots[i].m_pVehicle));
        if (!boat) continue;
        anyBoat = true;
        allBroken = allBroken && boat->m_eMode == transport::MODE_BROKEN && !(boat->m_flCondition > 0.0f);
    }
    if (!anyBoat) return translated("No boats for fishing");
    // Shown only when salt is what holds up drying: 50 fish with 29 salt qualifies, 40 fish does
    // not. It comes before the winter text because salting goes on in winter.
    if (getResourceAmount(resource::DRIED_FISH, false, true) < getStockLimit(resource::DRIED_FISH) &&
        freeStock(resource::SALT) < SALT_PER_BATCH && freeStock(resource::FISH) >= FISH_PER_BATCH)
        return translated("No salt for dried fish production");
    if (isWinter()) return translated("Can't fish in winter");
    if (allBroken) return translated("All boats need repair");
    return building::getStatusText();
}

} // namespace ent

void markFisheryForPathRefresh()
{
    if (!gpWorld) return;
    for (ent::base* e : gpWorld->m_aBuildings) {
        // The cast skips buildings of other kinds, and onWallsChanged itself skips docks that are
        // not active.
        if (auto* dock = dynamic_cast<ent::building_fishery*>(e)) dock->onWallsChanged();
    }
}
