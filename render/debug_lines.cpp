/*
 * Draws the recorded debug segments once the program for them exists.
 */
#include "render/debug_lines.h"

#include <algorithm>
#include <atomic>

#include "app/debug_draw.h"
#include "app/morvena.h"
#include "core/tables.h"

void drawDebugLines(const mat4& viewProj)
{
    if (!gpMorvena || gpMorvena->m_debugLines.m_iProgram == 0) return;
    // The counter is read once; the cap keeps the loop inside the array if it ran higher.
    const int count = std::min(std::atomic_ref<int>(giDebugLineCount).load(), MAX_DEBUG_LINES);
    for (int i = 0; i < count; ++i)
        drawDebugLine(gaDebugLines[i].a, gaDebugLines[i].b, viewProj, vec4(1.0f, 1.0f, 1.0f, 1.0f), true);
}
