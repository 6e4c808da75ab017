/*
 * Works through one vehicle order at a time, held in m_pOrder, by handing plans to the workers.
 * update() takes an open order, claims the animals it needs and queues their fetching; planBuild()
 * then sends workers to the work node, where buildStep() raises the order's progress. At full
 * progress update() calls handOver(), which makes the vehicle and queues its delivery.
 * planRepair() looks for worn vehicles instead. Orders, animals and vehicles are marked as taken,
 * promised or reserved before their plan is handed out, so that another search passes them over.
 */
#include "buildings/logistics/building_carpenter.h"

#include <algorithm>

#include "app/localisation.h"
#include "buildings/building_geometry.h"
#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/vehicle_works.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/plough_wagon.h"
#include "ent/stone_cart.h"
#include "ent/task.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Modes of a draft animal on its way to a carpentry and waiting there.
constexpr int32_t kAnimalWaiting = 6;
constexpr int32_t kAnimalPromised = 9;

// What one kind of order asks of the carpentry.
struct carpentryKind {
    int32_t m_iKind;
    // Wood taken once, when the build starts. The metal parts follow from it at one hundredth: a
    // wagon takes 3000 Wood and 30 Metal parts.
    float m_flWood;
    // Progress per unit of frame time. At 0.008 the steps must add up to 125 units for a finished
    // vehicle, at 0.01 to 100.
    float m_flRate;
    int32_t m_iBuildType;
    int32_t m_iDeliveryType;
};

// A kind with no row here is refused by postLoad, planBuild and countOpenOrders. takeNextOrder and
// makeVehicle name their kinds themselves, so a new row needs a branch there as well.
constexpr carpentryKind kKinds[] = {
    {VEHICLE_WAGON, 3000.0f, 0.008f, ai::PLAN_UNSET, ai::PLAN_DELIVER_WAGON},
    {VEHICLE_PLOUGH, 2000.0f, 0.008f, ai::PLAN_BUILD_PLOUGH, ai::PLAN_DELIVER_PLOUGH},
    {VEHICLE_CART, 1500.0f, 0.01f, ai::PLAN_BUILD_CART, ai::PLAN_DELIVER_CART},
    {VEHICLE_MINING_CART, 1500.0f, 0.01f, ai::PLAN_BUILD_CART, ai::PLAN_DELIVER_CART},
};

// Null means the carpentry does not build this kind. The result points into the constant table, so
// it may be kept.
const carpentryKind* kindOf(int32_t kind)
{
    for (const carpentryKind& k : kKinds)
        if (k.m_iKind == kind) return &k;
    return nullptr;
}

// Carts need no animals, and a worker takes them along by TAKE_CART and RETURN_CART, where wagons
// and ploughs are boarded.
bool isCarts(int32_t kind) { return kind == VEHICLE_CART || kind == VEHICLE_MINING_CART; }

// The first open order of the kind, taken now.
order* takeFirstOpen(int32_t kind) { return takeOrder(kind, -1); }

bool isWorldOrder(const order* o)
{
    // The order is compared by address and not read through, so this must come before any look at
    // its fields.
    if (!o || !gpWorld) return false;
    for (const order* known : gpWorld->m_aOrders)
        if (known == o) return true;
    return false;
}

bool livesIn(const livestock_animal& a, const char* kind)
{
    return a.m_pHome && a.m_pHome->isBuilding() && a.m_pHome->isType(str(kind));
}

// A draft horse dragged onto a saltworks' wheel still names its stable as
// home; only a horse the stable keeps in its herd is there to be fetched.
bool keptByItsStable(horse& h)
{
    // The cast gives null for a horse without a home as well as for one housed elsewhere, so both
    // count as not kept.
    const auto* stable = dynamic_cast<const building_stable*>(h.m_pHome);
    return stable && stable->m_aHorses.contains(&h);
}

NavNode* entranceOf(base* b) { return b && b->isBuilding() ? static_cast<building*>(b)->getEntranceNode() : nullptr; }

// Free for an order, and kept where a worker can pick it up.
bool isFreeForOrder(const livestock_animal& a)
{
    // An order, a destination and the promised mode each mark the animal as spoken for. The home
    // must have an entrance because queueFetch sends the worker there.
    return a.m_bResident && !a.m_pOrder && !a.m_pDestination && a.m_eMode != kAnimalPromised && entranceOf(a.m_pHome);
}

