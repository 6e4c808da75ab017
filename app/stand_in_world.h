#pragma once

#include "assets/model_loader.h"
#include "assets/world_assets.h"

// Stands in for the world object until it exists: its model loading ends at
// once (on a real loader thread) and it has no textures to upload. The entry
// uses only the members the world object will have under the same names.
class standInWorld {
public:
    // Loads nothing; the loader thread ends at once.
    static bool loadNoModels(worldAssets& assets, modelLoadFailure& failure);

    // Uploads the next model's textures; false when none is left.
    bool loadNextTexture();
    void init() {}

    worldAssets m_assets;
    bool m_bClearing = false;
};

// Starts the model-loader thread for the world.
void startLoaderThread(modelLoaderThread& loader, standInWorld& world);
