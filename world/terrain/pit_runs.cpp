#include "world/terrain/pit_runs.h"

#include "render/terrain/pit_patches.h"
#include "world/map_view.h"
#include "world/world_state.h"

void digPitRun(const vec3& position, float headingDegrees, int& first, int& count)
{
    first = 0;
    count = 0;
    uiMapView* world = gpMap;
    if (!world) return;
    first = world->m_iTextureMapRecords;
    count = digTerrainPit(*world, position, headingDegrees);
}

void setPitRunDepth(int first, int count, float depth)
{
    if (uiMapView* world = gpMap) setPitPatchAmount(*world, first, count, depth);
}

void removePitRun(int first, int count)
{
    if (uiMapView* world = gpMap)
        if (count > 0) removePitPatches(*world, first, count);
}
