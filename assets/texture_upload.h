#pragma once
// Uploading the models' textures on the main thread once the loader is done,
// a few per frame so the loading bar keeps moving.

#include "assets/world_assets.h"
#include "core/str.h"

// The world's texture cache as the upload uses it.
class modelTextureSource {
public:
    virtual ~modelTextureSource() = default;
    // GL id of the texture of this name under the models folder, read and
    // uploaded on its first request and the cached id afterwards; -1 when it
    // cannot be loaded.
    virtual int loadTexture(const str& name, const bool& scaleByQuality, const bool& clamp) = 0;
    // GL id of the snow mask of the first cached texture with this GL id; -1
    // when it has none or no texture has the id.
    virtual int snowMaskOf(int textureId) const = 0;
};

constexpr const char* kCheckerboardTexture = "_checkerboard.png";
constexpr int kTextureUploadsPerFrame = 10;
// The loading bar after the loader's half: the uploads take it to 0.9 in
// equal steps per model, and the world's finishing steps (programs, terrain
// textures, frame buffers, each a frame of their own) take it to the end, so
// the bar keeps moving while they run.
constexpr float kTextureBarShare = 0.4f;
constexpr float kWorldFinishBarShare = 1.0f - kLoadingBarShare - kTextureBarShare;

// Serves the next model: its texture (the checkerboard when it cannot be
// loaded), its snow mask, and a step of the loading bar. False when every
// model was already served. Main thread, GL context current.
bool loadNextTexture(worldAssets& world, modelTextureSource& textures);

// One frame's share of uploads; returns how many models were served. Fewer
// than kTextureUploadsPerFrame means the uploads are done.
int loadTextureBatch(worldAssets& world, modelTextureSource& textures);
