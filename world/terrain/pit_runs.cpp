/*
 * Passes pit digging, depth changes and removal on to the world's GPU seam, and does nothing there
 * without a world.
 */
#include "world/terrain/pit_runs.h"

#include "world/world_state.h"

void digPitRun(const vec3& position, float headingDegrees, int& first, int& count)
{
    // Cleared first, so without a world the caller gets an empty run, which removePitRun ignores.
    first = 0;
    count = 0;
    if (gpWorld) gpWorld->m_seams.gpu().digPit(position, headingDegrees, first, count);
}

void setPitRunDepth(int first, int count, float depth)
{
    if (gpWorld) gpWorld->m_seams.gpu().setPitDepth(first, count, depth);
}

void removePitRun(int first, int count)
{
    if (gpWorld && count > 0) gpWorld->m_seams.gpu().removePit(first, count);
}
