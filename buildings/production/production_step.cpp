/*
 * Turns a recipe into a worker's task on the building's own stock: a check that the step may
 * start, one take for each input, then a put of the product after the wait. A kind can plan a
 * single recipe or offer several in order of preference. The checks must come right before the
 * planning, since planned transfers change the stock that the next check sees.
 */
#include "buildings/production/production_step.h"

#include "buildings/building.h"
#include "ent/task.h"

namespace ent::production {

namespace {

resource recordOf(resource::type type) { return resource{type, 0.0f, false, false}; }

NavNode* putNode(building& b, const recipe& r)
{
    if (r.putAtWorkNode && b.m_pWorkNode) return b.m_pWorkNode;
    return b.getEntranceNode();
}

} // namespace

bool isUnlimited(float amount) { return amount >= resource::UNLIMITED; }

float heldStock(const building& b, resource::type type) { return b.getResourceAmount(type, false, true); }

float availableStock(const building& b, resource::type type) { return b.getResourceAmount(type, false, false); }

bool hasAvailable(const building& b, resource::type type, float threshold)
{
    const float available = availableStock(b, type);
    return isUnlimited(available) || available >= threshold;
}

// The comparison is strict and ignores the size of a step: at a limit of 100, a held stock of 98
// still starts a step of 5 and ends at 103.
bool isBelowLimit(const building& b, resource::type type) { return heldStock(b, type) < b.getStockLimit(type); }

float fillRatio(const building& b, resource::type type)
{
    const float limit = b.getStockLimit(type);
    // Keeps the division from running on 0; otherwise 30 held of 120 gives 0.25.
    if (limit == 0.0f) return 1.0f;
    return heldStock(b, type) / limit;
}

bool hasInputs(const building& b, const recipe& r)
{
    // The threshold is tested here but the amount is what addTakes removes, so a recipe's
    // threshold should cover its amount.
    for (const input& in : r.inputs)
        if (!hasAvailable(b, in.type, in.threshold)) return false;
    return true;
}

bool canMake(const building& b, const recipe& r)
{
    return b.m_eState == building::ACTIVE && isBelowLimit(b, r.product) && hasInputs(b, r);
}

void addTakes(ai::task& plan, building& b, const recipe& r, NavNode* at)
{
    // The negative amount makes the transfer a take; the put in planStep passes a positive one.
    for (const input& in : r.inputs)
        plan.addResourceTransfer(at, in.wait, -1, &b, recordOf(in.type), -in.amount, 0.0f, ai::action::STAT_SPENT);
}

std::shared_ptr<ai::task> planStep(building& b, const recipe& r)
{
    if (!canMake(b, r)) return nullptr;
    auto plan = std::make_shared<ai::task>();
    addTakes(*plan, b, r, b.getEntranceNode());
    plan->addResourceTransfer(putNode(b, r), r.duration, -1, &b, recordOf(r.product), r.made, 0.0f,
                              ai::action::STAT_PRODUCED);
    plan->m_iType = r.planType;
    return plan;
}

std::shared_ptr<ai::task> nextTask(building& b, citizen* asking, std::span<const recipe> recipes)
{
    // The order of the recipes is their priority: a later one is reached only when those before it
    // cannot start.
    for (const recipe& r : recipes)
        if (std::shared_ptr<ai::task> plan = planStep(b, r)) return plan;
    // The qualified name calls the base version directly; a virtual call would re-enter an
    // override that itself called nextTask, without end.
    return b.building::getNextTask(asking);
}

} // namespace ent::production
