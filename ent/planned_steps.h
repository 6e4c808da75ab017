#pragma once
// Whether plans still hold a step. A building that keeps a list or a mark
// for a step it planned (an animal sent to it, a spot held for a miner) asks
// here whether any plan still carries that step, so a plan dropped before
// the step ran lets go of what it held.

#include <functional>

namespace ai {
struct action;
}
struct worldState;

namespace ent {

class agent;
class base;

// Whether the agent's current or queued plan holds a step that matches.
bool plansStep(const agent& a, const std::function<bool(const ai::action&)>& matches);
// Whether some agent of the world, not yet thrown away, plans such a step.
bool someAgentPlansStep(const worldState& world, const std::function<bool(const ai::action&)>& matches);
// Whether the animal's own plan still walks it into the target.
bool walksInto(const agent& animal, const base* target);

} // namespace ent
