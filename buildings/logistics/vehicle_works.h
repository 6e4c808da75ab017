#pragma once
// What the workshops that build and mend vehicles (the carpentry, the
// boatyard) do alike: which vehicle is due for repair, and the hammering
// at the work place.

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

} // namespace vehicleWorks
