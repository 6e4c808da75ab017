/*
 * Decides which vehicle needs mending, lays out the hammering steps of a task and picks a workshop
 * worker's next job.
 */
#include "buildings/logistics/vehicle_works.h"

#include "buildings/building.h"
#include "world/world_state.h"

namespace vehicleWorks {

bool needsRepair(double condition, bool broken, bool idle, bool preventive, double threshold)
{
    // With preventive repairs, a condition of 0.3 at a threshold of 0.3 is already due when idle;
    // a vehicle in use waits unless broken.
    return broken || (preventive && idle && condition <= threshold);
}

void addHammering(ai::task& plan, ent::building& b, NavNode* at, int workKind, ent::base* workTarget, float wait)
{
    const int hammer = gpWorld ? gpWorld->m_assets.getModelIndex(str("citizen_tool_hammer.tst2")) : -1;
    plan.addAction(at, 0.0f, &b, ai::action::ANIMATE_HAMMER, false, hammer, nullptr, 0.0f);
    plan.addAction(at, 0.0f, &b, ai::action::HAMMER_SOUND, false, hammer, nullptr, 0.0f);
    plan.addAction(at, wait, workTarget, workKind, false, hammer, nullptr, 0.0f);
    plan.addAction(at, 0.0f, &b, ai::action::ANIMATE_STAND, false, hammer, nullptr, 0.0f);
}

std::shared_ptr<ai::task> nextWork(chunk_array<std::shared_ptr<ai::task>>& queue, const planner& build,
                                   const planner& repair)
{
    if (!queue.isEmpty()) {
        std::shared_ptr<ai::task> queued = queue[0];
        queue.erase(0);
        return queued;
    }
    // The planners run only with an empty queue, and repair only when build has nothing; the
    // answer may be null. Those called must hold a function.
    if (std::shared_ptr<ai::task> work = build()) return work;
    return repair();
}

} // namespace vehicleWorks
