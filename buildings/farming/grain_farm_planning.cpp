/*
 * Plans the grain farm's work: each planner hands back one finished task, or null when its kind of
 * work has nothing to do, and the callers try the planners in a fixed order. Ox supply, ploughing,
 * threshing and plough moves come before the transport list, which holds field work and harvest
 * fetching in the order m_bPrioritizeGathering sets. Ploughs, fields, rows and piles are claimed
 * while the plan is being built, through a reservation flag, the plough's mode, a counter or
 * removal from the pile list, so the next call passes on to other work.
 */
#include <cmath>

#include "buildings/building_resource.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "buildings/town/town_parts.h"
#include "core/calendar.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/plough_wagon.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

using ai::action;

constexpr float kThreshTime = 55.555557f;
constexpr float kLinseedShare = 0.1f;
// Used twice: how far from the worker the first pile may lie when only near ones count, and how
// far the second pile may lie from the first. A distance of exactly 500 still counts.
constexpr float kNearPile = 500.0f;
// Share of a supply order that must be wanted before a trip is planned: an order of 100 starts one
// only above 80.
constexpr float kSupplyShare = 0.8f;
// Both ends are included, so monthIndex values 2 to 5 allow ploughing.
constexpr int kPloughingFirstMonth = 2;
constexpr int kPloughingLastMonth = 5;
// Task types the panels describe.
constexpr int32_t TASK_PLOUGHING = 36;
constexpr int32_t TASK_THRESHING = 37;
constexpr int32_t TASK_RELOCATING_PLOUGH = 40;
constexpr int32_t TASK_FIELD_WORK = 41;
constexpr int32_t TASK_GATHERING = 42;

// The type is what lets a panel describe the task; the steps are added by the planner that asked
// for it.
std::shared_ptr<ai::task> newPlan(int32_t type)
{
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = type;
    return plan;
}

// Names only the kind of goods. The amount stays 0 because addResourceTransfer is given the signed
// amount as an argument of its own.
resource record(int type) { return resource{static_cast<resource::type>(type), 0.0f, false, false}; }

// Height is left out, so a pile up a slope counts as near as one on the flat.
float groundDistance(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A negative age marks an empty place in the harness: ages 3 and -1 make one ox, and planPloughing
// wants two.
int oxenOf(const plough_wagon& p) { return (p.m_aflHarnessedAge[0] >= 0.0f) + (p.m_aflHarnessedAge[1] >= 0.0f); }

// Potato and hemp are ready once dug or pulled; the grains wait for
// threshing at the farm.
int storedAs(int harvest)
{
    if (harvest == resource::POTATO_HARVEST) return resource::POTATO;
    if (harvest == resource::HEMP_HARVEST) return resource::HEMP;
    return harvest;
}

// Model index of the hand tool, or -1 for empty hands. Sowing gives -1 whatever the crop, and so
// does harvesting a crop that has no case here.
int toolFor(const building_grain_field& field)
{
    if (field.m_ePhase != PHASE_HARVESTING) return -1;
    switch (field.m_iCrop) {
    case resource::WHEAT:
    case resource::BUCKWHEAT:
    case resource::HEMP:
    case resource::BARLEY: return townParts::modelIndex("citizen_tool_sickle.tst2");
    case resource::POTATO: return townParts::modelIndex("citizen_tool_shovel.tst2");
    default: return -1;
    }
}

// Null when the pile is no building_resource or its source is not a grain field;
// planHarvestTransport then leaves out the walks through a field gate.
building_grain_field* fieldOf(building* pile)
{
    auto* p = dynamic_cast<building_resource*>(pile);
    return p ? dynamic_cast<building_grain_field*>(p->m_pSource) : nullptr;
}

// Goods still marked as incoming are not lying there yet, so they must not be counted into a load.
float pileAmount(const building& pile)
{
    float sum = 0.0f;
    for (const resource& r : pile.m_aResources)
        if (!r.m_bIncoming) sum += r.m_flAmount;
    return sum;
}

} // namespace

// The first planner with something to do wins, so a ready plough goes out before any threshing,
// and threshing comes before field work and gathering. A farm that is not active leaves the choice
// to the base class.
std::shared_ptr<ai::task> building_grain_farm::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    if (auto plan = planOxenSupply(true)) return plan;
    if (auto plan = planPloughing()) return plan;
    if (auto plan = planThreshing()) return plan;
    if (auto plan = planPloughRelocation()) return plan;
    return getTransportTask(c);
}