int modelNamed(const char* name) { return gpWorld ? gpWorld->m_assets.getModelIndex(str(name)) : -1; }

int layersOf(int model)
{
    // Zero stands for no world, an index out of range or an empty model slot, so a caller may pass
    // the -1 that modelNamed returns.
    if (!gpWorld || model < 0 || model >= gpWorld->m_assets.m_aModels.size() || !gpWorld->m_assets.m_aModels[model])
        return 0;
    return gpWorld->m_assets.m_aModels[model]->m_aBuildStages.size();
}

void startPlan(ai::task& plan, int32_t type)
{
    plan.m_iType = type;
    if (gpWorld) plan.m_flStartTime = static_cast<float>(gpWorld->getGameTime());
}

// Take the materials at the entrance, then work at the node with the hammer:
// the working pose, the sound, the work itself, and the pose ended.
void addMaterials(ai::task& plan, building& b, float wood, float metal)
{
    NavNode* entrance = b.getEntranceNode();
    // The amounts are negated because the building gives this stock up: a new plough passes -2000
    // Wood and -20 Metal parts.
    plan.addResourceTransfer(entrance, 0.0f, -1, &b, resource{resource::WOOD, 0.0f, false, false}, -wood, 0.0f,
                             ai::action::STAT_SPENT);
    plan.addResourceTransfer(entrance, 0.0f, -1, &b, resource{resource::METAL_PARTS, 0.0f, false, false}, -metal, 0.0f,
                             ai::action::STAT_SPENT);
}

void addHammering(ai::task& plan, building& b, NavNode* at, int workKind, base* workTarget, float wait)
{
    vehicleWorks::addHammering(plan, b, at, workKind, workTarget, wait);
}

bool needsRepair(float condition, bool broken, bool idle, bool preventive)
{
    // Supplies the carpentry's own preventive limit of 0.1 to the test in vehicleWorks.
    return vehicleWorks::needsRepair(condition, broken, idle, preventive, building_carpenter::PREVENTIVE_CONDITION);
}

} // namespace

building_carpenter::building_carpenter()
{
    m_iVacancySex = 1;
    m_iMaxWorkers = 3;
    m_flStorageCapacity = 8000.0f;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
}

void building_carpenter::init()
{
    building::init();
    // Parts that are already there are kept, so a second init adds no doubles. The order of adding
    // matters: vehicleInProgress takes part 1 for a wagon or cart and part 3 for a plough.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_carpenter.tst", "building_carpenter.build");
        // The vehicles in progress stand at the work place and are drawn by
        // the carpentry itself, never by the building's own drawing.
        for (const char* model : {"viz_build.tst", "chumak_viz_build.tst", "plough_build.tst"})
            if (buildingPart* part = addTownPart(*this, model, nullptr, vec3(-5.0f, 0.0f, -70.0f)))
                part->m_bVisible = false;
    }
    // Set again after building::init(), so that these values stand whatever the base class left in
    // them.
    m_iVacancySex = 1;
    m_iMaxWorkers = 3;
    m_flStorageCapacity = 8000.0f;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
    // Enough for the dearest order, a wagon: 3000 Wood and 3000 * 0.01 = 30 Metal parts.
    requestByDefault(*this, {{resource::WOOD, 3000.0f}, {resource::METAL_PARTS, 30.0f}});
}

void building_carpenter::save(archive& ar)
{
    // load() reads the same fields in this order. The flag comes last and depends on the save's
    // version, so moving a field breaks existing saves.
    building::save(ar);
    ar.writeOrderRef(m_pOrder);
    ai::writeNodeRef(ar, m_pRepairNode);
    ar.writeBool(m_bPreventiveRepairs);
}

void building_carpenter::load(archive& ar)
{
    building::load(ar);
    // Cleared first, so that nothing from before the load remains. Whether the two references make
    // sense is checked in postLoad.
    m_pOrder = nullptr;
    m_pRepairNode = nullptr;
    m_bPreventiveRepairs = false;
    ar.readOrderRef(&m_pOrder);
    ar.readNodeRef(&m_pRepairNode);
    // An older save has no such value; reading one would swallow the data that follows. The flag
    // then stays false.
    if (ar.m_iVersion >= VERSION_PREVENTIVE_REPAIRS) ar.readBool(m_bPreventiveRepairs);
}

