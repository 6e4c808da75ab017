#pragma once
// Which two keyframes of an animation surround a time, and how far between
// them the time lies.

#include <span>

struct frameBlend {
    int iPrev = 0;
    int iNext = 0;
    float flWeight = 0.0f; // 0 at prev, 1 a frame's length later
};

// times: the frames' times in file order (frame k of F at k / F). Past the
// last frame the blend runs back to the first, unless noLoop holds the last
// frame. A time outside 0..1 wraps round, or with noLoop stays on the nearer
// end. Among equal times the later frame is taken. No frames: both 0.
frameBlend lookupFrames(std::span<const float> times, float t, bool noLoop);
