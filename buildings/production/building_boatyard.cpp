/*
 * Builds and repairs boats at a slip on the shore. update takes a town order once a worker is
 * hired, advanceBoatBuild moves its progress from 0 to 1, and completeOrder turns it into a boat
 * and queues a delivery plan. getNextTask hands workers deliveries, build plans and repair plans,
 * except in winter. The launch node is where boats are put, and its island tells which water the
 * yard serves; the mooring node at the same point is where workers get on and off. Orders belong
 * to the town's list, so the yard gives back or removes the one it holds.
 */
#include "buildings/production/building_boatyard.h"

#include <cmath>

#include "app/localisation.h"
#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/logistics/vehicle_works.h"
#include "buildings/production/building_fishery.h"
#include "buildings/production/dock_layout.h"
#include "buildings/record_fields.h"
#include "buildings/town/town_kit.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "ent/fishing_boat.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "ent/trading_boat.h"
#include "world/nav/nav_requests.h"
#include "world/shore_snap.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kEntrance(-20, 0, -60);
const vec3 kLaunch(80, 0, 10);
const vec3 kWork(-15, 0, -3);
const vec3 kCart(-75, 0, -20);

const dockLayout& boatyardLayout()
{
    // Built on the first call and shared by all boatyards afterwards, so it must hold nothing that
    // depends on one building.
    static const dockLayout layout = [] {
        dockLayout l;
        l.m_vWallStart = vec3(-15, 0, 48);
        l.m_vWallEnd = vec3(-10, 0, -76);
        l.m_avGiveWay[0] = vec3(100, 0, 50);
        l.m_avGiveWay[1] = vec3(-90, 0, 50);
        l.m_avGiveWay[2] = vec3(-90, 0, -80);
        l.m_avGiveWay[3] = vec3(100, 0, -80);
        l.m_vLandTest = vec3(-80, 0, -20);
        chunk_array<vec3> yard;
        for (const vec3& p : {vec3(-90, 0, -77), vec3(0, 0, -77), vec3(0, 0, 50), vec3(-90, 0, 50)}) yard.push(p);
        l.m_aYards.push(yard);
        return l;
    }();
    return layout;
}

// Compares addresses without reading the order, so it can be asked about a pointer that no longer
// leads to one.
bool isWorldOrder(const order* o)
{
    if (!o || !gpWorld) return false;
    for (const order* known : gpWorld->m_aOrders)
        if (known == o) return true;
    return false;
}

bool isBoatOrder(const order* o) { return o->m_iKind == VEHICLE_FISHING_BOAT || o->m_iKind == VEHICLE_TRADE_BOAT; }

void startPlan(ai::task& plan, int32_t type)
{
    plan.m_iType = type;
    if (gpWorld) plan.m_flStartTime = static_cast<float>(gpWorld->getGameTime());
}

NavNode* mooringOf(building* dock, NavNode* vehicleNode)
{
    // A null dock or one that is no fishery gives null, so homeDockOf's answer can be passed in
    // unchecked.
    auto* fishery = dynamic_cast<building_fishery*>(dock);
    return fishery ? fishery->getMooringNode(vehicleNode) : nullptr;
}

// The dock whose slot holds the boat, found among the town's buildings so
// that a dock gone meanwhile is never asked.
building* homeDockOf(const fishing_boat& boat)
{
    if (!gpWorld) return nullptr;
    for (base* e : gpWorld->m_aBuildings) {
        auto* dock = dynamic_cast<building_fishery*>(e);
        if (!dock) continue;
        for (const vehicleSlot& slot : dock->m_aVehicleSlots)
            if (slot.m_pVehicle == &boat) return dock;
    }
    return nullptr;
}

} // namespace

building_boatyard::building_boatyard()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
}

