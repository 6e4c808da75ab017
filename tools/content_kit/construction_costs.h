#pragma once
// What each construction-stage model (".build") is built from: the stages of
// each material, in building order. A kind's cost is the sum of its stages'
// amounts (100 a stage, scaled by the file's name prefix), so this table is
// the one place that sets construction costs.

#include <string_view>
#include <vector>

namespace content {

struct StageRun {
    const char* material; // a material string of the ".build" format
    int count;
};

enum class BarrierRule {
    // Every stage before the last run (the roof) must stand before the next
    // may start; the kinds whose floors switch on standing barrier stages need
    // this many of them.
    AllBeforeRoof,
    // Only the last stage of each run is a barrier: many builders can work on
    // one run at once (the village house's many small stages).
    EndOfEachRun,
};

struct BuildPlan {
    std::vector<StageRun> runs; // in building order
    BarrierRule barriers = BarrierRule::AllBeforeRoof;
};

// Whether stage `index` of the plan carries the barrier flag.
bool isBarrierStage(const BuildPlan& plan, int index);

// The plan of a ".build" file by its name; nullptr for a name it does not know.
const BuildPlan* buildPlanFor(std::string_view buildFile);

// Every ".build" file name that has a plan.
std::vector<std::string_view> plannedBuildFiles();

int stageCount(const BuildPlan& plan);

} // namespace content
