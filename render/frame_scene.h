#pragma once
// The scene draws a frame is made of, one call per pass that shows them.
// The frame render decides the passes and their order; the world's own
// scene draws the ground, the entities and the rest with GL, and a test
// puts a recording one in its place to follow the sequence.

#include "core/mat4.h"

class uiMapView;

class frameScene {
public:
    virtual ~frameScene() = default;
    virtual void drawTerrainPits(const mat4& viewProj, int pass) = 0;
    virtual void drawTerrain(int& nearCount, int& farCount, const mat4& viewProj, int& pass) = 0;
    virtual void drawEntities(const mat4& viewProj, const mat4& shadowBias, int pass) = 0;
    virtual void drawGroundCover(const mat4& viewProj, const mat4& shadowBias, int pass) = 0;
    // The main pass's far trees, drawn with the ground where it may be kept.
    virtual void drawFarTrees(const mat4& viewProj, const mat4& shadowBias) = 0;
    virtual void drawSky(const mat4& view) = 0;
    virtual void drawSun() = 0;
    virtual void drawWater() = 0;
    virtual void renderTextureMap() = 0;
    virtual void drawParticles(const mat4& view, int pass) = 0;
    virtual void drawPlacementOverlays() = 0;
    virtual void drawDebugLines() = 0;
};

// The world's own draws.
class worldScene : public frameScene {
public:
    explicit worldScene(uiMapView& world) : m_world(world) {}
    void drawTerrainPits(const mat4& viewProj, int pass) override;
    void drawTerrain(int& nearCount, int& farCount, const mat4& viewProj, int& pass) override;
    void drawEntities(const mat4& viewProj, const mat4& shadowBias, int pass) override;
    void drawGroundCover(const mat4& viewProj, const mat4& shadowBias, int pass) override;
    void drawFarTrees(const mat4& viewProj, const mat4& shadowBias) override;
    void drawSky(const mat4& view) override;
    void drawSun() override;
    void drawWater() override;
    void renderTextureMap() override;
    void drawParticles(const mat4& view, int pass) override;
    void drawPlacementOverlays() override;
    void drawDebugLines() override;

private:
    uiMapView& m_world;
};
