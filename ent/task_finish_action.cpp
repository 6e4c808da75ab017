/*
 * Completes the front step of a plan and moves the plan on to its next one. task::finishAction
 * books the stock change of a transfer, has finisherOf pick the function that owns the step's
 * kind, and lets the outcome decide whether the step is removed. After a removal it runs straight
 * on through next-work steps that have no node, carries out a jump that has come to the front,
 * drops the work loop of a tired worker and sets the start time from the new front step's wait.
 * The stepContext passed to the finishers refers into the plan, so it must not outlive the step.
 */
#include "buildings/building.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "ent/task_finish.h"
#include "world/world_state.h"

namespace ai {

namespace {

// Without a world nothing counts as paused, so steps still complete.
bool isPaused() { return gpWorld && gpWorld->m_bPaused; }

// Asked of the dynamic type: agents that walk like citizens need not be one.
ent::citizen* asCitizen(ent::base* e) { return dynamic_cast<ent::citizen*>(e); }

// Boarding, leaving and the seat kinds are about the person: the agent when
// it is one, else the transport's driver.
ent::citizen* citizenOf(ent::agent* agent, int32_t kind)
{
    // Has to come first, because the driver lookup below calls through the agent.
    if (!agent) return nullptr;
    if (ent::citizen* c = asCitizen(agent)) return c;
    // For kinds not listed here a transport gives null, so finishers that need a person must check
    // for one. A null driver passes through the cast as null.
    switch (kind) {
    case action::BOARD_TRANSPORT:
    case action::TRANSPORT_HOME:
    case action::TRANSPORT_PARK:
    case action::SIT_DOWN:
    case action::STAND_UP: return asCitizen(agent->getDriver());
    default: return nullptr;
    }
}

// Steps that ask the workplace for more work are done without walking.
bool isNextWorkKind(int32_t kind)
{
    // finishAction completes such a step in the same call as the one before it, provided the step
    // has no node.
    return kind == action::NEXT_WORK_TASK || kind == action::NEXT_BUILDER_TASK || kind == action::NEXT_CART_TASK;
}

// Books a transfer either with the building or in the town's figures, not in both. The amount is
// the change in the entity's own stock, so goods going out are negative: -5 is recorded as 5 spent
// or exported, while 5 produced or imported goes in as it is.
void countTransfer(const action& step)
{
    const float amount = step.m_flAmount;
    const float value = step.m_flStatValue;
    // A value other than zero sends the transfer to the building's books. Sales are kept out of
    // this branch, since their value goes to the town's sold figure.
    if (step.m_iStatMode != action::STAT_SOLD &&
        (value != 0.0f || step.m_iStatMode == action::STAT_BUILDING_PRODUCTION)) {
        if (step._pEnt->isBuilding())
            static_cast<ent::building*>(step._pEnt)->recordProduction(step.m_iResource, -amount, value);
        // Returns for entities other than buildings too, so a transfer with a value never reaches
        // the town's figures unless it is a sale.
        return;
    }
    // The town's yearly figures; a type no version of the game knows counts nothing.
    if (!gpWorld || !ent::resource::isValidType(step.m_iResource)) return;
    worldState& world = *gpWorld;
    const auto type = static_cast<ent::resource::type>(step.m_iResource);
    if (step.m_iStatMode == action::STAT_SOLD) {
        world.addResourceSold(type, amount, value);
        return;
    }
    switch (step.m_iStatMode) {
    case action::STAT_PRODUCED: world.addResourceProduced(type, amount); break;
    case action::STAT_SPENT: world.addResourceSpent(type, -amount); break;
    case action::STAT_EXPORTED: world.addResourceExported(type, -amount); break;
    case action::STAT_IMPORTED: world.addResourceImported(type, amount); break;
    default:
        // STAT_NONE, and modes no version of the game wrote, count nothing.
        break;
    }
}

// The stock change a transfer step stands for; its reservation, placed when
// the step was built, is used up by it.
void applyTransfer(const action& step)
{
    // Called for each front step whatever its kind, so the other kinds must leave here without
    // effect. The type is checked before it is cast, as the step holds it as a plain number.
    if (step.m_iKind != action::TRANSFER_RESOURCE || !step._pEnt) return;
    if (!ent::resource::isValidType(step.m_iResource)) return;
    // The amount is signed: 3 puts three units into the entity's stock, -3 takes three out.
    step._pEnt->addResource(static_cast<ent::resource::type>(step.m_iResource), step.m_flAmount);
    countTransfer(step);
}

// An unknown kind is removed rather than kept. With STAYS it would block the plan and log the same
// warning on each new try.
stepOutcome completeUnknown(stepContext& c)
{
    logLine("WARNING: task::finishAction unknown step kind %d", c.step.m_iKind);
    return stepOutcome::COMPLETES;
}

} // namespace

ent::building* stepContext::targetBuilding() const
{
    return step._pEnt && step._pEnt->isBuilding() ? static_cast<ent::building*>(step._pEnt) : nullptr;
}

ent::building* stepContext::secondBuilding() const
{
    return step.m_pSecondEnt && step.m_pSecondEnt->isBuilding() ? static_cast<ent::building*>(step.m_pSecondEnt)
                                                                : nullptr;
}

void endShift(ent::citizen& c)
{
    // Must read the tiredness before it is reset below. The cap works like this: a tiredness of
    // 1.2 gives a fatigue of 1.0, while 0.4 stays 0.4.
    c.m_flFatigue = std::min(1.0f, c.m_flTiredness);
    c.m_bAtWork = false;
    c.m_flTiredness = 0.0f;
}

// The group's function switches on the kind a second time, so a new kind needs an entry in both
// places. One missing here is logged as unknown and removed without effect.
stepFinisher finisherOf(int32_t kind)
{
    switch (kind) {
    case action::WALK_AND_WAIT:
    // Nothing is left to do for a transfer, because applyTransfer has already changed the stock.
    case action::TRANSFER_RESOURCE: return [](stepContext&) { return stepOutcome::COMPLETES; };
    case action::TAKE_CART:
    case action::RETAKE_CART:
    case action::RETURN_CART:
    case action::PARK_CART_TO_LOAD:
    case action::PARK_CART_TO_UNLOAD:
    case action::PARK_CART:
    case action::REPAIR_VEHICLE:
    case action::SET_VEHICLE_BUILDING:
    case action::CLEAR_VEHICLE_BUILDING:
    case action::BOARD_TRANSPORT:
    case action::BOARD_TRANSPORT_2:
    case action::TRANSPORT_HOME:
    case action::TRANSPORT_PARK:
    case action::LEAVE_TRANSPORT:
    case action::SET_SPEED_FACTOR:
    case action::RELEASE_PASSENGERS:
    case action::REPLACE_TACK:
    case action::RESHOE_HORSE: return finishVehicleStep;
    case action::EARN_MONEY:
    case action::PAY_FAMILY:
    case action::START_SHIFT:
    case action::NEXT_WORK_TASK:
    case action::NEXT_BUILDER_TASK:
    case action::SEEK_LABOR:
    case action::NEXT_CART_TASK:
    case action::WORK_LOOP:
    case action::BECOME_MANAGER:
    case action::ARRIVE_HOME:
    case action::AWAIT_FAMILY:
    case action::LEARN:
    case action::SHOPPING_STEP:
    case action::JOIN_QUEUE:
    case action::FOLLOW_PATH:
    case action::FOLLOW_MAIN_PATH:
    case action::PLAN_HARVEST_TRANSPORT: return finishWorkCycleStep;
    case action::TOGGLE_WINDMILL:
    case action::TURN_WINDMILL:
    case action::GRIND_GRAIN:
    case action::DRAW_WATER:
    case action::DRY_HAY:
    case action::BUILD_BOAT:
    case action::CARPENTER_WORK:
    case action::DIG_CLAY:
    case action::TANNERY_BATCH:
    case action::DISTILLERY_BATCH:
    case action::FINISH_BRICKS:
    case action::FORM_BRICKS:
    case action::LOAD_CHARCOAL:
    case action::LOAD_IRON_ORE:
    case action::TAKE_OUT_IRON:
    case action::TURN_SALT_WHEEL:
    case action::DEPOSIT_STEP:
    case action::FIELD_WORK_UNIT:
    case action::RELEASE_PASTURE:
    case action::RELEASE_PASTURE_OF:
    case action::START_GARDEN_BED:
    case action::RESET_GARDEN_BED:
    case action::START_EMITTER:
    case action::STOP_EMITTER:
    case action::MARK_SHEEP_SHORN:
    case action::STOP_FULLING_WHEEL:
    case action::FREE_CHAPEL_PLACE:
    case action::VISIT_GAZEBO:
    case action::ENTER_BUILDING:
    case action::LEAVE_BUILDING:
    case action::COMPLETE_BUILD_STEP:
    case action::REMOVE_BUILD_STEP:
    case action::BUILDING_START_FADE_OUT:
    case action::DELETE_ENT:
    case action::FELL_TREE:
    case action::CARRY_LOG:
    case action::JOIN_WOODCUTTERS:
    case action::PLANT_SEEDLING:
    case action::MARK_FRUITS_HARVESTED:
    case action::CUT_TREE_INSTANCE: return finishBuildingStep;
    case action::RELEASE_LED_ANIMAL:
    case action::ANIMAL_ARRIVES:
    case action::SEND_ANIMAL_TO_SAME_PLACE:
    case action::BUY_ANIMALS: return finishAnimalStep;
    case action::RELEASE_FISHING_SPOT:
    case action::MESSENGER_LEAVE:
    case action::MESSENGER_RETURN:
    case action::TRADER_HANDOVER:
    case action::COUNT_DEAL_TRIP: return finishTradeStep;
    case action::ANIMATE_HAMMER:
    case action::ANIMATE_STAND:
    case action::ANIMATE_STAND_2:
    case action::ANIMATE_MINE:
    case action::ANIMATE_HAMMER_KNEEL:
    case action::SIT_DOWN:
    case action::STAND_UP:
    case action::CROSS_ONESELF:
    case action::POUR_BUCKET:
    case action::REAP:
    case action::SAW_SOUND:
    case action::HAMMER_SOUND:
    case action::WINDMILL_SOUND: return finishAnimationStep;
    // Numbers without an effect of their own: the step is only removed.
    case 29:
    case 30:
    case 39:
    case 56:
    case 57:
    case action::GO_TO_SITE:
    case 62:
    case 63:
    case 70:
    // The jump and the crossing happen when they become the front step.
    case action::JUMP_TO_NODE:
    case action::CROSS_TO_NODE: return [](stepContext&) { return stepOutcome::COMPLETES; };
    default: return nullptr;
    }
}

// The tail's jump: the agent is at the step's node at once; a crossing to a
// step on another island lands at that step's node instead.
void task::jumpToFrontNode(ent::agent* agent)
{
    // Needs at least one step in the plan; the caller has just read the front one.
    const action& front = *m_aActions[0];
    NavNode* node = front.m_pNode;
    if (front.m_iKind == action::CROSS_TO_NODE && m_aActions.size() > 1) {
        NavNode* next = m_aActions[1]->m_pNode;
        // If the crossing's node is on island 1 and the next step's node on island 2, the agent
        // lands on the latter. With both on island 1 it lands on the crossing's own node.
        if (node && next && next->iIsland != node->iIsland) node = next;
    }
    if (agent && node) agent->placeOnNode(node);
    // Removed even without an agent or a node, so the plan cannot get stuck on a jump. The
    // reference to the front step must not be read after this.
    removeAction(0);
}

void task::finishAction(ent::agent* agent)
{
    // A step may hand this plan to another agent or take it from its own;
    // it lives until the call is over either way.
    const std::shared_ptr<task> keepAlive = weak_from_this().lock();
    // The step is left untouched, so a call after the pause completes it as if this one had not
    // happened.
    if (isPaused()) return;
    for (;;) {
        if (m_aActions.isEmpty()) {
            logLine("task::finishAction NO ACTIONS!");
            return;
        }
        action& step = *m_aActions[0];
        // Runs before the finisher and on each try. That is right only because transfers complete
        // at once: a finisher answering STAYS for them would have the same goods booked again on
        // the next try.
        applyTransfer(step);
        stepContext context{*this, agent, step, citizenOf(agent, step.m_iKind)};
        const stepFinisher finish = finisherOf(step.m_iKind);
        const stepOutcome outcome = finish ? finish(context) : completeUnknown(context);
        // A step that stays or hands over also skips the tail below, so the start time is not
        // changed here.
        if (outcome != stepOutcome::COMPLETES) return;
        // A finisher may have changed the list itself. Removing the front without this test could
        // drop a step that has not been done yet; only the address is compared, the step is not
        // read.
        if (!m_aActions.isEmpty() && m_aActions[0] == &step) removeAction(0);
        if (m_aActions.isEmpty()) return;
        const action& next = *m_aActions[0];
        // A step with a node ends the loop, because the agent has to get there first. After
        // EARN_MONEY, for instance, a NEXT_WORK_TASK without a node is completed in this same
        // call.
        if (next.m_pNode || !isNextWorkKind(next.m_iKind)) break;
        if (isPaused()) return;
    }

    const int32_t frontKind = m_aActions[0]->m_iKind;
    // The kind was copied beforehand because the jump removes the step it came from. The list may
    // be empty afterwards, hence the checks that follow.
    if (frontKind == action::JUMP_TO_NODE || frontKind == action::CROSS_TO_NODE) jumpToFrontNode(agent);

    ent::citizen* worker = asCitizen(agent);
    // Looks at the agent itself, not at a transport's driver.
    if (worker && !m_aActions.isEmpty() && m_aActions[0]->m_iKind == action::WORK_LOOP &&
        worker->m_flTiredness >= 1.0f) {
        worker->m_bAtWork = false;
        worker->m_flTiredness = 0.0f;
        removeAction(0);
        // A second work loop directly behind the first goes too. The tiredness is already back at
        // 0, so the test above would no longer stop it.
        if (!m_aActions.isEmpty() && m_aActions[0]->m_iKind == action::WORK_LOOP) removeAction(0);
    }

    if (!m_aActions.isEmpty()) {
        const double now = gpWorld ? gpWorld->getGameTime() : 0.0;
        // At game time 120 a wait of 2.5 gives 122.5. The sum is made in double and narrowed only
        // at the end.
        m_flStartTime = static_cast<float>(now + static_cast<double>(m_aActions[0]->m_flWait));
    }
}

} // namespace ai
