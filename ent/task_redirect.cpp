#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "ent/task.h"

namespace ai {

namespace {

// The step keeps exactly one count, on whichever node it names now.
void moveStepNode(action& step, NavNode* node)
{
    if (step.m_pNode == node) return;
    if (node) node->addRef();
    if (step.m_pNode) step.m_pNode->release();
    step.m_pNode = node;
}

NavNode* entranceOf(ent::base* e)
{
    return e && e->isBuilding() ? static_cast<ent::building*>(e)->getEntranceNode() : nullptr;
}

} // namespace

void task::retarget(ent::agent* agent, const ent::resource& resource, ent::base* from, ent::base* to)
{
    NavNode* entrance = entranceOf(to);
    for (action* step : m_aActions) {
        if (step->_pEnt != from || step->m_iResource != resource.m_eType) continue;
        step->_pEnt = to;
        if (!entrance) continue;
        moveStepNode(*step, entrance);
        if (agent) agent->m_pPendingNode = entrance;
    }
}

void task::redirect(ent::agent* agent, ent::base* from, ent::base* to, const bool& moveIncoming)
{
    NavNode* oldEntrance = entranceOf(from);
    NavNode* newEntrance = entranceOf(to);
    for (int32_t i = 0; i < m_aActions.size(); ++i) {
        action& step = *m_aActions[i];
        if (step.m_iKind == action::TRANSFER_RESOURCE && step._pEnt == from) {
            step._pEnt = to;
            if (moveIncoming && step.m_flAmount > 0.0f) {
                const auto type = static_cast<ent::resource::type>(step.m_iResource);
                if (from) from->cancelIncoming(type, step.m_flAmount);
                if (to) to->reserveIncoming(type, step.m_flAmount);
            }
        }
        // A building without an entrance names no node; steps without a
        // node stay without one.
        if (!oldEntrance || step.m_pNode != oldEntrance) continue;
        moveStepNode(step, newEntrance);
        // Only the plan the agent is walking sends it on its way; a queued
        // plan's front step waits for its turn.
        if (i == 0 && agent && newEntrance && agent->m_pTask.get() == this) agent->startPathTo(newEntrance);
    }
}

} // namespace ai