void building_carpenter::postLoad()
{
    building::postLoad();
    // Membership is checked first because the next test reads the order's kind, which needs an
    // order that really exists.
    if (m_pOrder && !isWorldOrder(m_pOrder)) {
        logLine("WARNING: %s: the order it works on is not one of the town's orders; it is dropped", className());
        m_pOrder = nullptr;
    }
    // A boat's order would come out as a wagon: only the land vehicles are
    // built here.
    if (m_pOrder && !kindOf(m_pOrder->m_iKind)) {
        logLine("WARNING: %s: the order it works on is for a vehicle of kind %d, which it does not build; it is "
                "dropped",
                className(), m_pOrder->m_iKind);
        m_pOrder = nullptr;
    }
    // The order it works on is taken, whatever the file said, so no other
    // carpentry starts it again.
    if (m_pOrder) m_pOrder->m_bTaken = true;
    // With the pointer cleared, repairNode() returns m_pWorkNode.
    if (m_pRepairNode && !m_aNodes.contains(m_pRepairNode)) {
        logLine("WARNING: %s: its repair place is not one of its nodes; the work node serves instead", className());
        m_pRepairNode = nullptr;
    }
}

void building_carpenter::createNodes()
{
    // Offsets are given in the building's own space and turned into world positions, so the nodes
    // follow its place and rotation.
    auto local = [this](float x, float z) {
        return addNode(m_matWorld.transformPoint(vec3(x, 0.0f, z)), true, false, false, true);
    };
    // Each node is made just when it is missing, so nodes that already exist are neither doubled
    // nor replaced.
    if (!m_pEntrance) m_pEntrance = local(0.0f, 0.0f);
    if (!m_pWorkNode) m_pWorkNode = local(-15.0f, -70.0f);
    if (!m_pRepairNode) m_pRepairNode = local(0.0f, -60.0f);
    if (!m_pCartNode) m_pCartNode = local(-50.0f, -45.0f);
    // Two spots, since a plough's oxen wait at 0 and 1. A wagon's horse uses spot 0.
    if (m_aVehicleNodes.isEmpty()) {
        m_aVehicleNodes.push(local(45.0f, -90.0f));
        m_aVehicleNodes.push(local(45.0f, -60.0f));
    }
    building::createNodes();
}

NavNode* building_carpenter::waitingSpot(int index) const
{
    // An index without a spot falls back to the work node, which can itself be null before
    // createNodes has run.
    return index >= 0 && index < m_aVehicleNodes.size() ? m_aVehicleNodes[index] : m_pWorkNode;
}

chunk_array<chunk_array<vec3>> building_carpenter::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-75.0f, 0.0f, -35.0f), vec3(90.0f, 0.0f, -35.0f), vec3(90.0f, 0.0f, 70.0f),
                                   vec3(-75.0f, 0.0f, 70.0f)});
}

bool building_carpenter::canDemolish(wstr& reason)
{
    // Tested before the base class's own reasons, so an order in hand is the reason the player is
    // given.
    if (m_pOrder) {
        translate(reason, str("Need to finish an order first"), str(""));
        return false;
    }
    return building::canDemolish(reason);
}

float building_carpenter::freeStock(resource::type type) const { return getResourceAmount(type, false, false); }

int building_carpenter::countOpenOrders()
{
    if (!gpWorld) return 0;
    int n = 0;
    for (const order* o : gpWorld->m_aOrders)
        if (!o->m_bTaken && kindOf(o->m_iKind)) ++n;
    return n;
}

// --- orders -----------------------------------------------------------------

void building_carpenter::update()
{
    // The exact comparison with 1 holds because buildStep sets that value once the sum reaches it.
    // The animal count must match too: 0 for carts, 1 for a wagon, 2 for a plough.
    if (m_pOrder && m_pOrder->m_flProgress == 1.0f && m_pOrder->compactPointerList() == m_pOrder->m_iAnimalsNeeded)
        handOver();
    // handOver clears m_pOrder, so the next order can be taken in the same frame.
    if (m_eState == ACTIVE && !m_pOrder && !m_aWorkers.isEmpty()) takeNextOrder();
    // Without workers the order goes back to the town just while it has neither progress nor
    // animals. Animals already claimed for a wagon or plough keep it here.
    if (m_eState == ACTIVE && m_pOrder && m_aWorkers.isEmpty() && m_pOrder->m_flProgress == 0.0f &&
        m_pOrder->m_aAnimals.isEmpty())
        releaseOrder();
    building::update();
}

