/*
 * Keeps horse wagons in a fixed number of slots, looks after the horses in their harness and plans
 * the drivers' work. A harnessed horse is no longer an animal in the world but an age stored in
 * its wagon, where -1 marks an empty place. The incoming list holds both horses walking here and
 * horses waiting here for a wagon or a stable. Each update of an active shed settles that list,
 * feeds the harnessed horses and then lets age or want take some. Drivers get the first plan that
 * applies: own supplies, worn gear, relocation, then deliveries.
 */
#include "buildings/logistics/building_wagon_shed.h"

#include <algorithm>
#include <cmath>

#include "buildings/logistics/building_stable.h"
#include "buildings/logistics/horse_keeping.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/number_text.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_kit.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/planned_steps.h"
#include "ent/task.h"
#include "world/occupied_space.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kWagonCartNode(-60.0f, 0.0f, 110.0f);
const vec3 kWagonEntrance(-60.0f, 0.0f, 40.0f);

// Exactly one horse is asked for, so this is not the opposite of horseless: a wagon with two
// harnessed horses passes neither test.
bool hasHorse(const horse_wagon& w) { return w.countHarnessedAnimals() == 1; }

bool horseless(const horse_wagon& w) { return w.countHarnessedAnimals() == 0; }

bool wagonIdle(const horse_wagon& w) { return w.m_eMode == agent::MODE_IDLE; }

// A wagon one of the shed's workers is already on the way to fit with this
// gear keeps its worn mark until he arrives; a second plan for it would
// spend a second piece on the same horse.
bool gearPlanned(const building& shed, const horse_wagon& w, int32_t kind)
{
    for (const citizen* c : shed.m_aWorkers)
        if (c && plansStep(*c, [&](const ai::action& a) { return a.m_iKind == kind && a._pEnt == &w; })) return true;
    // Both the kind of step and the wagon must match, so a worker fitting tack to one wagon holds
    // up neither its shoes nor another wagon's tack.
    return false;
}

void dropWagonShedEntry(chunk_array<agent*>& list, const base* e)
{
    // Going backwards keeps the remaining indexes right after an erase, and every duplicate entry
    // goes too. The entity is only compared by address, never read, as forgetFreed needs.
    for (int i = list.size() - 1; i >= 0; --i)
        if (static_cast<const base*>(list[i]) == e) list.erase(i);
}

} // namespace

building_wagon_shed::building_wagon_shed() : delivery_depot(SLOTS, true)
{
    m_iMaxWorkers = DRIVERS;
    m_iVacancySex = citizen::MALE;
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
    m_aflPanelLayout[0] = 375.0f;
}

void building_wagon_shed::init()
{
    building::init();
    m_iMaxWorkers = DRIVERS;
    m_iVacancySex = citizen::MALE;
    m_aflPanelLayout[0] = 375.0f;
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_wagon_shed.tst", "building_wagon_shed.build");
        createFence(str("fence_wood4x15.tst"));
    }
    // clang-format off
    requestByDefault(*this, {
        {resource::WATER, 300.0f}, {resource::WHEAT, 200.0f}, {resource::BARLEY, 0.0f}, {resource::HAY, 200.0f},
        {resource::LINSEED, 0.0f}, {resource::HORSESHOE, 8.0f}, {resource::HORSE_TACK, 2.0f}});
    // clang-format on
}

horse_wagon* building_wagon_shed::wagonAt(int slot) const
{
    // A slot out of range, an empty one and one holding another kind of vehicle all give null, so
    // callers can loop over the slots and test just the result.
    if (slot < 0 || slot >= SLOTS) return nullptr;
    base* v = m_aVehicleSlots[slot].m_pVehicle;
    return v && v->isHorseWagon() ? static_cast<horse_wagon*>(v) : nullptr;
}

int building_wagon_shed::slotOf(const horse_wagon* wagon) const
{
    for (int i = 0; i < SLOTS; ++i)
        if (wagon && wagonAt(i) == wagon) return i;
    return -1;
}

// ---- Record ----------------------------------------------------------------

void building_wagon_shed::save(archive& ar)
{
    // The load reads these in the same order: depot record, deadline, incoming horses, delivery
    // choices, wagon fullness. A field added to one must go in the same place in the other.
    vehicle_depot::save(ar);
    ar.writeInt(m_flShortageDeadline);
    recordFields::saveRefList(ar, m_aIncomingAnimals);
    saveDeliveryChoices(ar);
    ar.writeInt(m_flMinWagonFullness);
}

