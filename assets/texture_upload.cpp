/*
 * Gives the models their textures and snow masks in list order, a batch per call. The world's
 * m_iNextTextureModel carries the place from one call to the next.
 */
#include "assets/texture_upload.h"

#include "core/log.h"

namespace {
// Must match the start value of m_iCheckerboardTexture. It differs from -1, a failed load, so a
// missing checkerboard is not requested again for each model.
constexpr int kCheckerboardNotFetched = -2;
} // namespace

bool loadNextTexture(worldAssets& world, modelTextureSource& textures)
{
    if (world.m_iNextTextureModel >= world.m_aModels.size()) return false;
    if (world.m_iCheckerboardTexture == kCheckerboardNotFetched)
        world.m_iCheckerboardTexture = textures.loadTexture(str(kCheckerboardTexture), false, false);
    const int checkerboard = world.m_iCheckerboardTexture;

    model& m = *world.m_aModels[world.m_iNextTextureModel];
    m.m_iTexture = textures.loadTexture(m.m_sTexture, true, false);
    if (m.m_iTexture == -1 || m.m_iTexture == checkerboard) {
        logLine("ERROR: failed to load texture %s for %s", m.m_sTexture.c_str(), m.m_sName.c_str());
        m.m_iTexture = checkerboard;
    }
    // Looked up after the fallback, so a model showing the checkerboard gets the checkerboard's
    // mask.
    m.m_iSnowMask = textures.snowMaskOf(m.m_iTexture);
    ++world.m_iNextTextureModel;
    std::atomic<float>& progress = world.m_flLoadingProgress;
    // With 200 models each step is 0.002. Load and store are separate, so no other thread may
    // write the progress meanwhile.
    progress.store(progress.load() + kTextureBarShare * (1.0f / static_cast<float>(world.m_aModels.size())));
    return true;
}

int loadTextureBatch(worldAssets& world, modelTextureSource& textures)
{
    int served = 0;
    while (served < kTextureUploadsPerFrame && loadNextTexture(world, textures)) ++served;
    // 25 models give 10, 10 and 5; with 20, it takes a third call returning 0 to show the end.
    return served;
}