void building_carpenter::releaseOrder()
{
    // Needs an order in hand. The mark must be cleared through the pointer before the pointer is
    // dropped, or no carpentry would find the order open.
    m_pOrder->m_bTaken = false;
    m_pOrder = nullptr;
}

void building_carpenter::takeNextOrder()
{
    // Carts come first, then mining carts, wagons and ploughs. takeFirstOpen has already marked
    // the order as taken, so a branch that does not keep it has to clear the mark.
    if (order* o = takeFirstOpen(VEHICLE_CART)) {
        o->m_iAnimalsNeeded = 0;
        m_pOrder = o;
    } else if (order* m = takeFirstOpen(VEHICLE_MINING_CART)) {
        m->m_iAnimalsNeeded = 0;
        m_pOrder = m;
    } else if (order* w = takeFirstOpen(VEHICLE_WAGON)) {
        // Without a draft animal the order is open again and tried anew.
        if (claimHorse(*w))
            m_pOrder = w;
        else
            w->m_bTaken = false;
    } else if (order* p = takeFirstOpen(VEHICLE_PLOUGH)) {
        // claimOxen changes nothing unless it finds both oxen, so clearing the mark is all there
        // is to undo.
        if (claimOxen(*p))
            m_pOrder = p;
        else
            p->m_bTaken = false;
    }
}

// The world's agents keep the order of its entity list.
bool building_carpenter::claimHorse(order& o)
{
    for (base* e : gpWorld->m_aAgents) {
        auto* h = dynamic_cast<horse*>(e);
        if (!h || !h->m_bDraft || !keptByItsStable(*h) || !isFreeForOrder(*h)) continue;
        // The link runs both ways: the order lists the horse, and the horse names the order and
        // turns to the promised mode, which makes isFreeForOrder refuse it from now on.
        o.m_iAnimalsNeeded = 1;
        o.m_aAnimals.push(h);
        h->m_pOrder = &o;
        h->m_eMode = kAnimalPromised;
        queueFetch(*h, 0, false);
        return true;
    }
    return false;
}

bool building_carpenter::claimOxen(order& o)
{
    // Both oxen are found before either is touched. With a single fit ox the search fails and that
    // ox stays free.
    cow* found[2] = {nullptr, nullptr};
    int n = 0;
    for (base* e : gpWorld->m_aAgents) {
        auto* c = dynamic_cast<cow*>(e);
        // The age must be above 1; an ox of exactly 1 is still too young.
        if (!c || c->m_flAge <= 1.0f || !c->m_bDraft || !livesIn(*c, "building_cowshed") || !isFreeForOrder(*c) ||
            c->m_bMarkedForSlaughter)
            continue;
        found[n++] = c;
        if (n == 2) break;
    }
    if (n < 2) return false;
    o.m_iAnimalsNeeded = 2;
    for (int i = 0; i < 2; ++i) {
        o.m_aAnimals.push(found[i]);
        found[i]->m_pOrder = &o;
        found[i]->m_eMode = kAnimalPromised;
        // The index doubles as the waiting spot, so the two oxen do not stand on each other.
        queueFetch(*found[i], i, true);
    }
    return true;
}

void building_carpenter::queueFetch(livestock_animal& animal, int spot, bool ox)
{
    auto plan = std::make_shared<ai::task>();
    startPlan(*plan, ox ? ai::PLAN_DELIVER_OX : ai::PLAN_DELIVER_HORSE);
    // An ox with a pasture is fetched from the pasture's entrance. A horse is fetched from its
    // home's entrance, whatever its pasture.
    base* pasture = ox && animal.m_pPasture && animal.m_pPasture->isBuilding() ? animal.m_pPasture : nullptr;
    NavNode* pickUp = pasture ? entranceOf(pasture) : entranceOf(animal.m_pHome);
    // An ox at pasture is taken out of two buildings, the pasture here and its home in the next
    // step, both from the same node.
    if (pasture) plan->addAction(pickUp, 0.0f, &animal, ai::action::LEAVE_BUILDING, false, -1, pasture, 0.0f);
    plan->addAction(pickUp, 0.0f, &animal, ai::action::LEAVE_BUILDING, false, -1, animal.m_pHome, 0.0f);
    plan->addAction(pickUp, 0.0f, &animal, ai::action::SEND_ANIMAL_TO_SAME_PLACE, false, -1, this, 0.0f);
    plan->addAction(waitingSpot(spot), 0.0f, nullptr, ai::action::RELEASE_LED_ANIMAL, false, -1, nullptr, 0.0f);
    // One plan for each animal, so a plough's two oxen can be fetched by different workers.
    m_aTaskQueue.push(plan);
}

