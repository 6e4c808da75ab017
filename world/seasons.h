#pragma once

#include "core/geometry.h"
#include "core/vec.h"

// How far into a season window t lies: ramps in from `start` over `rampIn`,
// out from `end` over `rampOut`; exactly 0 at `start` and at `end`.
float seasonWindow(double t, double start, double rampIn, double end, double rampOut);

// Every calendar value the world's look follows, for one time of year.
struct seasonValues {
    vec3 m_vWaterColor;
    float m_flGreenAmount = 0.0f;
    float m_flFallAmount = 0.0f;
    float m_flGrassHeightDecrease = 0.0f;
    float m_flGrassHeightDecrease2 = 0.0f;
    float m_flSpringAmount = 0.0f;
    float m_flGardenAmount = 0.0f;
    // How far the village houses' flowerbeds are in bloom: 0 outside mid-April
    // to early September, eased in and out over half a month.
    float m_flFloweringFactor = 0.0f;
    float m_flFruitsAmount = 0.0f;
    float m_flLateFruitsAmount = 0.0f;
    float m_flBlossomAmount = 0.0f;
    float m_flLateBlossomAmount = 0.0f;
    float m_flLeavesAmount = 0.0f;
    float m_flYellowAmount = 0.0f;
    float m_flWitheredAmount = 0.0f;
    float m_flLateAutumnAmount = 0.0f;
    float m_flDecemberAmount = 0.0f;
    float m_flSnowAmount = 0.0f;
    // Falling snow: it falls while December lays the cover down.
    float m_flSnowfall = 0.0f;
    int m_iSnowMelting = 0;
};

// The values at time of year t. The water colour follows the snow of the
// previous tick, so the caller passes it.
seasonValues computeSeasons(double t, float previousSnow);

// Moves value toward target by rate, but never by more than maxStep.
double approachConstant(double value, double target, double rate, double maxStep);
