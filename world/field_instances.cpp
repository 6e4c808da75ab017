/*
 * Hands out runs of the crop buffer like a stack: m_iFieldInstanceCount is both the number of
 * records in use and the start of the next run, and it moves on only after the upload call.
 */
#include "world/field_instances.h"

#include "core/log.h"
#include "world/world_seams.h"
#include "world/world_state.h"

int reserveFieldRun(worldState& world, const fieldInstance* plants, int count)
{
    if (count < 0 || (count > 0 && !plants)) return -1;
    const int first = world.m_iFieldInstanceCount;
    // Comparing with the room left keeps first + count from overflowing. With 249990 records in
    // use, 10 plants fit and 11 are refused.
    if (count > FIELD_INSTANCE_CAPACITY - first) {
        logLine("WARNING: %d crop plants do not fit the crop buffer (%d of %d records in use); the field shows none",
                count, first, FIELD_INSTANCE_CAPACITY);
        return -1;
    }
    if (count > 0)
        world.m_seams.gpu().bufferSubData(world.m_iFieldInstanceVBO, static_cast<size_t>(first) * sizeof(fieldInstance),
                                          static_cast<size_t>(count) * sizeof(fieldInstance), plants);
    world.m_iFieldInstanceCount = first + count;
    return first;
}

void uploadFieldInstance(const worldState& world, int record, const fieldInstance& plant)
{
    if (record < 0 || record >= world.m_iFieldInstanceCount) return;
    world.m_seams.gpu().bufferSubData(world.m_iFieldInstanceVBO, static_cast<size_t>(record) * sizeof(fieldInstance),
                                      sizeof(fieldInstance), &plant);
}

bool giveBackFieldRun(worldState& world, int first, int count)
{
    // Only a run ending at the count is topmost: with 120 in use, first 100 and count 20 lower it
    // to 100.
    if (first < 0 || count < 0 || first + count != world.m_iFieldInstanceCount) return false;
    world.m_iFieldInstanceCount = first;
    return true;
}

void resetFieldRuns(worldState& world) { world.m_iFieldInstanceCount = 0; }