void building_carpenter::setWaiting(agent* animal)
{
    if (!animal) return;
    // An animal that still has a task or another mode gets waiting as its idle mode, so what it is
    // doing now is not overwritten.
    if (animal->m_pTask || animal->m_eMode != agent::MODE_IDLE)
        animal->m_eIdleMode = kAnimalWaiting;
    else
        animal->m_eMode = kAnimalWaiting;
}

bool building_carpenter::buildStep()
{
    // Without an order there is nothing to work on, and true ends the work step.
    if (!m_pOrder) return true;
    const carpentryKind* k = kindOf(m_pOrder->m_iKind);
    const float rate = k ? k->m_flRate : 0.008f;
    // Every call adds its own share: a wagon with a frame time of 0.5 gains 0.008 * 0.5 = 0.004.
    // Without a world the progress stands still.
    m_pOrder->m_flProgress += rate * static_cast<float>(gpWorld ? gpWorld->getFrameTime() : 0.0);
    if (m_pOrder->m_flProgress >= 1.0f) {
        // Cut back to exactly 1, which update() compares against.
        m_pOrder->m_flProgress = 1.0f;
        return true;
    }
    return false;
}

base* building_carpenter::makeVehicle(order& o)
{
    NavNode* work = m_pWorkNode ? m_pWorkNode : getEntranceNode();
    const vec3 at = work ? work->vPos : m_vPos;
    if (isCarts(o.m_iKind)) {
        base_cart* c =
            o.m_iKind == VEHICLE_CART ? static_cast<base_cart*>(new cart()) : static_cast<base_cart*>(new stone_cart());
        c->setTypeName();
        c->setPosition(at);
        c->init();
        c->m_pHomeNode = work;
        // Reserved, so that planRepair sees it as neither idle nor broken while it awaits
        // delivery. handOver frees it if there is nowhere to bring it.
        c->m_eState = base_cart::RESERVED;
        return c;
    }
    transport* t = nullptr;
    if (o.m_iKind == VEHICLE_PLOUGH) {
        auto* p = new plough_wagon();
        // Age and coat are copied because handOver discards the animals afterwards. The second
        // test covers an order that lists fewer than two.
        for (int i = 0; i < 2 && i < o.m_aAnimals.size(); ++i) {
            p->m_aflHarnessedAge[i] = o.m_aAnimals[i]->m_flAge;
            // The variant is held within the plough's own skins, from 0 to SKINS - 1.
            p->m_aiAnimalSkin[i] = std::clamp(o.m_aAnimals[i]->m_iVariant, 0, plough_wagon::SKINS - 1);
        }
        t = p;
    } else {
        auto* w = new horse_wagon();
        if (!o.m_aAnimals.isEmpty()) {
            w->m_aflHarnessedAge[0] = o.m_aAnimals[0]->m_flAge;
            // A horse's coat may come from a table larger than the wagon's.
            w->m_aiAnimalSkin[0] = std::clamp(o.m_aAnimals[0]->m_iVariant, 0, horse_wagon::SKINS - 1);
        }
        t = w;
    }
    t->setTypeName();
    t->setPosition(at);
    t->m_matWorld.setTranslation(at);
    // Wagons and ploughs get their node through assignToBuilding, where the carts above have
    // m_pHomeNode set directly.
    t->assignToBuilding(work, true);
    return t;
}