void building_wagon_shed::load(archive& ar)
{
    vehicle_depot::load(ar);
    ar.readInt(m_flShortageDeadline);
    recordFields::loadRefList(ar, m_aIncomingAnimals, className(), "horse");
    loadDeliveryChoices(ar);
    ar.readInt(m_flMinWagonFullness);
    recordFields::repairDeadline(m_flShortageDeadline, className(), "the shortage deadline");
    // The test is written as a negation so that a value that is not a number fails it as well.
    // That one becomes 0.5, because a clamp would pass it through; 1.7 becomes 1 and -0.2 becomes
    // 0.
    if (!(m_flMinWagonFullness >= 0.0f && m_flMinWagonFullness <= 1.0f)) {
        logLine("WARNING: %s: minimum wagon fullness %g out of range, clamped", className(),
                static_cast<double>(m_flMinWagonFullness));
        m_flMinWagonFullness = std::isnan(m_flMinWagonFullness) ? 0.5f : std::clamp(m_flMinWagonFullness, 0.0f, 1.0f);
    }
}

void building_wagon_shed::postLoad()
{
    vehicle_depot::postLoad();
    for (int i = 0; i < SLOTS; ++i) {
        vehicleSlot& s = m_aVehicleSlots[i];
        if (!s.m_pVehicle || s.m_pVehicle->isHorseWagon()) continue;
        logLine("WARNING: %s: slot %d holds a %s, no horse wagon; the slot is emptied", className(), i,
                s.m_pVehicle->m_sTypeName.c_str());
        s.m_pVehicle = nullptr;
        // The move is dropped with the vehicle: planRelocation passes over a slot without a wagon,
        // so the mark would stay set and canDemolish would go on refusing.
        s.m_bRelocating = false;
    }
    for (int i = m_aIncomingAnimals.size() - 1; i >= 0; --i) {
        if (building_stable::isHorse(m_aIncomingAnimals[i])) continue;
        logLine("WARNING: %s: an incoming entry is no horse; it is dropped", className());
        m_aIncomingAnimals.erase(i);
    }
}

// ---- Links -----------------------------------------------------------------

void building_wagon_shed::createNodes()
{
    // The nodes are made together or not at all. The parking nodes come first and the exits after
    // them, so the exit of slot 1 is node 1 + 3 = 4; vehicleFor and planRelocation count on this
    // layout.
    if (m_aVehicleNodes.isEmpty()) {
        m_pCartNode = addNode(m_matWorld.transformPoint(kWagonCartNode), true, false, false, true);
        m_pEntrance = addNode(m_matWorld.transformPoint(kWagonEntrance), true, false, false, true);
        // Parking nodes of the three slots, then their exit nodes.
        addSlotNodes(
            {vec3(0, 0, 30), vec3(30, 0, 30), vec3(60, 0, 30), vec3(0, 0, 90), vec3(30, 0, 90), vec3(60, 0, 90)});
    }
    building::createNodes();
}

void building_wagon_shed::vehicleArrived(base& vehicle, NavNode* node)
{
    // The cast is unchecked, so the caller must pass a horse wagon.
    static_cast<horse_wagon&>(vehicle).m_pHomeNode = node;
}

void building_wagon_shed::forgetFreed(base* e)
{
    vehicle_depot::forgetFreed(e);
    dropWagonShedEntry(m_aIncomingAnimals, e);
}

// ---- Demolition ------------------------------------------------------------

bool building_wagon_shed::canDemolish(wstr& reason)
{
    // A harnessed, awaited or relocating wagon or a taken order refuses at once, while an order
    // not yet taken is only noted. The message about relocating therefore wins whichever slot
    // comes first.
    bool openOrder = false;
    for (int i = 0; i < SLOTS; ++i) {
        const vehicleSlot& s = m_aVehicleSlots[i];
        const horse_wagon* w = wagonAt(i);
        if ((w && !horseless(*w)) || s.m_bAwaitingVehicle || s.m_bRelocating || (s.m_pOrder && s.m_pOrder->m_bTaken)) {
            reason = translateWord(str("Need to relocate wagons first"));
            return false;
        }
        openOrder = openOrder || s.m_pOrder;
    }
    if (openOrder) {
        reason = translateWord(str("Need to cancel orders first"));
        return false;
    }
    return building::canDemolish(reason);
}

