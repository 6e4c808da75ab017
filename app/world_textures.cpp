/*
 * Answers model texture requests from the map view's texture cache.
 */
#include "app/world_textures.h"

#include "world/map_view.h"
#include "world/terrain/texture_cache.h"

int worldTextureSource::loadTexture(const str& name, const bool& scaleByQuality, const bool& clamp)
{
    return m_world.loadTexture(name, scaleByQuality, clamp);
}

// Searches the cache by id, skipping empty slots; -1 means the id is not cached.
int worldTextureSource::snowMaskOf(int textureId) const
{
    for (const texture* cached : m_world.m_aTextures)
        if (cached && cached->m_iId == textureId) return cached->m_iSnowMap;
    return -1;
}