void building_boatyard::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_boatyard.tst", "building_boatyard.build");
        // The hull on the slip is drawn by the boatyard itself, as far as it is built.
        if (buildingPart* hull = addTownPart(*this, "fishing_boat_build.tst", nullptr, vec3(-20, 20, 8), 90.0f))
            hull->m_bVisible = false;
        const vec3 barrels[] = {
            {-75, 19.5f, 36}, {-68, 19.5f, 41}, {27, 19.5f, -55}, {32, 19.5f, -61}, {25, 19.5f, -63}};
        for (int i = 0; i < 5; ++i) {
            buildingPart* barrel = townKit::addBarrel(*this, barrels[i]);
            if (i >= 2) barrel->m_flShade = 0.5f;
        }
    }
    m_vWoodStack = vec3(-70, 0, 0);
    m_vClayStack = vec3(-70, 0, 0);
    m_vNailStack = vec3(-70, 0, 10);
    m_bFlatParts = true;
    m_iVacancySex = 1;
    m_bHireWomen = false;
    m_iMaxWorkers = 2;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
    if (m_aSupplyRequests.isEmpty()) m_aSupplyRequests.push(supply_request{resource::WOOD, 2500.0f, 0.0f, 0.0f});
}

// --- saved record -------------------------------------------------------------

namespace {

// The slip's record after the building's, up to the version-gated flag.
auto slipFields(building_boatyard& b)
{
    // save and load walk this same tuple, so the two cannot fall out of step; changing its order
    // or members changes the saved format.
    return std::tie(b.m_pLaunchNode, b.m_pMooringNode, b.m_vWallStart, b.m_vWallEnd);
}

} // namespace

void building_boatyard::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, slipFields(*this));
    // The flag sits between the slip's fields and the order reference; load must test the same
    // version at the same place, or the reference after it would be read from the wrong position.
    if (ar.m_iVersion >= VERSION_PREVENTIVE_REPAIRS) ar.writeBool(m_bPreventiveRepairs);
    ar.writeOrderRef(m_pCurrentOrder);
}

void building_boatyard::load(archive& ar)
{
    building::load(ar);
    m_pLaunchNode = nullptr;
    m_pMooringNode = nullptr;
    m_pCurrentOrder = nullptr;
    // Files older than VERSION_PREVENTIVE_REPAIRS hold no such flag, and this value then stands.
    m_bPreventiveRepairs = false;
    recordFields::load(ar, slipFields(*this));
    if (ar.m_iVersion >= VERSION_PREVENTIVE_REPAIRS) ar.readBool(m_bPreventiveRepairs);
    ar.readOrderRef(&m_pCurrentOrder);
}

void building_boatyard::postLoad()
{
    building::postLoad();
    if (m_pCurrentOrder && (!isWorldOrder(m_pCurrentOrder) || !isBoatOrder(m_pCurrentOrder))) {
        logLine("WARNING: %s: the order it works on is no boat order of the town; it is dropped", className());
        m_pCurrentOrder = nullptr;
    }
    // Its own order stays taken, whatever the file said.
    if (m_pCurrentOrder) m_pCurrentOrder->m_bTaken = true;
    for (NavNode** node : {&m_pLaunchNode, &m_pMooringNode}) {
        // While either node is null planRepair plans nothing, and without a launch node
        // completeOrder puts a new boat at the building's own position.
        if (*node && !m_aNodes.contains(*node)) {
            logLine("WARNING: %s: a pier node is not one of its nodes; it is dropped", className());
            *node = nullptr;
        }
    }
}

// --- layout -------------------------------------------------------------------

void building_boatyard::createNodes()
{
    // The launch node doubles as the mark that the pier was laid out: once it exists, from an
    // earlier call or a saved game, neither the wall nor the pier nodes are made again.
    if (!m_pLaunchNode) {
        dockPier::raiseWall(*this, boatyardLayout(), m_vWallStart, m_vWallEnd);
        if (!m_pEntrance) m_pEntrance = placeNode(dockPier::toWorld(*this, kEntrance), true, false, nullptr);
        m_pLaunchNode = placeNode(dockPier::toWorld(*this, kLaunch), true, false, nullptr);
        // This second node at the launch point is the workers' side: plans board and leave boats
        // here, while boats are placed and parked at the launch node.
        m_pMooringNode = placeNode(dockPier::toWorld(*this, kLaunch), false, true, nullptr);
        if (!m_pWorkNode) m_pWorkNode = placeNode(dockPier::toWorld(*this, kWork), true, false, nullptr);
        if (!m_pCartNode) m_pCartNode = placeNode(dockPier::toWorld(*this, kCart), true, false, nullptr);
        // Posted last because it names both nodes, which must exist by then; it ties the mooring
        // to the work node.
        postInterconnectRequest(worldNavQueue(), m_pMooringNode, m_pWorkNode, false);
    }
    building::createNodes();
}