// Horseless wagons go with the shed.
void building_wagon_shed::startDemolish()
{
    wstr reason;
    // The slots are cleared only if demolition is allowed at this moment, so a wagon with a horse
    // is not thrown away. Resetting a slot also drops its pointer to the wagon just marked as
    // trash.
    if (canDemolish(reason)) {
        for (vehicleSlot& s : m_aVehicleSlots) {
            if (s.m_pVehicle) s.m_pVehicle->m_bTrash = true;
            s = vehicleSlot{};
        }
    }
    building::startDemolish();
}

// ---- Horses ----------------------------------------------------------------

int building_wagon_shed::harnessedHorses() const
{
    // Wagons out on the road count too, so their horses go on eating from the shed's stock.
    int h = 0;
    for (int i = 0; i < SLOTS; ++i)
        if (const horse_wagon* w = wagonAt(i)) h += w->countHarnessedAnimals();
    return h;
}

bool building_wagon_shed::needsDraftHorses() const
{
    int lacking = 0;
    for (int i = 0; i < SLOTS; ++i)
        if (const horse_wagon* w = wagonAt(i); w && horseless(*w)) ++lacking;
    // Horses already expected are set against the wagons without one: with two such wagons and one
    // horse coming another is needed, with two coming none is.
    return lacking > m_aIncomingAnimals.size();
}

horse_wagon* building_wagon_shed::findReadyWagon() const
{
    // The slot count is clamped to the array before it is used as a limit. A wagon that is being
    // moved or has shoes or tack worn down to 0 is passed over, and planGear deals with the worn
    // ones.
    for (int i = 0; i < std::clamp(m_iVehicleSlots, 0, SLOTS); ++i) {
        horse_wagon* w = wagonAt(i);
        if (w && wagonIdle(*w) && !m_aVehicleSlots[i].m_bRelocating && hasHorse(*w) &&
            w->m_flHorseshoesCondition > 0.0f && w->m_flTackCondition > 0.0f)
            return w;
    }
    return nullptr;
}

// A draft horse arriving here goes into the harness of the first wagon
// without one. With every wagon harnessed it is led on to a stable with
// room, or waits here until one has room or a wagon lacks a horse.
void building_wagon_shed::addHorse(agent* h)
{
    if (!h) return;
    // The old entry goes first, whatever becomes of the horse. If it has to wait it is pushed
    // again below, so it stands in the list once.
    dropWagonShedEntry(m_aIncomingAnimals, h);
    if (!building_stable::isHorse(h)) {
        logLine("WARNING: %s: a %s cannot be harnessed here", className(), h->m_sTypeName.c_str());
        return;
    }
    auto* beast = static_cast<livestock_animal*>(h);
    for (int i = 0; i < SLOTS; ++i) {
        horse_wagon* w = wagonAt(i);
        if (!w || !horseless(*w)) continue;
        // Only the age passes into the harness, and dieOfOldAge later reads it there. Shoes and
        // tack start as new, and the animal itself is marked as trash because the wagon now stands
        // for it.
        w->m_aflHarnessedAge[0] = h->m_flAge;
        w->updatePose();
        w->m_flHorseshoesCondition = 1.0f;
        w->m_flTackCondition = 1.0f;
        beast->m_pDestination = nullptr;
        beast->m_bOnTheWay = false;
        h->m_bTrash = true;
        return;
    }
    beast->m_pHome = this;
    beast->m_pDestination = this;
    beast->m_bOnTheWay = false;
    // A horse with a task or in another mode keeps its present mode and gets the at-home mode as
    // its idle mode; an idle one changes over at once.
    if (h->getTask() || h->m_eMode != agent::MODE_IDLE)
        h->m_eIdleMode = ANIMAL_MODE_AT_HOME;
    else
        h->m_eMode = ANIMAL_MODE_AT_HOME;
    // The horse is listed as waiting before a stable is looked for. If none has room it simply
    // stays, and settleIncoming tries again on later updates.
    m_aIncomingAnimals.push(h);
    sendHorseOn(*h);
}

