/*
 * Reports loading progress for a world with nothing to load: half after the models, full after the
 * textures.
 */
#include "app/stand_in_world.h"

bool standInWorld::loadNoModels(worldAssets& assets, modelLoadFailure&)
{
    assets.m_flLoadingProgress.store(0.5f);
    return true;
}

bool standInWorld::loadNextTexture()
{
    m_assets.m_flLoadingProgress.store(1.0f);
    return false;
}

void startLoaderThread(modelLoaderThread& loader, standInWorld& world)
{
    loader.start(world.m_assets, standInWorld::loadNoModels);
}
