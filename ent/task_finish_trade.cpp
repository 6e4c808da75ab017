/*
 * Finishes the plan steps that concern deals, messengers and traders. finishTradeStep picks a
 * helper by the step's kind, and the helper answers COMPLETES, or STAYS while something still has
 * to happen. Deal trips go through the front end seam, handovers through the receiving building.
 * Kinds without a case complete at once.
 */
#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/task_finish.h"
#include "world/spatial_lookups.h"
#include "world/world_seams.h"

namespace ai {

namespace {

stepOutcome messengerLeaves(stepContext& c)
{
    frontEndSeam& worldMap = seams::frontEnd();
    worldMap.startDealTrip(c.step._pEnt, c.step.m_pDeal);
    int resource = -1;
    bool isExport = false;
    // An unknown deal or an invalid resource type ends the step without changing the messenger's
    // load, though the trip has been started by then. Otherwise an export gives him +1 of the
    // resource and an import -1.
    if (!c.step._pEnt || !worldMap.describeDeal(c.step.m_pDeal, resource, isExport) ||
        !ent::resource::isValidType(resource))
        return stepOutcome::COMPLETES;
    c.step._pEnt->addResource(static_cast<ent::resource::type>(resource), isExport ? 1.0f : -1.0f);
    return stepOutcome::COMPLETES;
}

stepOutcome messengerReturns(stepContext& c)
{
    return seams::frontEnd().endDealTrip(c.step._pEnt) ? stepOutcome::COMPLETES : stepOutcome::STAYS;
}

// The trader waits until the receiving building takes the goods.
stepOutcome traderHandover(stepContext& c)
{
    ent::building* second = c.secondBuilding();
    if (second) {
        // Each of these building kinds is asked through its own call, and a false answer keeps the
        // step in place. Other buildings, or none at all, hold nothing up.
        if ((second->isType(str("building_trading_post")) || second->isType(str("building_trading_dock"))) &&
            !second->acceptTrader(c.step._pEnt, c.step.m_pDeal))
            return stepOutcome::STAYS;
        if (second->isType(str("building_pigsty")) && !second->receivePigs(c.step._pEnt, c.step.m_pDeal))
            return stepOutcome::STAYS;
        if (second->isType(str("building_chick_farm")) && !second->receiveChickens(c.step._pEnt, c.step.m_pDeal))
            return stepOutcome::STAYS;
    }
    if (c.agent && c.agent->m_bTrash) return stepOutcome::STAYS;
    return stepOutcome::COMPLETES;
}

} // namespace

stepOutcome finishTradeStep(stepContext& c)
{
    switch (c.step.m_iKind) {
    case action::RELEASE_FISHING_SPOT: releaseFishingSpot(c.step.m_pNode); return stepOutcome::COMPLETES;
    case action::MESSENGER_LEAVE: return messengerLeaves(c);
    case action::MESSENGER_RETURN: return messengerReturns(c);
    case action::TRADER_HANDOVER: return traderHandover(c);
    case action::COUNT_DEAL_TRIP:
        if (c.step.m_pDeal) seams::frontEnd().countDealTrip(c.step.m_pDeal);
        return stepOutcome::COMPLETES;
    default: return stepOutcome::COMPLETES;
    }
}

} // namespace ai