// The nearest active stable with room takes a horse the shed cannot use.
void building_wagon_shed::sendHorseOn(agent& h)
{
    if (!gpWorld) return;
    building_stable* best = nullptr;
    float bestDistance = 0.0f;
    for (base* e : gpWorld->m_aBuildings) {
        auto* stable = dynamic_cast<building_stable*>(e);
        // Horses already on their way to a stable use up its places: with a capacity of 12 and 10
        // horses there, 2 places are free, and with 2 more coming the stable is passed over.
        if (!stable || stable->m_eState != ACTIVE || stable->m_bDemolishing || stable->getFreeAnimalPlaces() <= 0 ||
            stable->m_aIncomingAnimals.size() >= stable->getFreeAnimalPlaces())
            continue;
        const vec3 d = stable->m_vPos - m_vPos;
        // The square of the ground distance is enough to find the nearest, so no root is taken and
        // height is left out.
        const float distance = d.x * d.x + d.z * d.z;
        if (!best || distance < bestDistance) {
            best = stable;
            bestDistance = distance;
        }
    }
    if (!best) return;
    auto* beast = static_cast<livestock_animal*>(&h);
    // The horse moves from this shed's list to the stable's, and its destination changes with it.
    // Left in both, it would count as expected in two places.
    dropWagonShedEntry(m_aIncomingAnimals, &h);
    beast->m_pDestination = best;
    beast->m_bOnTheWay = true;
    best->m_aIncomingAnimals.push(&h);
    auto walk = std::make_shared<ai::task>();
    walk->addAction(best->getEntranceNodeFor(&h, false), 1.0f, best, ai::action::ANIMAL_ARRIVES, false, -1, nullptr,
                    0.0f);
    h.setTask(walk, false);
    h.m_eMode = agent::MODE_IDLE;
    logLine("%s: a spare draft horse is led to %s", className(), best->className());
}

// Entries that are no horse leave; a horse kept here waits for a wagon or a
// stable; one whose walk here was lost is taken in as if it had come.
void building_wagon_shed::settleIncoming()
{
    for (int i = m_aIncomingAnimals.size() - 1; i >= 0; --i) {
        // addHorse and sendHorseOn erase from this very list and may push to it again, so the
        // index is checked anew before each read.
        if (i >= m_aIncomingAnimals.size()) continue;
        agent* h = m_aIncomingAnimals[i];
        auto* beast = dynamic_cast<livestock_animal*>(h);
        if (!beast || !building_stable::isHorse(h) || beast->m_pDestination != this) {
            m_aIncomingAnimals.erase(i);
            continue;
        }
        // A horse whose home is already the shed is waiting here. It is harnessed as soon as any
        // wagon lacks a horse, and otherwise offered to the stables again.
        if (beast->m_pHome == this) {
            bool lacking = false;
            for (int s = 0; s < SLOTS; ++s)
                if (const horse_wagon* w = wagonAt(s); w && horseless(*w)) lacking = true;
            if (lacking)
                addHorse(h);
            else
                sendHorseOn(*h);
            continue;
        }
        // A horse not yet marked as on its way, or whose task still leads here, is left alone.
        if (!beast->m_bOnTheWay || walksInto(*h, this)) continue;
        auto* home = dynamic_cast<building_stable*>(beast->m_pHome);
        // A horse its home stable still lists has not left there, so it is not taken for a lost
        // one.
        if (home && home->m_aHorses.contains(h)) continue;
        logLine("WARNING: %s: a horse sent here lost its way; it is taken in", className());
        addHorse(h);
    }
}

void building_wagon_shed::update()
{
    if (m_eState == ACTIVE) {
        // Arrivals are settled before feeding, so a horse harnessed in this update is already
        // counted among those fed.
        settleIncoming();
        feedAndLose();
    }
    building::update();
}

void building_wagon_shed::feedAndLose()
{
    const int h = harnessedHorses();
    if (h == 0) return;
    // The number of feeds comes back from the feeding and is handed to dieOfWant, where 0 means
    // that the horses had nothing to eat.
    const int feeds = horseKeeping::feed(*this, h, horseKeeping::frameStep());
    dieOfOldAge();
    dieOfWant(feeds);
}

