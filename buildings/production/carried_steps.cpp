/*
 * Searches the plans of a building's workers for steps of one kind aimed at that building. One
 * walker visits each worker's current task and then the queued ones, and the queries differ only
 * in the callback they pass. Nothing is cached, so an answer holds only until the plans change.
 */
#include "buildings/production/carried_steps.h"

#include <functional>
#include <memory>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/task.h"

namespace ent {
namespace carriedSteps {

namespace {

// The walk cannot be stopped early, so a callback that wants the first match has to remember that
// it has one.
void forEachCarriedPlan(const building& b, const std::function<void(const ai::task&, bool current)>& visit)
{
    for (const citizen* worker : b.m_aWorkers) {
        if (!worker) continue;
        if (worker->m_pTask) visit(*worker->m_pTask, true);
        for (const std::shared_ptr<ai::task>& queued : worker->m_aTaskQueue)
            if (queued) visit(*queued, false);
    }
}

bool aimsAt(const ai::action* step, const building& b, int kind)
{
    return step && step->m_iKind == kind && step->_pEnt == static_cast<const base*>(&b);
}

} // namespace

bool anyCarries(const building& b, int kind)
{
    bool found = false;
    forEachCarriedPlan(b, [&](const ai::task& plan, bool) {
        for (const ai::action* step : plan.m_aActions) found = found || aimsAt(step, b, kind);
    });
    return found;
}

const ai::action* frontStep(const building& b, int kind)
{
    const ai::action* found = nullptr;
    forEachCarriedPlan(b, [&](const ai::task& plan, bool current) {
        // Queued plans are passed over because their front step has not begun; a null front is
        // refused by aimsAt.
        if (!found && current && aimsAt(plan.front(), b, kind)) found = plan.front();
    });
    return found;
}

float carriedAmount(const building& b, int kind)
{
    float sum = 0.0f;
    forEachCarriedPlan(b, [&](const ai::task& plan, bool) {
        // Steps of 5 and 3 give 8, whether they sit in one plan or in the plans of two workers.
        for (const ai::action* step : plan.m_aActions)
            if (aimsAt(step, b, kind)) sum += step->m_flParam;
    });
    return sum;
}

} // namespace carriedSteps
} // namespace ent
