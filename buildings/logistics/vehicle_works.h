#pragma once
// What the workshops that build and mend vehicles (the carpentry, the
// boatyard) do alike: which vehicle is due for repair, and the hammering
// at the work place.

#include <functional>
#include <memory>

#include "core/chunk_array.h"
#include "ent/task.h"

struct NavNode;

namespace ent {
class base;
class building;
} // namespace ent

namespace vehicleWorks {

// A broken vehicle always; with preventive repairs also an idle one worn
// down to the threshold.
bool needsRepair(double condition, bool broken, bool idle, bool preventive, double threshold);

// The worker at the node with the hammer: the working pose, the sound, the
// work step itself (kind, target and wait), and the pose ended.
void addHammering(ai::task& plan, ent::building& b, NavNode* at, int workKind, ent::base* workTarget, float wait);

using planner = std::function<std::shared_ptr<ai::task>()>;

// A workshop worker's next task: a queued one first (a delivery or a fetch
// planned earlier), then work on the order in hand, then a repair.
std::shared_ptr<ai::task> nextWork(chunk_array<std::shared_ptr<ai::task>>& queue, const planner& build,
                                   const planner& repair);

} // namespace vehicleWorks
