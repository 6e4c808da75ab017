/*
 * Passes floats, flags and integers to the debug tool of gpMorvena, which is looked up on each
 * call, so a registration made before the tool exists is dropped, not kept for later.
 */
#include "app/debug_forwarding.h"

#include "app/morvena.h"
#include "app/ui/ui_debug_tool.h"

namespace {

uiDebugTool* debugTool() { return gpMorvena ? gpMorvena->m_pDebugTool : nullptr; }

} // namespace

void debugWatch(const wstr& name, float* value, const float& from, const float& to)
{
    if (uiDebugTool* tool = debugTool()) tool->addWatch(name, value, from, to);
}

void debugVar(const wstr& name, bool* value)
{
    if (uiDebugTool* tool = debugTool()) tool->addVar(name, value);
}

void debugText(const wstr& name, int* value)
{
    if (uiDebugTool* tool = debugTool()) tool->addInt(name, value);
}
