/*
 * Hands texture loads and ground changes to the map view, while the buffer and texel uploads
 * inherited from glGpuSeam go to GL without passing through it. The map view is held by reference
 * and must outlive this object.
 */
#include "render/game_gpu.h"

#include "world/map_view.h"

int gameGpu::loadTexture(const str& name, bool scaleByQuality, bool clamp)
{
    return m_world.loadTexture(name, scaleByQuality, clamp);
}

void gameGpu::flattenTerrain(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, float tolerance)
{
    m_world.flattenTerrain(polygon, blend, tolerance);
}

void gameGpu::recomputeTerrainNormals() { m_world.recomputeTerrainNormals(); }

// The patch's first and count come back through the references; setPitDepth and removePit take
// such a pair by value.
void gameGpu::digPit(const vec3& position, float headingDegrees, int& first, int& count)
{
    m_world.digPit(position, headingDegrees, first, count);
}

void gameGpu::setPitDepth(int first, int count, float depth) { m_world.setPitDepth(first, count, depth); }

void gameGpu::removePit(int first, int count) { m_world.removePit(first, count); }

void gameGpu::showClaimedGround(occupiedSpace& record) { m_world.showClaimedGround(record); }

void gameGpu::hideClaimedGround(const occupiedSpace& record) { m_world.hideClaimedGround(record); }
