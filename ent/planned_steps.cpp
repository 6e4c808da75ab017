/*
 * Searches agents' plans for a step that satisfies the caller's test. An agent's current task is
 * looked at before its queued ones, and the search over the world stops at the first agent that
 * matches.
 */
#include "ent/planned_steps.h"

#include <memory>

#include "ent/agent.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

bool planHolds(const std::shared_ptr<ai::task>& plan, const std::function<bool(const ai::action&)>& matches)
{
    if (!plan) return false;
    for (const ai::action* step : plan->m_aActions)
        if (step && matches(*step)) return true;
    return false;
}

} // namespace

bool plansStep(const agent& a, const std::function<bool(const ai::action&)>& matches)
{
    if (planHolds(a.getTask(), matches)) return true;
    for (const std::shared_ptr<ai::task>& queued : a.m_aTaskQueue)
        if (planHolds(queued, matches)) return true;
    return false;
}

bool someAgentPlansStep(const worldState& world, const std::function<bool(const ai::action&)>& matches)
{
    // isAgent has to be asked before the cast, and agents already marked as trash are passed over,
    // so their plans no longer hold anything.
    for (const base* e : world.m_aEnts)
        if (e && e->isAgent() && !e->m_bTrash && plansStep(*static_cast<const agent*>(e), matches)) return true;
    return false;
}

bool walksInto(const agent& animal, const base* target)
{
    // The target is only compared by address, never read.
    return plansStep(animal, [target](const ai::action& step) {
        return step.m_iKind == ai::action::ANIMAL_ARRIVES && step._pEnt == target;
    });
}

} // namespace ent
