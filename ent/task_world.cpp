#include "ent/task_world.h"

#include "world/map_view.h"

namespace ai {

taskWorldHooks& taskWorld() {
    static taskWorldHooks hooks;
    return hooks;
}

void addMoneyFlow(float amount, int kind) {
    if (const auto& flow = taskWorld().addMoneyFlow) {
        flow(amount, kind);
        return;
    }
    if (!gpMap) return;
    gpMap->m_flTreasury += amount;
    if (kind >= 0 && kind < moneyStats::KINDS) gpMap->m_moneyThisYear.m_aflAmounts[kind] += amount;
}

} // namespace ai
