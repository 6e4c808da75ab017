#pragma once
// The draws through which every entity shows a model: a whole model or its
// first build stages, one fence section, one rising build stage, a skinned
// model and a citizen mixed from three variant textures. The pass has made
// the object program (or its depth twin in a shadow pass) current, bound the
// model list's vertex array and set the per-pass uniforms; each draw sets
// what it relies on and issues one indexed draw.

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"
#include "render/camera.h"

class model;
class uiMapView;

// Textures whose models take extra material maps, resolved once by name.
struct modelDrawTextures {
    enum id {
        RADA,
        RESOURCE_TEXTURES,
        RESOURCE_TEXTURES_N,
        RESOURCE_TEXTURES_B,
        RESOURCE_TEXTURES_B_N,
        RADA_SPECULAR,
        HATA,
        HATA_SPECULAR,
        KOMORA,
        KOMORA_NORMAL,
        BUILDING_SHOP,
        STONE_STACK,
        STONE_STACK_NORMAL,
        RADA_NORMAL,
        COUNT
    };
    static const char* const kNames[COUNT];

    bool m_bLoaded = false;
    // -1 where the file is missing: the checkerboard that stands in for it
    // must not give every untextured model this texture's material.
    int m_aIds[COUNT] = {};
    int m_iCitizenTexmap = -1;
};

// The extra maps and switches a diffuse texture brings (the first rule that
// matches wins).
struct modelMaterial {
    int m_iSpecularMap = -1; // unit 9
    int m_iNormalMap = -1;   // unit 8
    bool m_bColorMap = false;
    bool m_bOverlay = false; // the crossfade texture goes over the base
    bool m_bUnturnedLight = false;
};
modelMaterial materialOf(int diffuse, const modelDrawTextures& textures, int hataNormals);

// Indices a draw of `stages` covers: the whole model for a negative count,
// else the triangles of the first `stages` build stages (those the model has).
int modelIndexCount(const model& m, int stages);
// The sun turned into a model's frame by the transpose of its rotation.
vec3 modelLightDirection(const mat4& modelMatrix);
// The sun turned by a fence section's heading (the rotation itself).
vec3 fenceLightDirection(float headingDegrees);
// A rising build stage sinks (1 - rise) * 30 units into the ground.
mat4 risingStageMatrix(const mat4& modelMatrix, float rise);

void drawModelWithParts(uiMapView& world, const int& modelIndex, const mat4& viewProj, const mat4& shadowBias,
                        const mat4& modelMatrix, const int& stages, const float& opacity, const float& snowFactor);
void drawFenceSectionModel(const int& modelIndex, const mat4& viewProj, const mat4& modelMatrix,
                           const chunk_array<float>& offsets, const int& indexCount, const float& headingDegrees);
void drawBuildStageModel(const int& modelIndex, const chunk_array<float>& offsets, const mat4& viewProj,
                         const mat4& shadowBias, const mat4& modelMatrix, const int& stageIndex, const float& rise);
void drawAnimatedModel(const int& modelIndex, const chunk_array<mat4>& joints, const mat4& viewProj,
                       const mat4& shadowBias, const mat4& modelMatrix, const int& textureStep, const int& texture,
                       const int& overlayTexture);
void drawCitizenTexmapModel(const int& modelIndex, const chunk_array<mat4>& joints, const mat4& viewProj,
                            const mat4& shadowBias, const mat4& modelMatrix, const int& baseTexture,
                            const int& variant1, const int& variant2, const int& variant3);