void building_wagon_shed::dieOfOldAge()
{
    for (int i = 0; i < SLOTS; ++i) {
        horse_wagon* w = wagonAt(i);
        // Only a wagon standing idle and not due to move loses its horse, so one that grows too
        // old on the road lives until the wagon is idle again.
        if (!w || !wagonIdle(*w) || m_aVehicleSlots[i].m_bRelocating || !(w->m_aflHarnessedAge[0] > OLD_AGE)) continue;
        w->m_aflHarnessedAge[0] = -1.0f;
        w->updatePose();
        horseKeeping::postNotice(*this, translateWord(str("A horse died of old age")));
    }
}

void building_wagon_shed::dieOfWant(int feeds)
{
    // Either lack is enough: no feed at all, or no free water. With both lacking, the notice names
    // starvation.
    const bool wanting = feeds == 0 || !(horseKeeping::freeStock(*this, resource::WATER) > 0.0f);
    // The deadline check is made on each call, also when nothing is lacking, so it learns of the
    // end of a shortage as well as of its start.
    if (!horseKeeping::wantStrikes(m_flShortageDeadline, wanting, horseKeeping::gameNow())) return;
    for (int i = 0; i < SLOTS; ++i) {
        horse_wagon* w = wagonAt(i);
        if (!w || !wagonIdle(*w) || m_aVehicleSlots[i].m_bRelocating || horseless(*w)) continue;
        // The first place is emptied if it is taken, otherwise the second: with ages -1 and 3 it
        // is the second horse that dies.
        float& place = w->m_aflHarnessedAge[0] != -1.0f ? w->m_aflHarnessedAge[0] : w->m_aflHarnessedAge[1];
        place = -1.0f;
        w->updatePose();
        horseKeeping::postNotice(*this, feeds == 0 ? translateWord(str("A horse died of starvation"))
                                                   : translateWord(str("A horse died of thirst")));
        // One strike takes one horse, from the first slot that qualifies; the others live until
        // want strikes again.
        return;
    }
}

// ---- Work plan -------------------------------------------------------------

cartDeliveries::depotVehicle building_wagon_shed::vehicleFor(horse_wagon& wagon, bool given) const
{
    cartDeliveries::depotVehicle v;
    v.m_pVehicle = &wagon;
    v.m_bGiven = given;
    v.m_pDepot = const_cast<building_wagon_shed*>(this);
    const int slot = slotOf(&wagon);
    // The exit nodes follow the parking nodes, so slot 2 leaves by node 5. A wagon that stands in
    // none of the shed's slots gets no exit.
    if (slot >= 0 && slot + SLOTS < m_aVehicleNodes.size()) v.m_pExit = m_aVehicleNodes[slot + SLOTS];
    return v;
}

