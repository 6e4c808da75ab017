#pragma once
// The world's model data: what the model loader fills on its thread, what the
// texture upload completes on the main thread, and the skeleton tables. The
// world object owns one of these; the loader and the uploads are handed it.

#include "assets/model.h"
#include "assets/point_list.h"
#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

#include <atomic>

// The model loader fills the first half of the loading bar, the texture
// uploads the second, in equal steps per model.
constexpr float kLoadingBarShare = 0.5f;

class worldAssets {
public:
    worldAssets() = default;
    ~worldAssets();
    worldAssets(const worldAssets&) = delete;
    worldAssets& operator=(const worldAssets&) = delete;

    // Index of the model loaded from this file name, -1 when none.
    int getModelIndex(const str& name) const;
    // Index of the first point list of exactly this name, -1 when none.
    int findPointListIndex(const str& name) const;

    chunk_array<model*> m_aModels;         // owned; the index is the model handle
    chunk_array<pointList*> m_aPointLists; // owned

    // One vertex and index array per manifest list; indices are relative to
    // the model's base vertex.
    chunk_array<modelVertex> m_aModelVertices;
    chunk_array<int> m_aModelIndices;
    chunk_array<modelVertex> m_aTreeVertices;
    chunk_array<int> m_aTreeIndices;
    chunk_array<modelVertex> m_aAnimatedVertices;
    chunk_array<int> m_aAnimatedIndices;
    chunk_array<modelVertex> m_aBuildVertices;
    chunk_array<int> m_aBuildIndices;

    chunk_array<str> m_aSnowMapModels; // the order gives each model its snow-map layer

    // The loading bar: the loader brings it to 0.5, the texture uploads to 1.
    std::atomic<float> m_flLoadingProgress{0.0f};
    int m_iNextTextureModel = 0;
    int m_iCheckerboardTexture = -2; // fetched by the first texture upload; -2 not yet

    // Per skeleton id: bind positions, offsets from the parent, parents.
    chunk_array<chunk_array<vec3>> m_aSkeletonBones;
    chunk_array<chunk_array<vec3>> m_aSkeletonOffsets;
    chunk_array<chunk_array<int>> m_aSkeletonParents;
};
