#pragma once
// What the building's workers carry in their plans: a kind that keeps a flag
// or a reservation for a planned step asks here whether the step is still
// carried, so a plan dropped before its step ran (the worker fired, died or
// sent elsewhere) lets go of what it held. It also finds the step being
// finished now, the front step of a worker's plan.

namespace ai {
struct action;
}

namespace ent {

class building;

namespace carriedSteps {

// Whether a worker's current or queued plan still holds a step of the kind
// aimed at the building.
bool anyCarries(const building& b, int kind);
// The front step of the kind aimed at the building in a worker's current
// plan (the step being finished), or null.
const ai::action* frontStep(const building& b, int kind);
// The parameters (amounts) of the carried steps of the kind aimed at the building.
float carriedAmount(const building& b, int kind);

} // namespace carriedSteps
} // namespace ent