std::shared_ptr<ai::task> building_wagon_shed::planGear()
{
    struct gearRow {
        resource::type type;
        float perChange;
        float wait;
        int32_t kind;
        int32_t plan;
        float horse_wagon::*condition;
    };
    // clang-format off
    static const gearRow rows[] = {
        {resource::HORSE_TACK, TACK_PER_CHANGE, TACK_WAIT, ai::action::REPLACE_TACK, ai::PLAN_REPLACE_HORSE_TACK,
         &horse_wagon::m_flTackCondition},
        {resource::HORSESHOE, SHOES_PER_CHANGE, 0.0f, ai::action::RESHOE_HORSE, ai::PLAN_RESHOE_HORSE,
         &horse_wagon::m_flHorseshoesCondition}};
    // clang-format on
    for (const gearRow& row : rows) {
        // Without free stock for one whole change the row is skipped, so a lack of tack does not
        // keep a horse from being shod.
        if (horseKeeping::freeStock(*this, row.type) < row.perChange) continue;
        for (int i = 0; i < SLOTS; ++i) {
            horse_wagon* w = wagonAt(i);
            // Gear is changed only when its condition is exactly 0; a piece that is merely worn
            // stays on.
            if (!w || !wagonIdle(*w) || !hasHorse(*w) || w->*row.condition != 0.0f) continue;
            if (gearPlanned(*this, *w, row.kind)) continue;
            auto plan = std::make_shared<ai::task>();
            plan->m_iType = row.plan;
            // The piece leaves the stock before the fitting step. The condition is not touched
            // here, which is why gearPlanned has to look for workers already on this job.
            plan->addResourceTransfer(m_pEntrance, 0.0f, -1, this, resource{row.type, 0.0f, false, false},
                                      -row.perChange, 0.0f, ai::action::STAT_SPENT);
            plan->addAction(m_pEntrance, row.wait, w, row.kind, false, -1, nullptr, 0.0f);
            return plan;
        }
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_wagon_shed::planRelocation()
{
    for (int i = 0; i < SLOTS; ++i) {
        vehicleSlot& s = m_aVehicleSlots[i];
        horse_wagon* w = wagonAt(i);
        if (!s.m_bRelocating || !w || !wagonIdle(*w) || !hasHorse(*w)) continue;
        // A move that has lost its node or its target is called off, and the wagon becomes free
        // for other work again.
        if (!s.m_pRelocationNode || !s.m_pRelocationTarget) {
            s.m_bRelocating = false;
            s.m_pRelocationTarget = nullptr;
            continue;
        }
        NavNode* home = w->m_pHomeNode ? w->m_pHomeNode : slots().nodeOf(i);
        // The mode changes while planning, not when the driver boards. The wagon then no longer
        // counts as idle, so the next worker to ask is not given the same move.
        w->m_eMode = transport::MODE_PARKED_AWAY;
        auto plan = std::make_shared<ai::task>();
        plan->m_iType = ai::PLAN_RELOCATE_WAGON;
        // The order matters: the driver boards at the home node, leaves the shed and passes the
        // slot's exit before driving to the new node, and enters the target building last.
        plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
        plan->addAction(home, 0.0f, w, ai::action::JUMP_TO_NODE, false, -1, nullptr, 0.0f);
        plan->addAction(home, 0.0f, w, ai::action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
        plan->addAction(home, 0.0f, w, ai::action::LEAVE_BUILDING, false, -1, this, 0.0f);
        if (i + SLOTS < m_aVehicleNodes.size()) plan->addWalkAndWait(m_aVehicleNodes[i + SLOTS], 0.0f, -1);
        plan->addAction(s.m_pRelocationNode, 0.0f, w, ai::action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
        plan->addAction(s.m_pRelocationNode, 0.0f, w, ai::action::ENTER_BUILDING, false, -1, s.m_pRelocationTarget,
                        0.0f);
        return plan;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_wagon_shed::getNextTask(citizen* worker)
{
    if (m_eState != ACTIVE) return building::getNextTask(worker);
    // The first plan found wins. Supplies and gear come before trips because findReadyWagon
    // refuses worn wagons, and regular deliveries come last, so they get only what the other work
    // leaves over.
    if (std::shared_ptr<ai::task> fetch = horseKeeping::fetchOwnSupply(*this, worker, true)) return fetch;
    if (std::shared_ptr<ai::task> gear = planGear()) return gear;
    if (std::shared_ptr<ai::task> move = planRelocation()) return move;
    if (m_bSupplyConstruction)
        if (std::shared_ptr<ai::task> supply = planDelivery(nullptr)) return supply;
    if (m_bSpecialDeliveries)
        if (horse_wagon* w = findReadyWagon())
            if (std::shared_ptr<ai::task> move =
                    cartDeliveries::specialDelivery(vehicleFor(*w, false), moveRequest::BY_WAGON))
                return move;
    if (m_bRegularDeliveries)
        if (horse_wagon* w = findReadyWagon())
            if (std::shared_ptr<ai::task> trip =
                    cartDeliveries::regularDelivery(vehicleFor(*w, false), m_flMinWagonFullness, m_flNextDeliveryScan))
                return trip;
    return building::getNextTask(worker);
}

std::shared_ptr<ai::task> building_wagon_shed::planDelivery(agent* given)
{
    // A given vehicle that is no horse wagon yields no plan; the shed does not put one of its own
    // in its place.
    horse_wagon* w = given ? dynamic_cast<horse_wagon*>(given) : findReadyWagon();
    if (!w) return nullptr;
    return cartDeliveries::constructionSupply(vehicleFor(*w, given != nullptr), m_flMinWagonFullness);
}

float building_wagon_shed::reserveYears(bool water) const
{
    // An empty shed is reckoned as if it had one horse, so its reserve is still a number of years
    // and nothing is divided among 0 horses.
    const int h = std::max(1, harnessedHorses());
    return water ? horseKeeping::waterYears(*this, h) : horseKeeping::feedYears(*this, h);
}

} // namespace ent
