#pragma once

#include <cstdint>

#include "core/mat4.h"

// What the off-screen targets are sized from: the context's limits and the
// size the world is drawn at (the window, scaled when post-processing is on).
struct renderTargetLimits {
    int iMaxTextureSize = 0; // GL_MAX_TEXTURE_SIZE, capped at 16384
    int iMaxSamples = 0;     // GL_MAX_SAMPLES
    int iRenderWidth = 0;
    int iRenderHeight = 0;
};

// The water's reflection while it holds the sky alone: the mirrored view and
// the sky's season it was drawn with.
struct skyReflection {
    bool m_bDrawn = false;
    mat4 m_mView;
    float m_flFallAmount = 0.0f;
};

// The settings' qualities as the targets and the frame use them: a value
// outside the menu's range counts as the nearest one it offers.
int shadowQualityInRange(int shadowQuality);
int reflectionQualityInRange(int reflectionQuality);

// No shadow map side exceeds this: a larger one costs hundreds of megabytes
// (in software GL the whole of it in system memory) for no visible gain.
inline constexpr int kMaxShadowMapSide = 4096;

// Square sides of the two shadow maps. A higher quality number divides the
// near map; the far map covers more ground at a fixed share of the limit.
// Neither is ever smaller than one texel nor larger than kMaxShadowMapSide.
int nearShadowMapSide(int maxTextureSize, int shadowQuality);
int farShadowMapSide(int maxTextureSize);

// Samples of the bloom target: the context's maximum when multisampling is
// chosen and the context has any, else 0 (single-sample).
int bloomSamples(bool multisampling, int maxSamples);

// True when the frame buffer bound for drawing is complete. Otherwise logs
// `failure` (followed by the status code when `withStatus`) as an error.
bool frameBufferComplete(const char* failure, bool withStatus = true);