void building_carpenter::handOver()
{
    // Kept as a reference because m_pOrder is cleared before the order is removed.
    order& o = *m_pOrder;
    building* client = o.m_pClient;
    // Null when the order has no client or the client has no slot to give; the vehicle is made all
    // the same.
    NavNode* slot = client ? client->reserveVehicleSlotFor(&o) : nullptr;
    // Must come before the animals are marked as trash, since the vehicle takes their ages and
    // coats.
    base* vehicle = makeVehicle(o);
    gpWorld->m_aNewEnts.push(vehicle);
    const carpentryKind* k = kindOf(o.m_iKind);
    if (slot && k) {
        auto plan = std::make_shared<ai::task>();
        startPlan(*plan, k->m_iDeliveryType);
        if (isCarts(o.m_iKind)) {
            plan->addAction(m_pWorkNode, 0.0f, vehicle, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
            plan->addAction(slot, 1.0f, vehicle, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
        } else {
            plan->addAction(m_pWorkNode, 0.0f, vehicle, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
            plan->addAction(slot, 0.0f, vehicle, ai::action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
        }
        // The worker ends inside the client's building, at the slot where the vehicle was left.
        plan->addAction(slot, 0.0f, vehicle, ai::action::ENTER_BUILDING, false, -1, client, 0.0f);
        m_aTaskQueue.push(plan);
    } else {
        // The client went or keeps no place for it: the vehicle stays here,
        // free for the town, instead of being lost.
        logLine("WARNING: %s: nowhere to deliver the finished %s; it stays at the carpentry", className(),
                vehicle->className());
        // makeVehicle left the cart reserved, and with no delivery plan nothing else here would
        // free it. For a wagon or plough asCart is expected to give null.
        if (base_cart* c = asCart(vehicle)) c->m_eState = base_cart::IDLE;
    }
    // The animals become part of the wagon.
    for (agent* a : o.m_aAnimals)
        if (a) a->m_bTrash = true;
    // Dropped first, so the building does not point at an order the town no longer lists. The
    // order must not be used after removeOrder.
    m_pOrder = nullptr;
    removeOrder(&o);
}

// --- tasks ------------------------------------------------------------------

std::shared_ptr<ai::task> building_carpenter::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    // The planners are passed as functions and not called here, because planRepair reserves a
    // vehicle as it plans. Calling it without using the plan would leave that vehicle reserved for
    // nothing.
    if (std::shared_ptr<ai::task> work = vehicleWorks::nextWork(
            m_aTaskQueue, [this] { return planBuild(); }, [this] { return planRepair(); }))
        return work;
    return building::getNextTask(c);
}

std::shared_ptr<ai::task> building_carpenter::planBuild()
{
    if (!m_pOrder || m_pOrder->m_flProgress >= 1.0f || !m_pWorkNode) return nullptr;
    const carpentryKind* k = kindOf(m_pOrder->m_iKind);
    if (!k) return nullptr;
    // Materials go in before the first blow; later workers only work.
    const bool fresh = m_pOrder->m_flProgress == 0.0f;
    // Once work has begun both amounts are 0, so an empty stock does not stop later workers. A new
    // mining cart needs 1500 Wood and 15 Metal parts.
    const float wood = fresh ? k->m_flWood : 0.0f;
    const float metal = wood * 0.01f;
    // Both materials must be there before a plan is made, so the build does not start with half of
    // them.
    if (freeStock(resource::WOOD) < wood || freeStock(resource::METAL_PARTS) < metal) return nullptr;
    auto plan = std::make_shared<ai::task>();
    startPlan(*plan, k->m_iBuildType);
    if (fresh) addMaterials(*plan, *this, wood, metal);
    addHammering(*plan, *this, m_pWorkNode, ai::action::CARPENTER_WORK, this, 0.0f);
    plan->addWalkAndWait(getEntranceNode(), 1.0f, -1);
    return plan;
}

std::shared_ptr<ai::task> building_carpenter::planRepair()
{
    if (!gpWorld || !repairNode()) return nullptr;
    // Checked before the search, so no vehicle is reserved for a repair that lacks material.
    if (freeStock(resource::METAL_PARTS) < REPAIR_METAL_PARTS || freeStock(resource::WOOD) < REPAIR_WOOD)
        return nullptr;
    NavNode* at = repairNode();
    // The first vehicle in the list that needs repair is chosen, not the most worn one.
    for (base* e : gpWorld->m_aEnts) {
        if (e->isCart() || e->isStoneCart()) {
            base_cart* c = asCart(e);
            // The home node is both where the cart is fetched and where it is returned, so a cart
            // without one is passed over.
            if (!c || !c->m_pHomeNode) continue;
            if (!needsRepair(c->m_flCondition, c->m_eState == base_cart::BROKEN, c->m_eState == base_cart::IDLE,
                             m_bPreventiveRepairs))
                continue;
            // Reserved is neither broken nor idle, so the next search does not choose this cart
            // again while the plan runs.
            c->m_eState = base_cart::RESERVED;
            auto plan = std::make_shared<ai::task>();
            startPlan(*plan, ai::PLAN_REPAIR_CART);
            plan->addAction(c->m_pHomeNode, 0.0f, c, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
            plan->addAction(at, 0.0f, c, ai::action::PARK_CART, false, -1, nullptr, 0.0f);
            addMaterials(*plan, *this, REPAIR_WOOD, REPAIR_METAL_PARTS);
            addHammering(*plan, *this, at, ai::action::REPAIR_VEHICLE, c, 30.0f);
            plan->addAction(at, 0.0f, c, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
            plan->addAction(c->m_pHomeNode, 0.0f, c, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
            return plan;
        }
        if (!e->isPloughWagon() && !e->isHorseWagon()) continue;
        auto* t = static_cast<transport*>(e);
        // A wagon or plough with a driver is in use and is left alone.
        if (!t->m_pHomeNode || t->m_pDriver) continue;
        if (!needsRepair(t->m_flCondition, t->m_eMode == transport::MODE_BROKEN, t->m_eMode == agent::MODE_IDLE,
                         m_bPreventiveRepairs))
            continue;
        NavNode* home = t->m_pHomeNode;
        // Does for wagons and ploughs what the reserved state does for carts: the mode is no
        // longer idle or broken.
        t->m_eMode = transport::MODE_PARKED_AWAY;
        auto plan = std::make_shared<ai::task>();
        startPlan(*plan, e->isPloughWagon() ? ai::PLAN_REPAIR_PLOUGH : ai::PLAN_REPAIR_WAGON);
        plan->addAction(home, 0.0f, t, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
        plan->addAction(at, 0.0f, t, ai::action::TRANSPORT_PARK, false, -1, nullptr, 0.0f);
        addMaterials(*plan, *this, REPAIR_WOOD, REPAIR_METAL_PARTS);
        addHammering(*plan, *this, at, ai::action::REPAIR_VEHICLE, t, 30.0f);
        plan->addAction(at, 0.0f, t, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
        // Brought back to the node it was fetched from, so its owner finds it in its usual place.
        plan->addAction(home, 0.0f, t, ai::action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
        return plan;
    }
    return nullptr;
}

wstr building_carpenter::getStatusText()
{
    if (m_eState == ACTIVE && !m_aWorkers.isEmpty() && !m_pOrder && gpWorld) {
        bool waiting = false;
        for (base* e : gpWorld->m_aEnts) {
            if (e->isCart()) {
                const base_cart* c = asCart(e);
                waiting = c && c->m_eState == base_cart::BROKEN;
            } else if (e->isPloughWagon()) {
                waiting = static_cast<const transport*>(e)->m_eMode == transport::MODE_BROKEN;
            }
            // Stops at the first broken vehicle; going on would let a later sound one set the flag
            // back to false.
            if (waiting) break;
        }
        // Metal parts are named first when both materials are short. With nothing broken the
        // shortage is not mentioned.
        if (waiting && freeStock(resource::METAL_PARTS) < REPAIR_METAL_PARTS)
            return translated("Not enough metal parts for repair");
        if (waiting && freeStock(resource::WOOD) < REPAIR_WOOD) return translated("Not enough wood for repair");
    }
    return building::getStatusText();
}

// --- drawing ----------------------------------------------------------------

bool building_carpenter::vehicleInProgress(int& model, mat4& matrix, int& layers) const
{
    // A caller should use the three results just when this returns true; model may already be
    // written when it returns false.
    if (!m_pOrder || m_pOrder->m_flProgress <= 0.0f) return false;
    const int kind = m_pOrder->m_iKind;
    // The positions follow the order of adding in init(). Carts use part 1 for its matrix alone,
    // since their model is looked up by name.
    const int partIndex = kind == VEHICLE_PLOUGH ? 3 : 1;
    if (partIndex >= m_aParts.size() || !m_aParts[partIndex]) return false;
    const buildingPart& part = *m_aParts[partIndex];
    if (isCarts(kind)) {
        // Looked up again on later calls for as long as the model is not found.
        if (m_iCartBuildModel < 0) m_iCartBuildModel = modelNamed("cart_build.tst");
        model = m_iCartBuildModel;
    } else if (kind == VEHICLE_WAGON || kind == VEHICLE_PLOUGH) {
        model = part.m_iModel;
    } else {
        return false;
    }
    if (model < 0) return false;
    matrix = part.m_matWorld;
    // Rounded to the nearest layer: of 10 layers, progress 0.34 shows 3, while 0.04 still gives 0.
    layers = static_cast<int>(std::lround(static_cast<float>(layersOf(model)) * m_pOrder->m_flProgress));
    return true;
}

} // namespace ent
