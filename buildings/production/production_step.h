#pragma once
// The one production step of the workshops and the kinds that work like
// them: a worker takes a recipe's inputs from the building's own stock at
// its entrance, waits, and puts the product into the same stock.
//
// How a kind uses it:
//   - describe each recipe once as a static `production::recipe` (inputs
//     with their amounts and the least available stock that starts a step,
//     the product and how much one step makes, the wait, the plan type);
//   - in getNextTask, pick the recipe its own choice rule wants (the helpers
//     below answer stock, limit and fill questions) and return
//     `production::planStep(*this, r)`; when that gives nothing, or for the
//     plain kinds `production::nextTask(*this, c, recipes)` which tries the
//     recipes in order and falls back to the framework's transport task;
//   - a kind whose step has more actions than takes and a put (the smithy's
//     smoke and hammer) checks `canMake`, then builds its task with
//     `addTakes` and its own actions.
//
// Because takes are reserved and the put is announced as incoming the moment
// a step is planned, two workers never use one input, and a product ends at
// most one step's output above its limit.

#include <memory>
#include <span>

#include "ent/resource.h"

namespace ai {
class task;
}

struct NavNode;

namespace ent {

class building;
class citizen;

namespace production {

struct input {
    resource::type type;
    float amount;
    // The least available stock that lets a step start.
    float threshold;
    // The pause before this take, after the previous action.
    float wait = 0.0f;
};

struct recipe {
    resource::type product;
    float made;
    std::span<const input> inputs;
    // How long the worker stays before the product is put.
    float duration;
    // The product is put at the building's work node (the entrance when it
    // has none) instead of its entrance.
    bool putAtWorkNode = false;
    int32_t planType = 0;
};

bool isUnlimited(float amount);
// Records not reserved for taking out; announced deliveries count.
float heldStock(const building& b, resource::type type);
// Records neither reserved nor incoming: what can be used now.
float availableStock(const building& b, resource::type type);
// Available in at least the amount, or an unlimited source.
bool hasAvailable(const building& b, resource::type type, float threshold);
// Held stock below the building's limit; a limit of 0 stops the product.
bool isBelowLimit(const building& b, resource::type type);
// Held stock over the limit; a limit of exactly 0 counts as full (1).
float fillRatio(const building& b, resource::type type);

bool hasInputs(const building& b, const recipe& r);
// The building is ACTIVE, the product below its limit and every input there.
bool canMake(const building& b, const recipe& r);

// One take per input at the node, each reserved at once.
void addTakes(ai::task& plan, building& b, const recipe& r, NavNode* at);
// The step, or null when it cannot start now.
std::shared_ptr<ai::task> planStep(building& b, const recipe& r);
// The first recipe that can start, else the framework's task (fetching the
// requested inputs, emptying).
std::shared_ptr<ai::task> nextTask(building& b, citizen* asking, std::span<const recipe> recipes);

} // namespace production
} // namespace ent
