/*
 * Builds the step lists that agents work off, keeps the claims those steps make on stock, nodes
 * and buildings, and moves them in and out of saved games. The add methods create steps through
 * newAction, which counts the node, and addResourceTransfer also places stock at the entity.
 * cancelReservation undoes a step's claims according to its kind; releaseReservations and the
 * destructor both call it. m_bReservationsReleased links those two so that a claim is not given
 * back twice, and makeReservations places the stock again and clears the flag.
 */
#include "ent/task.h"

#include <cmath>

#include "buildings/building.h"
#include "buildings/farming/slaughter_return.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/number_text.h"
#include "ent/base.h"
#include "ent/nav_node.h"
#include "ent/task_step_pool.h"
#include "ent/transport.h"
#include "world/spatial_lookups.h"
#include "world/world_state.h"

namespace ai {

namespace {

double currentGameTime() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

// Without a world this is false, so a plan dropped then still gives its claims back.
bool worldIsClearing() { return gpWorld && gpWorld->m_bClearing; }

void takeNode(NavNode* node)
{
    if (node) node->addRef();
}

void dropNode(NavNode* node)
{
    if (node) node->release();
}

// A take (negative amount) sets stock aside at the entity; a put announces
// the delivery there.
void placeReservation(ent::base* ent, int32_t type, float amount)
{
    if (!ent) return;
    const auto t = static_cast<ent::resource::type>(type);
    if (amount < 0.0f)
        ent->reserveResource(t, -amount);
    else if (amount > 0.0f)
        ent->reserveIncoming(t, amount);
}

// A take gives back what it set aside; a put withdraws its announcement. A
// step whose entity went away has nothing left to give back.
// A planting step holds its seedling for the forester until it is done
// or dropped.
void holdSeedling(const action& step, bool held)
{
    if (step.m_iKind != action::PLANT_SEEDLING || !step._pEnt) return;
    if (ent::building* seedling = step._pEnt->toBuilding()) seedling->setReserved(held);
}

// A wheel step given up before its shift ended frees the wheel for the next
// worker; one that ended is no longer in its plan.
void releaseWheel(const action& step)
{
    if (step.m_iKind != action::TURN_SALT_WHEEL || !step._pEnt) return;
    if (ent::building* b = step._pEnt->toBuilding()) b->dropWheelTurn();
}

// A batch works plans one queueing walk at a time; a walk given up before
// it arrives lets the works plan the next one.
void dropQueueStep(const action& step)
{
    // m_iParam is -1 unless set, so an ordinary transfer does not count as the start of a batch.
    const bool startsBatch = step.m_iKind == action::TRANSFER_RESOURCE && step.m_iParam == action::PARAM_STARTS_BATCH;
    if (step.m_iKind != action::TANNERY_BATCH && step.m_iKind != action::DISTILLERY_BATCH && !startsBatch) return;
    if (ent::building* works = step._pEnt ? step._pEnt->toBuilding() : nullptr) works->dropQueueTask();
}

// A boat trip given up on the way: the spot it held grows back, and a boat
// still reserved for the trip lies idle again where it is.
void abandonBoatTrip(const action& step)
{
    if (step.m_iKind == action::RELEASE_FISHING_SPOT) releaseFishingSpot(step.m_pNode);
    const bool boatHome = step.m_iKind == action::TRANSPORT_HOME || step.m_iKind == action::TRANSPORT_PARK;
    if (!boatHome || !step._pEnt || !step._pEnt->isFishingBoat()) return;
    auto* boat = static_cast<ent::agent*>(step._pEnt);
    // A broken boat keeps its mode; setting it idle would hide that it is broken.
    if (boat->m_eMode != ent::transport::MODE_BROKEN) boat->m_eMode = ent::agent::MODE_IDLE;
}

// Undoes what one step holds. The helpers each test the step's kind themselves, so they can be
// called for a step of any kind, and the stock part at the end is for transfers alone.
void cancelReservation(const action& step)
{
    if (step.m_iKind == action::DELETE_ENT) ent::giveBackUnslaughtered(step._pEnt, step.m_pSecondEnt);
    holdSeedling(step, false);
    abandonBoatTrip(step);
    releaseWheel(step);
    dropQueueStep(step);
    if (step.m_iKind != action::TRANSFER_RESOURCE || !step._pEnt) return;
    const auto type = static_cast<ent::resource::type>(step.m_iResource);
    // The sign tells which side to undo, as it did when the stock was placed: -5 cancels a
    // reservation of 5, and 5 cancels an announced delivery of 5.
    if (step.m_flAmount < 0.0f)
        step._pEnt->cancelReservation(type, -step.m_flAmount);
    else
        step._pEnt->cancelIncoming(type, step.m_flAmount);
}

// With 10 steps, handling step 0 asks for step 4 and handling step 5 asks for step 9; after that
// there is nothing left to ask for.
constexpr int32_t PREFETCH_AHEAD = 4;

// A saved step takes at least its fixed fields.
constexpr int64_t SAVED_ACTION_BYTES = 14 * 4 + 1;

} // namespace

// Steps are created and deleted in great numbers with the plans, so their memory comes from
// stepPool; a block from here must go back through the matching delete.
void* action::operator new(std::size_t size) { return stepPool::allocate(size); }

void action::operator delete(void* block, std::size_t) noexcept
{
    if (block) stepPool::release(block);
}

// One pass over the steps: each gives back its reservation (unless they
// were given back already) and its node count, then goes.
task::~task()
{
    // While the level is cleared its nodes go all at once, and a node still
    // waiting to join the graph goes before the plans that name it: nothing
    // is counted down then.
    const bool clearing = worldIsClearing();
    const bool release = !clearing && !m_bReservationsReleased;
    const int32_t count = m_aActions.size();
    for (int32_t i = 0; i < count; ++i) {
        // Steps of long-lived plans are cold; ask for a later one while this
        // one is handled.
        if (i + PREFETCH_AHEAD < count) __builtin_prefetch(m_aActions[i + PREFETCH_AHEAD]);
        action* step = m_aActions[i];
        // This comes before the node is let go, because giving up a fishing spot still uses the
        // step's node.
        if (release) cancelReservation(*step);
        if (!clearing) dropNode(step->m_pNode);
        delete step;
    }
}

// Must run before the new step enters the list, as an empty list is the sign that the plan has not
// begun. At time 100 a first step with a wait of 5 gives 105, and later steps leave that alone. A
// plan that was emptied gets a new start time with its next step.
void task::setStartTimeIfEmpty(const float& wait)
{
    if (m_aActions.isEmpty()) m_flStartTime = static_cast<float>(currentGameTime() + static_cast<double>(wait));
}

// The node is counted here, before the step is in any list. A caller has to put the step into
// m_aActions, since that is where the destructor and removeAction find it to give the count back.
action* task::newAction(NavNode* node, const float& wait, const int& kind)
{
    auto* step = new action;
    step->m_pNode = node;
    step->m_flWait = wait;
    step->m_iKind = kind;
    takeNode(node);
    return step;
}

action* task::appendAction(NavNode* node, const float& wait, const int& kind)
{
    setStartTimeIfEmpty(wait);
    action* step = newAction(node, wait, kind);
    m_aActions.push(step);
    return step;
}

void task::addWalkAndWait(NavNode* node, const float& wait, const int& heldModel)
{
    appendAction(node, wait, action::WALK_AND_WAIT)->m_iHeldModel = heldModel;
}

void task::addResourceTransfer(NavNode* node, const float& wait, const int& heldModel, ent::base* ent,
                               const ent::resource& resource, const float& amount, const float& statValue,
                               const int& statMode)
{
    // Stock is claimed while planning, not when the agent arrives, so that other planners already
    // see it as spoken for. The step stores the same signed amount, which is what
    // cancelReservation later reads. Only the type of the resource passed in is used; its own
    // amount plays no part.
    placeReservation(ent, resource.m_eType, amount);
    action* step = appendAction(node, wait, action::TRANSFER_RESOURCE);
    step->m_iHeldModel = heldModel;
    step->_pEnt = ent;
    step->m_iResource = resource.m_eType;
    step->m_flAmount = amount;
    step->m_flStatValue = statValue;
    step->m_iStatMode = statMode;
}

void task::addBuildingAction(NavNode* node, ent::base* second, ent::base* target, deal* tradeDeal)
{
    action* step = appendAction(node, 0.0f, action::TRADER_HANDOVER);
    step->m_pSecondEnt = second;
    step->_pEnt = target;
    step->m_pDeal = tradeDeal;
}

// The general builder; unlike addResourceTransfer it places no stock. A step inserted at the front
// of a plan that already has steps becomes the next one to be worked off, but the start time stays
// as it was.
void task::addAction(NavNode* node, const float& wait, ent::base* target, const int& kind, bool insertFirst,
                     const int& heldModel, ent::base* second, const float& param)
{
    setStartTimeIfEmpty(wait);
    action* step = newAction(node, wait, kind);
    step->_pEnt = target;
    step->m_iHeldModel = heldModel;
    step->m_pSecondEnt = second;
    step->m_flParam = param;
    // The parameter arrives as a float, and this kind also keeps it as a whole number, so 3.0 is
    // stored as 3. For other kinds m_iParam stays at -1.
    if (kind == action::REMOVE_BUILD_STEP) step->m_iParam = static_cast<int32_t>(param);
    if (insertFirst)
        m_aActions.insert(0, step);
    else
        m_aActions.push(step);
}

// The step has no node, so there is no count to give back when it goes.
void task::addEntAction(ent::base* target, const int& kind) { appendAction(nullptr, 0.0f, kind)->_pEnt = target; }

// Marks the steps present now; one added afterwards walks by the default again, so call this once
// the plan is built.
void task::setWalkStraight()
{
    for (action* step : m_aActions) step->m_bWalkStraight = true;
}

bool task::usesNode(const NavNode* node) const
{
    for (const action* step : m_aActions)
        if (step->m_pNode == node) return true;
    return false;
}

// Looks at the target alone. An entity that a step names as its second one is found by namesAny,
// not here.
bool task::usesEnt(const ent::base* ent) const
{
    for (const action* step : m_aActions)
        if (step->_pEnt == ent) return true;
    return false;
}

bool task::namesAny(const std::function<bool(const ent::base*)>& picked) const
{
    for (const action* step : m_aActions)
        if ((step->_pEnt && picked(step->_pEnt)) || (step->m_pSecondEnt && picked(step->m_pSecondEnt))) return true;
    return false;
}

int task::getFirstHeldModel() const { return m_aActions.isEmpty() ? -1 : m_aActions[0]->m_iHeldModel; }

NavNode* task::getFirstNode() const { return m_aActions[0]->m_pNode; }

NavNode* task::getLastNode() const { return m_aActions.last()->m_pNode; }

// Takes out one step and gives back its node count, but leaves its stock reservation and other
// claims as they are. The caller must have settled those first, by carrying the step out or
// cancelling it, because afterwards no step is left to tell what was held.
void task::removeAction(const int& index)
{
    action* step = m_aActions[index];
    m_aActions.erase(index);
    dropNode(step->m_pNode);
    delete step;
}

// Gives the claims back but keeps the steps, so the plan can be taken up again with
// makeReservations. A second call does nothing, and the destructor then skips this part too.
void task::releaseReservations()
{
    if (worldIsClearing() || m_bReservationsReleased) return;
    for (const action* step : m_aActions) cancelReservation(*step);
    m_bReservationsReleased = true;
}

// Places the stock and seedling claims again after releaseReservations. It does not look at the
// flag, so calling it on a plan that still holds its claims would reserve the same stock twice.
// Wheel turns, queueing walks and boat trips given up in between are not renewed.
void task::makeReservations()
{
    for (const action* step : m_aActions) {
        holdSeedling(*step, true);
        if (step->m_iKind != action::TRANSFER_RESOURCE || !step->_pEnt) continue;
        const auto type = static_cast<ent::resource::type>(step->m_iResource);
        if (step->m_flAmount < 0.0f)
            step->_pEnt->reserveResource(type, -step->m_flAmount);
        else
            step->_pEnt->reserveIncoming(type, step->m_flAmount);
    }
    m_bReservationsReleased = false;
}

void writeNodeRef(archive& ar, const NavNode* node) { ar.writeInt(node ? node->iSaveIndex : int32_t(-1)); }

// The order of the writes is the file format: load reads the same fields in the same order, which
// is not the order in the struct. A change here needs the same change there, and a version check
// for older saves. m_bWorkLoop is not written, so a loaded plan has its default.
void task::save(archive& ar) const
{
    ar.writeBool(m_bLowPriority);
    ar.writeBool(m_bReservationsReleased);
    ar.writeInt(m_flStartTime);
    ar.writeInt(m_iType);
    ar.writeInt(m_aActions.size());
    frontEndSeam& frontEnd = seams::frontEnd();
    for (const action* step : m_aActions) {
        writeNodeRef(ar, step->m_pNode);
        ar.writeInt(step->m_flWait);
        ar.writeInt(step->m_iHeldModel);
        ar.writeInt(step->m_iResource);
        ar.writeInt(step->m_iStatMode);
        ar.writeInt(step->m_flAmount);
        ar.writeInt(step->m_flStatValue);
        ar.writeInt(step->m_flParam);
        ar.writeInt(step->m_iParam);
        ar.writeInt(step->m_iKind);
        ar.writeEntRef(step->_pEnt);
        ar.writeEntRef(step->m_pSecondEnt);
        ar.writeInt(step->m_flFactor);
        // A deal is stored as its index at the front end, since a pointer means nothing in a later
        // session; -1 stands for none.
        ar.writeInt(step->m_pDeal ? frontEnd.dealIndex(step->m_pDeal) : int32_t(-1));
        ar.writeBool(step->m_bWalkStraight);
    }
}

std::shared_ptr<task> task::load(archive& ar)
{
    auto loaded = std::make_shared<task>();
    ar.readBool(loaded->m_bLowPriority);
    ar.readBool(loaded->m_bReservationsReleased);
    ar.readInt(loaded->m_flStartTime);
    ar.readInt(loaded->m_iType);
    int32_t count;
    ar.readInt(count);
    // A step takes at least 57 bytes, 14 fields of four and one bool, so the count is checked
    // against that before the list is sized by it.
    ar.checkCount(count, SAVED_ACTION_BYTES);
    // The steps are filled in place: the references read below are patched
    // into these very records once the whole save is read.
    loaded->m_aActions.resize(count);
    // Each slot gets its step before the first field is read. If a read below throws, the
    // destructor walks the whole list and needs a real step in every slot.
    for (action*& slot : loaded->m_aActions) slot = new action;
    for (action* step : loaded->m_aActions) {
        ar.readNodeRef(&step->m_pNode);
        ar.readInt(step->m_flWait);
        ar.readInt(step->m_iHeldModel);
        ar.readInt(step->m_iResource);
        // The number is later cast to a resource type without another check, so an unknown one
        // stops the load here, with the same int 0 that a short read throws.
        if (!ent::resource::isValidType(step->m_iResource)) {
            logLine("ERROR: work plan step of unknown resource %d", step->m_iResource);
            throw 0;
        }
        ar.readInt(step->m_iStatMode);
        ar.readInt(step->m_flAmount);
        ar.readInt(step->m_flStatValue);
        ar.readInt(step->m_flParam);
        ar.readInt(step->m_iParam);
        ar.readInt(step->m_iKind);
        ar.readEntRef(&step->_pEnt);
        ar.readEntRef(&step->m_pSecondEnt);
        ar.readInt(step->m_flFactor);
        ar.readDealRef(&step->m_pDeal);
        ar.readBool(step->m_bWalkStraight);
        // The old value still had to be read to reach the fields after it; it is then replaced by
        // -1, the default for a step.
        if (ar.m_iVersion < VERSION_HELD_MODELS) step->m_iHeldModel = -1;
    }
    return loaded;
}

// The type is the index into this table, so a text must keep its position and a new type goes at
// the end, with the count in the assertion raised to match. The empty entries hold the places of
// types without a text.
const char* task::getTypeText(int32_t type, int32_t frontKind)
{
    static const char* const texts[] = {
        "",
        "Constructing a building",
        "Demolishing a building",
        "Supplying resources to construction site",
        "Going to construction site",
        "Repairing a boat",
        "Building a boat",
        "Delivering a boat",
        "Relocating a boat",
        "Repairing a cart",
        "Repairing a plough",
        "Buying firewood",
        "Buying food",
        "Buying clothes",
        "Buying shoes",
        "Getting drinking water",
        "Fishing",
        "Salting fish",
        "Building a cart",
        "Building a plough",
        "Delivering a plough",
        "Delivering a cart",
        "Delivering an ox to carpentry",
        "Relocating a cart",
        "Relocating chicken",
        "Slaughtering chicken",
        "Getting cows to pasture",
        "Getting cows to cowshed",
        "Relocating cows",
        "Milking cows",
        "Getting a wooden log to forestry",
        "Waiting for a partner to help getting a log",
        "Sawing logs for wood",
        "Chopping logs for firewood",
        "Peeling bark from logs",
        "Planting a tree",
        "Ploughing a field",
        "Threshing harvest",
        "",
        "",
        "Relocating a plough to another farm",
        "Working on a field",
        "Gathering a harvest from the field",
        "Mowing grass for hay",
        "Relocating a pig",
        "Slaughtering a cow",
        "Slaughtering a pig",
        "Smithing nails",
        "Smithing metal parts",
        "Smithing tools",
        "Gathering reed for thatching",
        "Turning a windmill by the wind direction",
        "Supplying resources",
        "Supplying water",
        "Emptying building's storage",
        "Delivering ordered cattle to our town",
        "Moving family belongings to a house",
        "Visiting a chapel",
        "Producing wet bricks",
        "Delivering a wagon",
        "Delivering a horse to carpentry",
        "Smithing horseshoes",
        "Delivering ordered horses to our town",
        "Relocating horses",
        "Repairing a wagon",
        "Relocating a wagon to another shed",
        "Supplying resources",
        "Supplying resources",
        "Mining stone",
        "Mining limestone",
        "Visiting a church",
        "Playing around",
        "Replacing a horse tack",
        "Reshoeing a horse",
        "Slaughtering a horse",
        "Supplying resources",
        "Getting primary education",
        "Working on a private garden",
        "Selling the garden produce",
        "Getting sheep to pasture",
        "Getting sheep to sheep farm",
        "Relocating sheep",
        "Milking sheep",
        "Shearing sheep",
        "Slaughtering sheep",
        "Buying alcohol",
        "Harvesting a fruit tree",
    };
    constexpr int32_t typeCount = static_cast<int32_t>(sizeof(texts) / sizeof(texts[0]));
    static_assert(typeCount == 87, "types run from 1 to 86");
    // Entry 0 is a filler, so 0, negative numbers and anything from 87 up give the empty text.
    if (type <= 0 || type >= typeCount) return "";
    // Two types read differently depending on the step at the front. Type 30 is "Chopping a tree"
    // while the front step fells the tree or carries the log, and "Getting a wooden log to
    // forestry" during its other steps.
    if (type == 3 && frontKind == action::RETURN_CART) return "Getting a cart back to parking";
    if (type == 30 && (frontKind == action::FELL_TREE || frontKind == action::CARRY_LOG)) return "Chopping a tree";
    return texts[type];
}

wstr task::getDescription() const
{
    // -1 is no kind: a task without steps reads as its plain type.
    const int32_t frontKind = m_aActions.isEmpty() ? -1 : m_aActions[0]->m_iKind;
    const char* text = getTypeText(m_iType, frontKind);
    // An empty text is returned as it is and never looked up for translation.
    if (*text == '\0') return wstr();
    return translateWord(str(text));
}

// An amount of 10 with a carry of 2 and a factor of 1.5 makes full trips of 3, so the result is 3,
// 3, 3 and 1.
chunk_array<float> splitIntoTrips(const float& amount, const float& carry, const double& factor)
{
    chunk_array<float> trips;
    const float full = static_cast<float>(static_cast<double>(carry) * factor);
    float remaining = amount;
    // A trip size of 0 would never finish; no such resource exists, but a
    // bad table entry must not hang the planner.
    if (full <= 0.0f) return trips;
    while (remaining > 0.0f) {
        // The last trip is exactly what remains, so the subtraction ends at 0 and no tiny extra
        // trip is left over from rounding.
        const float trip = std::min(full, remaining);
        trips.push(trip);
        remaining -= trip;
    }
    return trips;
}

} // namespace ai
