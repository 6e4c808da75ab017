#pragma once

#include "ent/task.h"

namespace ent {
class citizen;
class building;
} // namespace ent

namespace ai {

// What completing a front step did with it.
enum class stepOutcome {
    COMPLETES,  // the step is removed and the next one prepared
    STAYS,      // the step remains; the agent tries again on a later update
    HANDS_OVER, // the agent (or another) was given a plan; nothing more here
};

// One completion in progress: the plan, its agent and front step, and the
// citizen the step is about (the agent itself, or a transport's driver).
struct stepContext {
    task& plan;
    ent::agent* agent;
    action& step;
    ent::citizen* citizen;

    // The step's entities as buildings, null when they are something else.
    ent::building* targetBuilding() const;
    ent::building* secondBuilding() const;
};

// The kinds, grouped as the game's systems own them.
stepOutcome finishVehicleStep(stepContext& c);
stepOutcome finishWorkCycleStep(stepContext& c);
stepOutcome finishBuildingStep(stepContext& c);
stepOutcome finishAnimalStep(stepContext& c);
stepOutcome finishTradeStep(stepContext& c);
stepOutcome finishAnimationStep(stepContext& c);

// Which group completes a kind; null for reserved and unknown numbers.
using stepFinisher = stepOutcome (*)(stepContext&);
stepFinisher finisherOf(int32_t kind);

// The end of a shift: fatigue as tired as the worker was, off work, rested.
void endShift(ent::citizen& c);

} // namespace ai
