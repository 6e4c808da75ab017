#pragma once
// The object program draws every building, site, prop, vehicle, animal,
// citizen and fence; its depth-only twin casts them into the shadow maps.
// Both share the model vertex arrays the builder makes over the loader's
// model buffers.

#include <cstdint>
#include <string>

class uiMapView;

// Texture units of the object program's samplers, fixed when it is built.
namespace objectUnit {
inline constexpr int DIFFUSE = 0;
inline constexpr int SNOW_MAPS = 1;
inline constexpr int SHADOW_MAP = 2;
inline constexpr int LOW_SHADOW_MAP = 3;
inline constexpr int SNOW_MASK = 4;
inline constexpr int LAYER1 = 5;
inline constexpr int LAYER2 = 6;
inline constexpr int LAYER3 = 7;
inline constexpr int NORMALS = 8;
inline constexpr int MATERIAL = 9;
inline constexpr int ELEVATION = 11;
inline constexpr int GROUND_TEXTURES = 14;
} // namespace objectUnit

// Vertex attribute locations both programs declare.
namespace objectAttrib {
inline constexpr int POSITION = 0;
inline constexpr int NORMAL = 1;
inline constexpr int TEXCOORD = 2;
inline constexpr int BONE = 3;
inline constexpr int TANGENT = 4;
inline constexpr int BITANGENT = 5;
} // namespace objectAttrib

// Sizes of the shader's per-draw tables.
inline constexpr int kObjectHeightOffsets = 64;
inline constexpr int kObjectJoints = 32;

// Uniform locations of the depth program, -1 where the linker dropped one.
struct objectDepthUniforms {
    int m_iMVP = -1;
    int m_iHeightOffsets = -1;
    int m_iJoints = -1;
    int m_iIsAnimated = -1;
    int m_iOpacity = -1;
};

// Uniform locations of the object program, -1 where the linker dropped one.
struct objectUniforms {
    int m_iMVP = -1;
    int m_iModelMatrix = -1;
    int m_iBiasMVP = -1;
    int m_iBiasMVPLow = -1;
    int m_iHeightOffsets = -1;
    int m_iJoints = -1;
    int m_iIsAnimated = -1;
    int m_iPass = -1;
    int m_iLightDir = -1;
    int m_iEyePos = -1;
    int m_iUseShadow = -1;
    int m_iOpacity = -1;
    int m_iUseOpacityStep = -1;
    int m_iTexOffset = -1;
    int m_iUseTexOffset = -1;
    int m_iSnowAmount = -1;
    int m_iSnowMelt = -1;
    int m_iUseSnowmap = -1;
    int m_iUseWaterFog = -1;
    int m_iWaterColor = -1;
    int m_iUseOverlay = -1;
    int m_iUseVariantMap = -1;
    int m_iUseSpecularMap = -1;
    int m_iUseNormalMap = -1;
    int m_iUseColorMap = -1;
    int m_iColor1 = -1;
    int m_iColor2 = -1;
    int m_iCrossfade = -1;
    int m_iSelected = -1;
    int m_iUseGroundAO = -1;
};

// What the object program draws beyond a lit, fogged model, as bits. The
// general program has every bit; its twins leave out what a frame cannot
// show and draw the same pixels with fewer lookups, which a software driver
// pays for on every pixel whether a uniform turns them off or not.
namespace objectFeature {
inline constexpr unsigned SNOW = 1u;    // snow on the ground: its layers and the models' snow maps
inline constexpr unsigned SHADOWS = 2u; // the two shadow maps' taps
inline constexpr unsigned ALL = SNOW | SHADOWS;
inline constexpr unsigned COUNT = 4;
} // namespace objectFeature

// An object program built for some features, with its uniform locations.
struct objectProgramVariant {
    uint32_t m_iProgram = 0;
    objectUniforms m_uniforms;
};

// The shader sources, whole, as the builder compiles them.
std::string objectDepthVertexSource();
std::string objectDepthFragmentSource();
std::string objectVertexSource(unsigned features = objectFeature::ALL);
std::string objectFragmentSource(unsigned features = objectFeature::ALL);

// The features a frame of this world needs: snow while any lies on the
// ground, shadows while the general program samples them.
unsigned objectFeaturesFor(const uiMapView& w);
// Makes the program of these features the world's object program
// (m_iObjectProgram and m_objectUniforms), built the first time it is asked
// for. Uniforms set on the program it replaces do not carry over: the frame
// sets its own after this.
void useObjectProgram(uiMapView& w, unsigned features);
