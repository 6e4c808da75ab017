#pragma once
// The screen overlay program ends the frame when post-processing is on: it
// lays the scene over the window and adds a soft glow around what the glow
// target marks bright (sun glints on the water). It draws a full-screen
// quad in normalised device coordinates, without a camera.

// Glow gain and the distance of the outer taps in texels, as the builder
// sets them.
constexpr float kGlowGain = 0.04f;
constexpr float kGlowTapTexels = 1.0f;

// Mode 0 draws white with the glow of unit 0 as its opacity; any other mode
// (the frame's) draws unit 0 plus twice the glow of unit 1.
enum screenOverlayMode { SCREEN_OVERLAY_GLOW_ONLY = 0, SCREEN_OVERLAY_SCENE = 1 };