bool building_boatyard::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    return dockPier::checkShore(*this, boatyardLayout(), m_bOnWater, flags);
}

chunk_array<chunk_array<vec3>> building_boatyard::getYardPolygons() { return dockPier::yards(*this, boatyardLayout()); }

void building_boatyard::onConstructionFinished()
{
    building::onConstructionFinished();
    // The yard's land counts as the town's at once.
    if (!gpWorld) return;
    // The nodes' relinking, just queued, writes the same fields on the
    // navigation thread.
    const navGraphLock graph(*gpWorld);
    // Nodes at height 0 or more join the main island. A launch node below that keeps its own
    // island, which waterIsland reports.
    for (NavNode* node : m_aNodes)
        if (node && gpWorld->getTerrainHeight(node->vPos, true) >= 0.0f) node->iIsland = gpWorld->m_iMainIsland;
}

// takeNextOrder and findBoatToRepair both go by this number, so a yard serves the water its launch
// node lies on.
int building_boatyard::waterIsland() const { return m_pLaunchNode ? m_pLaunchNode->iIsland : -1; }

// --- orders -------------------------------------------------------------------

void building_boatyard::update()
{
    if (m_eState == PLACING) m_bOnWater = snapBuildingToShore(*this);
    if (m_eState == ACTIVE) {
        // The exact comparison holds because advanceBoatBuild sets progress to exactly 1 once it
        // gets there. Completing comes before taking, so a yard that just finished can pick up its
        // next order in the same frame.
        if (m_pCurrentOrder && m_pCurrentOrder->m_flProgress == 1.0f) completeOrder();
        if (!m_pCurrentOrder && !m_aWorkers.isEmpty()) takeNextOrder();
    }
    building::update();
}

void building_boatyard::takeNextOrder()
{
    m_pCurrentOrder = takeOrder(VEHICLE_FISHING_BOAT, waterIsland());
    if (!m_pCurrentOrder) m_pCurrentOrder = takeOrder(VEHICLE_TRADE_BOAT, waterIsland());
}

bool building_boatyard::advanceBoatBuild()
{
    // With no order left the answer is true, as for a finished one, so that work on an order given
    // back by startDemolish can end.
    if (!m_pCurrentOrder) return true;
    m_pCurrentOrder->m_flProgress += static_cast<float>((gpWorld ? gpWorld->getFrameTime() : 0.0) * BUILD_RATE);
    if (m_pCurrentOrder->m_flProgress < 1.0f) return false;
    // Cuts off the overshoot: 0.999 plus a step of 0.002 is stored as 1, the value update waits
    // for.
    m_pCurrentOrder->m_flProgress = 1.0f;
    return true;
}

