#pragma once

#include "assets/texture_upload.h"

class uiMapView;

// The world's texture cache as the model-texture upload asks it.
class worldTextureSource : public modelTextureSource {
public:
    explicit worldTextureSource(uiMapView& world) : m_world(world) {}

    int loadTexture(const str& name, const bool& scaleByQuality, const bool& clamp) override;
    int snowMaskOf(int textureId) const override;

private:
    uiMapView& m_world;
};