std::shared_ptr<ai::task> building_grain_farm::getTransportTask(citizen* carrier)
{
    if (m_eState == ACTIVE) {
        if (auto plan = planOxenSupply(false)) return plan;
        std::shared_ptr<ai::task> plan;
        // The option only swaps the order of the two: whichever comes first, the other is still
        // tried when it yields nothing. The worker's own position is passed on so that the nearest
        // pile can be picked.
        if (m_bPrioritizeGathering) {
            plan = planHarvestTransport(carrier, false);
            if (!plan) plan = planFieldWork();
        } else {
            plan = planFieldWork();
            if (!plan) plan = planHarvestTransport(carrier, false);
        }
        if (plan) return plan;
    }
    const resource nothing{resource::NONE, -1.0f, false, false};
    return createTransportTask(carrier, nullptr, &nothing);
}

// Water and Hay for the oxen, fetched by the farm's own people only when
// the player asked for it and enough is missing to be worth a trip.
std::shared_ptr<ai::task> building_grain_farm::planOxenSupply(bool workers)
{
    const bool onFoot = workers ? m_bWorkerByHands : m_bLaborerByHands;
    const bool byCart = workers ? m_bWorkerByCart : m_bLaborerByCart;
    if (!m_bSupplyForOxen || !(onFoot || byCart)) return nullptr;
    // The amount in `wanted` is what is missing, and it is measured against the supply request of
    // the same type. Without such a request perOrder stays 0 and any positive want is enough.
    const resource wanted = chooseResourceToFetch();
    if (wanted.m_eType == resource::NONE) return nullptr;
    float perOrder = 0.0f;
    for (const supply_request& r : m_aSupplyRequests)
        if (r.m_eType == wanted.m_eType) perOrder = r.m_flAmount;
    if (wanted.m_flAmount <= kSupplyShare * perOrder) return nullptr;
    const resource nothing{resource::NONE, -1.0f, false, false};
    return createTransportTask(nullptr, nullptr, &nothing);
}