void building_boatyard::completeOrder()
{
    order& o = *m_pCurrentOrder;
    building* client = o.m_pClient;
    NavNode* slot = client ? client->reserveVehicleSlotFor(&o) : nullptr;
    transport* boat = o.m_iKind == VEHICLE_FISHING_BOAT ? static_cast<transport*>(new fishing_boat())
                                                        : static_cast<transport*>(new trading_boat());
    const vec3 at = m_pLaunchNode ? m_pLaunchNode->vPos : m_vPos;
    boat->setTypeName();
    boat->setPosition(at);
    boat->m_matWorld.setTranslation(at);
    boat->assignToBuilding(m_pLaunchNode, true);
    gpWorld->m_aNewEnts.push(boat);
    if (slot) {
        // The worker boards from the mooring, goes over to the launch node and brings the boat to
        // the client's slot. A fishery also has a mooring for the slot, where he gets off; other
        // clients get no such step.
        auto plan = std::make_shared<ai::task>();
        startPlan(*plan, ai::PLAN_DELIVER_BOAT);
        plan->addAction(m_pMooringNode, 0.0f, boat, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
        plan->addWalkAndWait(m_pLaunchNode, 0.0f, -1);
        plan->addAction(m_pLaunchNode, 0.0f, nullptr, ai::action::CROSS_TO_NODE, false, -1, nullptr, 0.0f);
        plan->addAction(slot, 0.0f, boat, ai::action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
        plan->addAction(slot, 0.0f, boat, ai::action::ENTER_BUILDING, false, -1, client, 0.0f);
        if (NavNode* mooring = mooringOf(client, slot))
            plan->addAction(mooring, 0.0f, nullptr, ai::action::JUMP_TO_NODE, false, -1, nullptr, 0.0f);
        // As long as this waits in the queue, canDemolish refuses.
        m_aTaskQueue.push(plan);
    } else {
        // The client went or keeps no place for it: the boat stays at the
        // slip, free for the town, instead of being lost.
        logLine("WARNING: %s: nowhere to deliver the finished %s; it stays at the boatyard", className(),
                boat->className());
    }
    // Lets go of the order before removing it, so the yard is not left pointing at a removed one;
    // o must not be used after removeOrder.
    m_pCurrentOrder = nullptr;
    removeOrder(&o);
}

void building_boatyard::startDemolish()
{
    building::startDemolish();
    if (!m_bDemolishing || !m_pCurrentOrder) return;
    // The order goes back to the town; the work on the hull is lost.
    m_pCurrentOrder->m_bTaken = false;
    // Progress 0 also makes planBuild treat the order as fresh, so the yard that takes it next
    // spends the full wood again.
    m_pCurrentOrder->m_flProgress = 0.0f;
    m_pCurrentOrder = nullptr;
}

bool building_boatyard::canDemolish(wstr& reason)
{
    if (!m_aTaskQueue.isEmpty()) {
        translate(reason, str("Need to relocate boats first"), str(""));
        return false;
    }
    return building::canDemolish(reason);
}

// --- plans --------------------------------------------------------------------

std::shared_ptr<ai::task> building_boatyard::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    // The yard rests in winter.
    if (!building_fishery::isWinter())
        if (std::shared_ptr<ai::task> work = vehicleWorks::nextWork(
                m_aTaskQueue, [this] { return planBuild(); }, [this] { return planRepair(); }))
            return work;
    // Reached in winter or when nothing was planned; queued deliveries are not handed out in
    // winter either.
    return building::getNextTask(c);
}

std::shared_ptr<ai::task> building_boatyard::planBuild()
{
    if (!m_pCurrentOrder || m_pCurrentOrder->m_flProgress >= 1.0f || !m_pWorkNode) return nullptr;
    // The wood goes in before the first blow; later workers only work.
    const bool fresh = m_pCurrentOrder->m_flProgress == 0.0f;
    // A boat already begun needs 0 wood, so the test below lets workers on with an empty store.
    const float wood = fresh ? BOAT_WOOD : 0.0f;
    if (freeStock(resource::WOOD) < wood) return nullptr;
    auto plan = std::make_shared<ai::task>();
    startPlan(*plan, ai::PLAN_BUILD_BOAT);
    if (fresh)
        plan->addResourceTransfer(getEntranceNode(), 0.0f, -1, this, resource{resource::WOOD, 0.0f, false, false},
                                  -wood, 0.0f, ai::action::STAT_SPENT);
    vehicleWorks::addHammering(*plan, *this, m_pWorkNode, ai::action::BUILD_BOAT, this, 0.0f);
    plan->addWalkAndWait(getEntranceNode(), 1.0f, -1);
    return plan;
}

transport* building_boatyard::findBoatToRepair() const
{
    if (!gpWorld) return nullptr;
    const int island = waterIsland();
    for (base* e : gpWorld->m_aEnts) {
        if (!e || !e->isFishingBoat()) continue;
        auto* boat = static_cast<fishing_boat*>(e);
        if (!boat->m_pHomeNode || boat->m_pHomeNode->iIsland != island) continue;
        // The first boat that qualifies is taken, not the one in the worst state.
        if (vehicleWorks::needsRepair(boat->m_flCondition, boat->m_eMode == transport::MODE_BROKEN,
                                      boat->m_eMode == agent::MODE_IDLE, m_bPreventiveRepairs, PREVENTIVE_CONDITION))
            return boat;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_boatyard::planRepair()
{
    if (freeStock(resource::WOOD) < REPAIR_WOOD || !m_pLaunchNode || !m_pMooringNode || !m_pWorkNode) return nullptr;
    auto* boat = static_cast<fishing_boat*>(findBoatToRepair());
    if (!boat) return nullptr;
    NavNode* home = boat->m_pHomeNode;
    NavNode* dockMooring = mooringOf(homeDockOf(*boat), home);
    if (!dockMooring) return nullptr;
    // Claims the boat: findBoatToRepair now sees it as neither broken nor idle. All returns
    // without a plan lie above this line, or a boat would stay claimed with nobody coming for it.
    boat->m_eMode = transport::MODE_PARKED_AWAY;
    auto plan = std::make_shared<ai::task>();
    startPlan(*plan, ai::PLAN_REPAIR_BOAT);
    // The way out: the worker boards at the dock, brings the boat to the slip and gets off at the
    // yard's mooring.
    plan->addAction(dockMooring, 0.0f, boat, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(home, 0.0f, -1);
    plan->addWalkAndWait(home, 0.0f, -1);
    plan->addAction(home, 0.0f, nullptr, ai::action::CROSS_TO_NODE, false, -1, nullptr, 0.0f);
    plan->addAction(m_pLaunchNode, 0.0f, boat, ai::action::TRANSPORT_PARK, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(m_pLaunchNode, 0.0f, -1);
    plan->addAction(m_pMooringNode, 0.0f, nullptr, ai::action::JUMP_TO_NODE, false, -1, nullptr, 0.0f);
    // Wood is taken when this step is reached, not at planning; the test at the top looked at the
    // stock of that earlier moment.
    plan->addResourceTransfer(getEntranceNode(), 0.0f, -1, this, resource{resource::WOOD, 0.0f, false, false},
                              -REPAIR_WOOD, 0.0f, ai::action::STAT_SPENT);
    plan->addAction(m_pWorkNode, 0.0f, boat, ai::action::SET_VEHICLE_BUILDING, false, -1, this, 0.0f);
    vehicleWorks::addHammering(*plan, *this, m_pWorkNode, ai::action::REPAIR_VEHICLE, boat, REPAIR_PAUSE);
    plan->addAction(m_pWorkNode, 0.0f, boat, ai::action::CLEAR_VEHICLE_BUILDING, false, -1, this, 0.0f);
    // The way back mirrors the way out: board at the slip, cross, return to the home slot, then
    // get off at the dock's mooring.
    plan->addAction(m_pMooringNode, 0.0f, boat, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(m_pLaunchNode, 0.0f, -1);
    plan->addAction(m_pLaunchNode, 0.0f, nullptr, ai::action::CROSS_TO_NODE, false, -1, nullptr, 0.0f);
    plan->addAction(home, 0.0f, boat, ai::action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(home, 0.0f, -1);
    plan->addAction(dockMooring, 0.0f, nullptr, ai::action::JUMP_TO_NODE, false, -1, nullptr, 0.0f);
    return plan;
}

// --- status -------------------------------------------------------------------

wstr building_boatyard::getStatusText()
{
    if (m_eState != ACTIVE || m_aWorkers.isEmpty() || !m_pCurrentOrder) return building::getStatusText();
    if (building_fishery::isWinter()) return translated("Can't complete an order in winter");
    const float wood = getResourceAmount(resource::WOOD, false, true);
    // Both wood tests need the yard to be short, so the town-wide one comes first; the other way
    // round its text would never show.
    if (wood < BOAT_WOOD && gpWorld && gpWorld->getResourceTotal(resource::WOOD, false) < BOAT_WOOD)
        return translated("Can't find WOOD anywhere");
    if (wood < BOAT_WOOD) return translated("Getting wood");
    return translated("Building a boat", "boatyard");
}

int building_boatyard::hullElementsShown(int elements, float progress)
{
    // 40 parts at progress 0.26 give 10.4, so 10 are shown; progress 0 shows none and 1 shows all.
    return static_cast<int>(std::lround(static_cast<double>(elements) * static_cast<double>(progress)));
}

} // namespace ent
