#pragma once
// The game's GPU seam: uploads through GL like a world's without a view, the
// world object's texture cache and the ground it keeps in step with the
// simulation (levelled sites, pit patches, claimed-ground strips).

#include "render/gl_gpu_seam.h"

class uiMapView;

class gameGpu : public glGpuSeam {
public:
    explicit gameGpu(uiMapView& world) : m_world(world) {}

    int loadTexture(const str& name, bool scaleByQuality, bool clamp) override;
    void flattenTerrain(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, float tolerance) override;
    void recomputeTerrainNormals() override;
    void digPit(const vec3& position, float headingDegrees, int& first, int& count) override;
    void setPitDepth(int first, int count, float depth) override;
    void removePit(int first, int count) override;
    void showClaimedGround(occupiedSpace& record) override;
    void hideClaimedGround(const occupiedSpace& record) override;

private:
    uiMapView& m_world;
};
