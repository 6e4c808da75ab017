#pragma once

#include "core/mat4.h"
#include "core/vec.h"
#include "render/chunk_cull_cache.h"

// The camera, its matrices and frustum planes, the pass being drawn and the
// debug switches of the drawing (render/camera.*, render/frame_render.*).
// Part of the world object; entity draws reach it through gpView.
struct viewState {
    // Camera: each value in use eases toward its goal.
    vec3 m_vCameraTarget{-872.3172f, 120.0f, 1318.6313f};
    vec3 m_vCameraTargetGoal{-872.3172f, 120.0f, 1318.6313f};
    vec3 m_vCameraAngles{1.0f, -167.0f, 0.0f};
    vec3 m_vCameraAnglesGoal{1.0f, -167.0f, 0.0f};
    float m_flPitch = 0.74999994f;
    float m_flPitchGoal = 0.74999994f;
    float m_flManualPitch = 0.6f;
    float m_flZoom = 0.8f;
    float m_flZoomGoal = 0.8f;
    // The perspective projections init builds: the main view and the sky's.
    mat4 m_mProjection;
    mat4 m_mSkyProjection;
    // Planes pass everything until the first camera update. The view planes
    // are the current pass's; the other two sets stand in for them while the
    // shadow and low-shadow visibility flags are worked out.
    vec4 m_aViewFrustum[6] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    vec4 m_aWideFrustumPlanes[6] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    vec4 m_aReflectionFrustumPlanes[6] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                                          {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    mat4 m_matViewProj;
    mat4 m_matMapView;

    // Debug switches (registered with the debug overlay when it exists).
    bool m_bDrawCitizens = true;
    bool m_bDrawBuildings = true;
    bool m_bDrawTrees = true;
    bool m_bDrawSmoke = true;
    bool m_bDrawFences = true;
    bool m_bDrawHiShadow = true;
    bool m_bDrawLoShadow = true;
    bool m_bViewTargetElevation = true;
    bool m_bDrawFailedPaths = true;
    bool m_bDrawFishingSpots = false;
    bool m_bDrawRiverFlow = false;

    enum overlay {
        OVERLAY_FIELDS,
        OVERLAY_WORKERS,
        OVERLAY_VEHICLES,
        OVERLAY_RESIDENTS,
        OVERLAY_PROBLEMS,
        OVERLAY_LOCAL_MARKET
    };
    bool aOverlays[6] = {true, false, true, true, true, false};

    // Camera (render/camera.*, world/camera_steering.*). The pose and its
    // goals are the camera members above; these are what updateCamera
    // derives from them each frame, and the input it keeps between frames.
    vec3 m_vEyePos;
    vec3 m_vViewDir;
    mat4 m_mView;
    mat4 m_mLightProjection;
    mat4 m_mLightView;
    mat4 m_mLightViewProjection;
    mat4 m_mLowLightViewProjection;
    // Made while the frame render draws the water's reflection (the water
    // keeps its last one while frozen); the camera takes its planes a frame
    // late.
    mat4 m_mReflectionViewProjection;
    float m_flGhostTurnSpeedGoal = 0.0f;
    bool m_bFollowSelected = false;
    // The agent panel's "Show path": the selected agent's path is drawn.
    bool m_bShowPath = false;
    int m_iVisibleChunks = 0;
    chunkCullCache m_chunkCull;
    int m_iVisibleTriangles = 0;
    vec2 m_vPrevPointer;
    bool m_bRotateCursor = false;

    int m_iCurrentPass = 1;
};

// The world's view state; null while gpMap is.
extern viewState* gpView;