std::shared_ptr<ai::task> building_grain_farm::planPloughing()
{
    // With no world the month is 0, which lies outside the ploughing months, so nothing is
    // planned.
    const int month = gpWorld ? monthIndex(gpWorld->m_dYearTime) : 0;
    if (month < kPloughingFirstMonth || month > kPloughingLastMonth) return nullptr;
    for (int i = 0; i < PLOUGH_PLACES; ++i) {
        plough_wagon* plough = ploughAt(i);
        // A plough about to move to another building is left to planPloughRelocation, and one that
        // is out or short of an ox cannot start.
        if (!plough || m_aVehicleSlots[i].m_bRelocating || plough->m_eMode != agent::MODE_IDLE || oxenOf(*plough) < 2)
            continue;
        for (building_grain_field* field : m_aFields) {
            if (!field || field->m_flPloughProgress >= 1.0f || field->m_iCrop == fieldCrops::FALLOW ||
                field->m_ePhase != PHASE_PLOUGHING || field->m_bPloughReserved)
                continue;
            // Both claims are made before the plan is returned. The flag keeps a second plough off
            // this field, and the changed mode fails the idle test above, so the same plough is
            // not handed out twice.
            field->m_bPloughReserved = true;
            plough->m_eMode = transport::MODE_PARKED_AWAY;
            auto plan = newPlan(TASK_PLOUGHING);
            plan->addAction(plough->m_pHomeNode, 0.0f, plough, action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
            plan->addAction(field->getEntranceNode(), 0.0f, field, action::FOLLOW_MAIN_PATH, false, -1, nullptr, 0.0f);
            plan->addWalkAndWait(field->getEntranceNode(), 0.0f, -1);
            plan->addWalkAndWait(field->getEntranceNode(), 0.0f, -1);
            plan->addAction(plough->m_pHomeNode, 0.0f, plough, action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
            return plan;
        }
    }
    return nullptr;
}

// Picks the harvest whose finished product is scarcest, or 0 when there is nothing to thresh.
// Barley replaces wheat without a comparison; buckwheat, flax and sunflower then take over only if
// their product's stock is strictly lower than that of the current choice. With 300 wheat, 500
// barley and 200 of buckwheat's product, and all three harvests in store, barley replaces wheat
// and buckwheat replaces barley.
int building_grain_farm::chooseHarvestToThresh() const
{
    int chosen = 0;
    // Higher than any real stock, so with neither wheat nor barley harvest the first candidate in
    // the loop is accepted.
    float grain = 1e9f;
    if (freeStock(resource::WHEAT_HARVEST) > 0.0f) {
        chosen = resource::WHEAT_HARVEST;
        grain = freeStock(resource::WHEAT);
    }
    // Barley goes first whenever there is some, whatever the stocks.
    if (freeStock(resource::BARLEY_HARVEST) > 0.0f) {
        chosen = resource::BARLEY_HARVEST;
        grain = freeStock(resource::BARLEY);
    }
    for (int harvest : {resource::BUCKWHEAT_HARVEST, resource::FLAX_HARVEST, resource::SUNFLOWER_HARVEST}) {
        const float stock = freeStock(threshedProductOf(harvest));
        if (freeStock(harvest) > 0.0f && grain > stock) {
            chosen = harvest;
            grain = stock;
        }
    }
    return chosen;
}

std::shared_ptr<ai::task> building_grain_farm::planThreshing()
{
    const int harvest = chooseHarvestToThresh();
    if (harvest == 0) return nullptr;
    // A batch is capped at THRESH_BATCH, and a smaller remainder is threshed as it is, so small
    // leftovers do not stay behind.
    const float amount = std::min(THRESH_BATCH, freeStock(harvest));
    const int product = threshedProductOf(harvest);
    auto plan = newPlan(TASK_THRESHING);
    plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
    // The harvest is taken out first, and this step carries the threshing time; the product
    // follows in the same amount with no further wait.
    plan->addResourceTransfer(m_pEntrance, kThreshTime, -1, this, record(harvest), -amount, 0.0f, action::STAT_NONE);
    plan->addResourceTransfer(m_pEntrance, 0.0f, -1, this, record(product), amount, 0.0f, action::STAT_PRODUCED);
    // Flax yields linseed on top of its product, not in place of it: a batch of 50 gives 50 of the
    // product and 5 linseed.
    if (harvest == resource::FLAX_HARVEST)
        plan->addResourceTransfer(m_pEntrance, 0.0f, -1, this, record(resource::LINSEED), kLinseedShare * amount, 0.0f,
                                  action::STAT_PRODUCED);
    return plan;
}

// Takes the ploughs that planPloughing passes over. Harnessed oxen are not asked for here, and the
// plough leaves this farm before it enters the target, so the order of the four steps matters.
std::shared_ptr<ai::task> building_grain_farm::planPloughRelocation()
{
    for (int i = 0; i < PLOUGH_PLACES; ++i) {
        vehicleSlot& s = m_aVehicleSlots[i];
        plough_wagon* plough = ploughAt(i);
        if (!plough || !s.m_bRelocating || plough->m_eMode != agent::MODE_IDLE) continue;
        plough->m_eMode = transport::MODE_PARKED_AWAY;
        auto plan = newPlan(TASK_RELOCATING_PLOUGH);
        plan->addAction(plough->m_pHomeNode, 0.0f, plough, action::BOARD_TRANSPORT, false, -1, nullptr, 0.0f);
        plan->addAction(plough->m_pHomeNode, 0.0f, plough, action::LEAVE_BUILDING, false, -1, this, 0.0f);
        plan->addAction(s.m_pRelocationNode, 0.0f, plough, action::TRANSPORT_HOME, false, -1, nullptr, 0.0f);
        plan->addAction(s.m_pRelocationNode, 0.0f, plough, action::ENTER_BUILDING, false, -1, s.m_pRelocationTarget,
                        0.0f);
        return plan;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_grain_farm::planFieldWork()
{
    for (building_grain_field* field : m_aFields) {
        if (!field || field->m_iCrop == fieldCrops::FALLOW || !field->m_bActive) continue;
        if (field->m_ePhase != PHASE_SOWING && field->m_ePhase != PHASE_HARVESTING) continue;
        // Each started unit is one row given to one worker. Once all are given out the field is
        // passed over, even while some are still being worked.
        if (field->m_iWorkUnitsStarted >= field->workUnitCount()) continue;
        auto plan = newPlan(TASK_FIELD_WORK);
        plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
        plan->addWalkAndWait(m_pEntrance, 1.0f, -1);
        // About one worker in four goes by way of the yard. The number is drawn before the node is
        // tested, so the shared random sequence advances the same way on a farm without a yard
        // node.
        if (gameRandom() % 4 == 0 && m_pYardNode) {
            plan->addWalkAndWait(m_pYardNode, 0.0f, -1);
            plan->addWalkAndWait(m_pYardNode, 1.0f, -1);
        }
        const int tool = toolFor(*field);
        // Takes the row now, so the next plan gets the following one: the first worker has row 0,
        // the second row 1. It travels to the path step as that step's last argument.
        const int row = field->m_iWorkUnitsStarted++;
        NavNode* gate = field->getEntranceNode();
        plan->addAction(gate, 0.0f, field, action::FOLLOW_PATH, false, tool, nullptr, static_cast<float>(row));
        if (field->m_ePhase == PHASE_SOWING) {
            plan->addWalkAndWait(gate, 0.0f, tool);
            plan->setWalkStraight();
            plan->addAction(gate, 0.0f, field, action::FIELD_WORK_UNIT, false, tool, nullptr, 0.0f);
        } else {
            plan->addEntAction(this, action::PLAN_HARVEST_TRANSPORT);
        }
        plan->addWalkAndWait(m_pEntrance, 0.0f, tool);
        return plan;
    }
    return nullptr;
}

// Plans one trip that empties the nearest pile and, if there is one, a second pile of the same
// goods close to it. `nearOnly` refuses a first pile beyond kNearPile and leaves out the walk to
// the field's gate.
std::shared_ptr<ai::task> building_grain_farm::planHarvestTransport(agent* worker, const bool& nearOnly)
{
    if (isStorageFull()) return nullptr;
    // Runs backwards so that erasing an entry does not disturb those still to be visited. The
    // loops below rely on this pass, as they use the entries without testing for null.
    for (int i = m_aHarvestStacks.size() - 1; i >= 0; --i) {
        building* s = m_aHarvestStacks[i];
        if (!s || s->m_bTrash || !s->isType("building_resource")) m_aHarvestStacks.erase(i);
    }
    const vec3 from = worker ? worker->m_vPos : m_vPos;
    building* first = nullptr;
    float best = 1e30f;
    for (building* s : m_aHarvestStacks)
        if (s->m_eState == ACTIVE && groundDistance(s->m_vPos, from) < best) {
            best = groundDistance(s->m_vPos, from);
            first = s;
        }
    if (!first || (nearOnly && best > kNearPile)) return nullptr;
    const int type = first->m_aResources.isEmpty() ? 0 : first->m_aResources[0].m_eType;
    building* second = nullptr;
    float secondBest = 1e30f;
    for (building* s : m_aHarvestStacks) {
        // Only one kind of goods fits the trip, since a single carry model and a single delivery
        // step serve the whole load.
        if (s == first || s->m_eState != ACTIVE || s->m_aResources.isEmpty() || s->m_aResources[0].m_eType != type)
            continue;
        // Measured from the first pile, not from the worker, as that is where the detour begins.
        const float d = groundDistance(s->m_vPos, first->m_vPos);
        if (d <= kNearPile && d < secondBest) {
            secondBest = d;
            second = s;
        }
    }
    building_grain_field* firstField = fieldOf(first);
    building_grain_field* secondField = second ? fieldOf(second) : nullptr;
    auto plan = newPlan(TASK_GATHERING);
    if (firstField && !nearOnly) plan->addWalkAndWait(firstField->getEntranceNode(), 0.0f, -1);
    const float firstAmount = pileAmount(*first);
    plan->addResourceTransfer(first->getEntranceNode(), 0.0f, -1, first, record(type), -firstAmount, 0.0f,
                              action::STAT_NONE);
    plan->setWalkStraight();
    float total = firstAmount;
    const int carry = resource::getCarryModel(static_cast<resource::type>(type));
    if (second) {
        const float secondAmount = pileAmount(*second);
        plan->addResourceTransfer(second->getEntranceNode(), 0.0f, carry, second, record(type), -secondAmount, 0.0f,
                                  action::STAT_NONE);
        if (secondField == firstField) plan->setWalkStraight();
        total += secondAmount;
    }
    // The way out leads through the gate of the field left last: the second pile's field if it is
    // another one, else the first's.
    building_grain_field* exitField = secondField && secondField != firstField ? secondField : firstField;
    if (exitField) {
        plan->addWalkAndWait(exitField->getEntranceNode(), 0.0f, carry);
        plan->setWalkStraight();
    }
    // Both loads arrive as one sum, so piles of 30 and 20 are booked as 50. Potato and hemp change
    // to their finished type here, the other harvests keep theirs.
    plan->addResourceTransfer(m_pEntrance, 0.0f, carry, this, record(storedAs(type)), total, 0.0f,
                              action::STAT_PRODUCED);
    // Leaving the list is what reserves the piles: a later call cannot plan the same goods again.
    // It comes last, so the early returns above leave live piles listed.
    m_aHarvestStacks.removeAll(first);
    if (second) m_aHarvestStacks.removeAll(second);
    return plan;
}

} // namespace ent
