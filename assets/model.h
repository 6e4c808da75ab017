#pragma once
// A loaded model file: the record through which buildings, agents and the
// renderer reach a model's geometry and its gameplay data. A model is handled
// by its index in the world's model list.

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

#include <cstdint>

// One vertex; also the layout of the model vertex buffers (60-byte stride).
struct modelVertex {
    vec3 position;
    vec3 normal{0.0f, 1.0f, 0.0f};
    vec2 tc;
    std::uint8_t bone = 0; // joint of a skinned model, height anchor of a static one
    std::uint8_t padding[3] = {0, 0, 0};
    vec3 tangent;
    vec3 bitangent;
};
static_assert(sizeof(modelVertex) == 60, "the vertex buffers use a 60-byte stride");

struct buildStage {
    int m_iFaceCount = 0;
    int m_iFirstFace = 0; // counted from the model's first triangle
    vec3 m_vWorkPos;      // where a builder works on the stage
    int m_iResource = 0;  // material consumed, 0 none
    float m_flAmount = 0.0f;
    bool m_bBarrier = false; // later stages wait until this and all before it stand
};

struct modelTriangle {
    const modelVertex* a = nullptr;
    const modelVertex* b = nullptr;
    const modelVertex* c = nullptr;
    vec3 normal; // zero for a degenerate triangle
    int m_iStage = 0;
};

struct modelDoor {
    vec3 m_vPosition;
    bool m_bFlip = false;   // opens to the other side
    bool m_bDouble = false; // a second leaf stands next to it
    float m_flHeading = 0.0f;
    int m_iReserved = 0;
};

// Kinds of marked points: -1 a path node of the building's own network,
// 0 entrance, 1 cart node, 2 wagon node, 3..8 the stacks of Wood, Nail,
// Thatch, Clay, Stone and Brick on a construction site.
struct modelPoint {
    vec3 m_vPosition;
    int m_iKind = -1;
};

class model {
public:
    model(const int& firstIndex, const int& baseVertex, const int& indexCount, const str& textureName,
          const str& fileName);
    model(const model&) = delete;
    model& operator=(const model&) = delete;

    int m_iFirstIndex = 0;
    int m_iBaseVertex = 0;
    int m_iIndexCount = 0;
    int m_iTexture = 0;       // GL id, set by the texture upload
    int m_iSnowMask = -1;     // GL id of the texture's snow mask, -1 none
    int m_iSnowMapLayer = -1; // assigned when the model snow maps are rendered
    vec2 m_avFootprint[4];    // (minX, minZ), (minX, maxZ), (maxX, maxZ), (maxX, minZ)
    str m_sName;              // file name as listed, with its ending
    str m_sTexture;           // relative to the models folder
    chunk_array<vec3> m_aAnchors;
    chunk_array<int> m_aAnchorLinks; // anchor whose height it shares, -1 its own
    chunk_array<buildStage> m_aBuildStages;
    chunk_array<modelVertex> m_aVertices; // before tangents (those stay zero)
    chunk_array<modelTriangle> m_aTriangles;
    chunk_array<modelDoor> m_aDoors;
    chunk_array<vec3> m_aMaskTriangles;
    chunk_array<chunk_array<vec3>> m_aGroundOutlines;
    chunk_array<chunk_array<vec3>> m_aPathOutlines;
    chunk_array<modelPoint> m_aPoints;
    chunk_array<vec3> m_aWalls;     // two points per segment
    chunk_array<int> m_aWallGroups; // per segment, -1 the finished building's walls
    chunk_array<vec3> m_aFenceSegments;
};
