#include "core/log.h"
#include "ent/task.h"
#include "world/map_view.h"

namespace ai {

// The one place where a step takes effect. A paused world keeps every step
// where it is; otherwise the front step is done, and the next one's wait
// starts now.
void task::finishAction(ent::agent* /*agent*/) {
    if (gpMap && gpMap->m_bPaused) return;
    if (m_aActions.isEmpty()) {
        logLine("task::finishAction NO ACTIONS!");
        return;
    }
    removeAction(0);
    if (m_aActions.isEmpty()) return;
    const double now = gpMap ? gpMap->getGameTime() : 0.0;
    m_flStartTime = static_cast<float>(now + static_cast<double>(m_aActions[0]->m_flWait));
}

} // namespace ai
