#pragma once
// Buildings drawn on the GPU: the building code says what to draw, this
// renderer turns each request into a model draw of the object program with
// the view-projection and shadow bias of the pass being drawn.

#include "buildings/building_draw.h"

class uiMapView;

class glBuildingRenderer : public buildingRenderer {
public:
    explicit glBuildingRenderer(uiMapView& world) : m_world(world) {}
    // A renderer that goes while installed puts back the silent one.
    ~glBuildingRenderer() override;
    glBuildingRenderer(const glBuildingRenderer&) = delete;
    glBuildingRenderer& operator=(const glBuildingRenderer&) = delete;

    void install();
    void uninstall();

    void setMirrored(bool mirrored) override;
    void setWaterFog(bool on) override;
    void drawModel(int model, const mat4& world, const chunk_array<float>& heights, int stages, float alpha,
                   float snow) override;
    void drawModelBlended(int model, const mat4& world, const chunk_array<float>& heights, int stages, float blend,
                          const char* blendTexture) override;
    void drawStage(int model, const mat4& world, const chunk_array<float>& heights, int stage, float rise) override;
    void drawSkinned(int model, const mat4& world, const mat4* bones, int boneCount) override;
    void drawFoam(int model, const mat4& viewProj, const mat4& shadowBias, const mat4& world, float alpha) override;
    void drawFence(const fence_section& fence) override;
    // The caller has set up the strip program and the links' colour.
    void drawGroundLinks(const chunk_array<vec3>& points) override;
    void drawGroundLinkPairs(const chunk_array<vec3>& points) override;

private:
    uiMapView& m_world;
    chunk_array<mat4> m_aBones;
    // The foam program's uniforms, looked up once for the program they
    // belong to (a rebuilt program is looked up again).
    uint32_t m_iFoamUniformsOf = 0;
    int m_iFoamMVP = -1;
    int m_iFoamBiasMVP = -1;
    int m_iFoamAlpha = -1;
};
