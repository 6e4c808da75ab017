/*
 * Keeps the single hook table, created on the first call.
 */
#include "ent/task_world.h"


namespace ai {

taskWorldHooks& taskWorld() {
    static taskWorldHooks hooks;
    return hooks;
}

} // namespace ai
