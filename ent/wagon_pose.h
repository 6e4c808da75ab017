#pragma once

#include <functional>

#include "core/mat4.h"
#include "core/transforms.h"
#include "core/vec.h"

namespace ent {

// The wagon code names the shared matrices as its own.
using ::rotationMatrix;
using ::translationMatrix;

// Rotation of `m` turned onto a vector, no translation.
vec3 rotateOnly(const mat4& m, const vec3& v);
vec3 columnOf(const mat4& m, int column);

// Ground under a wagon: the height at a point, with building floors or not.
// A wagon on a bridge answers the bridge's walking height everywhere.
using heightSource = std::function<float(const vec3& at, bool floors)>;

// The numbers that tell the three wagons' poses apart.
struct wagonPoseKind {
    bool m_bFloorsUnder = true;
    // Tilt of the front about x when no animal pulls it (0: none).
    float m_flUnharnessedTilt = 0.0f;
    // A wagon that meets a step too steep to pitch over takes the height ahead.
    bool m_bSteepStep = false;
    bool m_bTrailer = false;
    float m_flTrailerDistance = 0.0f;
    vec3 m_vFrontAxle;
    float m_flFrontWheelRate = 0.0f;
    vec3 m_vTrailerAxle;
    float m_flTrailerWheelRate = 0.0f;
};

// What one pose reads and writes of a wagon.
struct wagonPoseState {
    vec3 m_vPos;
    float m_flHeading = 0.0f;
    float m_flSpeed = 0.0f;
    float m_flStep = 0.0f;
    float m_flTrailerAngle = 90.0f;
    bool m_bHarnessed = true;
    // Roll samples are taken only for wagons seen from near by.
    bool m_bNear = false;
    float m_flFrontWheelAngle = 0.0f;
    float m_flBackWheelAngle = 0.0f;
    mat4 m_matWorld;
    // Front body, front axle, trailer body, trailer axle.
    mat4 m_aParts[4];
};

// The trailer turns after the front's direction, only while moving.
float followTrailer(float trailerAngle, const vec3& direction, const float& speed, const float& step);

// Lays the wagon over the ground: heights, body pitch and roll, axles and
// their wheels.
void poseWagon(const wagonPoseKind& kind, wagonPoseState& s, const heightSource& ground);

} // namespace ent
