/*
 * Finishes the plan steps that deal with carts and transports. finishVehicleStep needs an agent;
 * without one the step completes with nothing done. The cart helpers change the cart's master
 * together with the citizen's m_pCart and m_bWithCart, so both sides agree. The transport helpers
 * pass the running plan between driver and vehicle: they take the finished step off themselves and
 * then answer HANDS_OVER instead of COMPLETES.
 */
#include "ent/agent.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/task_finish.h"

namespace ai {

namespace {

// Cart states as the cart planners and carts read them.
constexpr int CART_IDLE = 0;
constexpr int CART_RESERVED = 1;
constexpr int CART_PULLED = 2;

// Gives null both for a null entity and for one that is no agent, so a single test covers both
// cases for the callers.
ent::agent* asAgent(ent::base* e) { return e && e->isAgent() ? static_cast<ent::agent*>(e) : nullptr; }

using ent::asCart;

void letGoOfCart(ent::citizen* c)
{
    if (!c) return;
    c->m_pCart = nullptr;
    c->m_bWithCart = false;
}

// Uses c.agent unchecked, relying on finishVehicleStep having tested it. The agent takes over the
// cart's angle before he becomes its master; the link back to the cart is recorded only when he is
// a citizen.
stepOutcome takeCart(stepContext& c)
{
    ent::base* cart = c.step._pEnt;
    if (!cart) return stepOutcome::COMPLETES;
    c.agent->setRotation(cart->m_flAngle);
    cart->setCartMaster(c.agent, CART_PULLED);
    if (c.citizen) {
        c.citizen->m_pCart = asCart(cart);
        c.citizen->m_bWithCart = true;
    }
    return stepOutcome::COMPLETES;
}

// The cart ends without a master, idle, emptied and standing at the step's node. The citizen's
// link is dropped even when the step names no cart, so he does not go on counting as having one.
stepOutcome returnCart(stepContext& c)
{
    if (ent::base* cart = c.step._pEnt) {
        cart->setCartMaster(nullptr, CART_IDLE);
        cart->setStandNode(c.step.m_pNode);
        cart->clearResources(false);
    }
    letGoOfCart(c.citizen);
    return stepOutcome::COMPLETES;
}

// Unlike returnCart, this leaves the load and the stand node alone and marks the cart reserved
// rather than idle.
stepOutcome parkCart(stepContext& c)
{
    if (ent::base* cart = c.step._pEnt) cart->setCartMaster(nullptr, CART_RESERVED);
    letGoOfCart(c.citizen);
    return stepOutcome::COMPLETES;
}

stepOutcome repairVehicle(stepContext& c)
{
    ent::base* vehicle = c.step._pEnt;
    if (vehicle && (vehicle->isCart() || vehicle->isStoneCart() || vehicle->isTransport())) vehicle->setCondition(1.0f);
    return stepOutcome::COMPLETES;
}

// The driver sits down and the transport drives on with this very plan.
stepOutcome boardTransport(stepContext& c)
{
    ent::agent* transport = asAgent(c.step._pEnt);
    if (!transport) return stepOutcome::COMPLETES;
    if (transport->isFishingBoat() && c.citizen && !c.citizen->playSitDown()) return stepOutcome::STAYS;
    // The transport has to share the plan, so the plan must be owned by a shared_ptr; without an
    // owner the step completes and nobody is seated.
    std::shared_ptr<task> self = c.plan.weak_from_this().lock();
    if (!self) return stepOutcome::COMPLETES;
    c.agent->m_eMode = ent::agent::MODE_SEATED;
    if (c.citizen) c.citizen->m_pVehicle = transport;
    transport->setDriver(c.agent);
    // The boarding step goes before the transport gets the plan, so the transport starts on the
    // step after it.
    c.plan.removeAction(0);
    transport->setTask(self, false);
    return stepOutcome::HANDS_OVER;
}

// The transport stops at the step's node and its driver takes the plan back.
stepOutcome transportArrives(stepContext& c, bool home)
{
    ent::agent* transport = asAgent(c.step._pEnt);
    if (!transport) return stepOutcome::COMPLETES;
    if (transport->isFishingBoat()) {
        if (c.citizen && !c.citizen->playStandUp()) return stepOutcome::STAYS;
        if (c.citizen) c.citizen->setAnimationByIndex(0);
    }
    transport->clearResources(false);
    // The node is copied out first, because c.step must not be read once removeAction(0) has taken
    // the step off the plan.
    NavNode* stop = c.step.m_pNode;
    c.plan.removeAction(0);
    transport->assignToBuilding(stop, home);
    return stepOutcome::HANDS_OVER;
}

// Unlike transportArrives, this neither empties the transport nor waits for a fishing boat's
// driver to stand up.
stepOutcome leaveTransport(stepContext& c)
{
    ent::agent* transport = asAgent(c.step._pEnt);
    if (!transport) return stepOutcome::COMPLETES;
    NavNode* stop = c.step.m_pNode;
    c.plan.removeAction(0);
    transport->assignToBuilding(stop, false);
    return stepOutcome::HANDS_OVER;
}

} // namespace

stepOutcome finishVehicleStep(stepContext& c)
{
    if (!c.agent) return stepOutcome::COMPLETES;
    ent::agent* transport = asAgent(c.step._pEnt);
    switch (c.step.m_iKind) {
    case action::TAKE_CART:
    case action::RETAKE_CART: return takeCart(c);
    case action::RETURN_CART: return returnCart(c);
    case action::PARK_CART_TO_LOAD:
    case action::PARK_CART_TO_UNLOAD:
    case action::PARK_CART: return parkCart(c);
    case action::REPAIR_VEHICLE: return repairVehicle(c);
    case action::SET_VEHICLE_BUILDING:
        if (transport) transport->setLinkBuilding(c.step.m_pSecondEnt);
        return stepOutcome::COMPLETES;
    case action::CLEAR_VEHICLE_BUILDING:
        if (transport) transport->setLinkBuilding(nullptr);
        return stepOutcome::COMPLETES;
    case action::BOARD_TRANSPORT:
    case action::BOARD_TRANSPORT_2: return boardTransport(c);
    case action::TRANSPORT_HOME: return transportArrives(c, true);
    case action::TRANSPORT_PARK: return transportArrives(c, false);
    case action::LEAVE_TRANSPORT: return leaveTransport(c);
    case action::SET_SPEED_FACTOR: c.agent->m_flActionSpeed = c.step.m_flFactor; return stepOutcome::COMPLETES;
    case action::RELEASE_PASSENGERS: c.agent->releasePassengers(); return stepOutcome::COMPLETES;
    case action::REPLACE_TACK:
        if (transport) transport->setTackCondition(1.0f);
        return stepOutcome::COMPLETES;
    case action::RESHOE_HORSE:
        if (transport) transport->setHorseshoeCondition(1.0f);
        return stepOutcome::COMPLETES;
    default: return stepOutcome::COMPLETES;
    }
}

} // namespace ai
