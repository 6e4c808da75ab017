#pragma once

#include "core/mat4.h"
#include "core/vec.h"

// Toward the sun; the shadow maps look along it and the shaders light by it.
extern vec3 gvLightDir;
// Half the width and height, and half the depth, of the near shadow map's
// light box (debug watches).
extern float gflShadowMapSize;
extern float gflShadowMapDepth;
// Debug switch: the tilt goal may pass the limit the distance sets.
extern bool gbAllowPitch;

// The orbit camera's rules, apart from the world that holds its state.
namespace camera {
constexpr float MIN_DISTANCE = 0.8f;
constexpr float MAX_DISTANCE = 800.0f;
// The steepest tilt, allowed only at the nearest distance.
constexpr float FULL_TILT = 0.83f;
// The goal point stays over the playable square.
constexpr float GOAL_LIMIT = 5000.0f;
// Distance a step of the zoom wheel moves the goal.
constexpr float STEP_ZOOM = 24.0f;
constexpr float FIELD_OF_VIEW = 67.0f;
constexpr float WIDE_FIELD_OF_VIEW = 75.0f;
constexpr float NEAR_PLANE = 10.0f;
constexpr float FAR_PLANE = 20000.0f;

// Moves value toward goal by (goal - value) x rate, at most maxStep, and
// never past the goal however large the rate.
float ease(float value, float goal, float rate, float maxStep);
// The steepest tilt the distance allows: full at the nearest, almost flat at
// the farthest.
float maxTilt(float distance);
float clampTilt(float tilt, float distanceGoal);
float clampDistance(float distance);
// Pitch in degrees of a tilt.
float pitchOfTilt(float tilt);
// Pan speed in units a second x frame seconds: far out the camera moves up to
// eleven times as fast as close in, eased in between.
float panSpeed(float frameSeconds, float distance);
// The eye orbiting the target at the distance, turned by the angles (pitch,
// yaw, roll in degrees).
vec3 orbitEye(const vec3& angles, float distance, const vec3& target);

// The near shadow map's box: x and y within -size..size, z within
// -depth..depth.
mat4 lightProjection(float size, float depth);
// The sun's view centred on the target, moved only in whole steps of one
// eighth of the box's half width so that shadow texels do not crawl while
// the camera pans.
mat4 snappedLightView(const vec3& lightDir, const vec3& target, float size);
// The far shadow map over the whole map; it never moves with the camera.
mat4 wholeMapLightViewProjection(const vec3& lightDir);
mat4 perspective(float fieldOfView, float aspect);
// A light's view-projection carried on into shadow-map texture space: clip
// space -1..1 becomes 0..1 on every axis.
mat4 shadowBias(const mat4& lightViewProjection);
// The view-projection seen in the water: the world mirrored at height 0.
mat4 reflectionOf(const mat4& viewProjection);
} // namespace camera
