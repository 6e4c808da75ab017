/*
 * Turns ground heights into the matrices of a wagon's front, trailer and wheels. The front's
 * height is settled first, because the trailer hangs on the same position and the axles build on
 * both bodies. All results go into the wagonPoseState, and heights come from the callback alone.
 * followTrailer works out the trailer angle that poseWagon reads from the state.
 */
#include "ent/wagon_pose.h"

#include <cmath>

#include "ent/base_cart.h"

namespace ent {

namespace {

constexpr float LOOK_AHEAD = 34.0f;
constexpr float ROLL_SIDE = 8.0f;
constexpr float ROLL_FACTOR = 0.0625f;

// Corrects by one turn at most, enough for the difference of two headings: 350 - 10 = 340 becomes
// -20, the short way round.
float wrapTurn(float a)
{
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

float rollWheel(float angle, const wagonPoseState& s, const float& rate)
{
    angle += s.m_flStep * s.m_flSpeed * rate;
    // An angle of 355 that gains 10 wraps to 5.
    if (angle > 360.0f) angle -= 360.0f;
    return angle;
}

float sideRoll(const heightSource& ground, const vec3& at, const vec3& side)
{
    // The factor is 1 / 16, the distance between the two samples: a height difference of 4 gives
    // asin(0.25), about 14.5 degrees.
    return asinDegrees((ground(at + side * ROLL_SIDE, false) - ground(at - side * ROLL_SIDE, false)) * ROLL_FACTOR);
}

} // namespace

vec3 columnOf(const mat4& m, int column) { return vec3(m.at(0, column), m.at(1, column), m.at(2, column)); }

vec3 rotateOnly(const mat4& m, const vec3& v)
{
    return columnOf(m, 0) * v.x + columnOf(m, 1) * v.y + columnOf(m, 2) * v.z;
}

float followTrailer(float trailerAngle, const vec3& direction, const float& speed, const float& step)
{
    // A NaN would otherwise survive all later sums.
    if (std::isnan(trailerAngle)) trailerAngle = 0.0f;
    const float diff = wrapTurn(direction.getHeading() - trailerAngle);
    if (speed > 0.0f) trailerAngle += diff * step;
    return wrapTurn(trailerAngle);
}

void poseWagon(const wagonPoseKind& kind, wagonPoseState& s, const heightSource& ground)
{
    mat4& m = s.m_matWorld;
    // Kinds without a tilt keep the rotation already in the matrix.
    if (kind.m_flUnharnessedTilt != 0.0f) {
        const mat4 r = rotationMatrix(s.m_bHarnessed ? 0.0f : kind.m_flUnharnessedTilt, s.m_flHeading, 0.0f);
        for (int i = 0; i < 12; ++i) m[i] = r[i];
    }
    float y = ground(s.m_vPos, kind.m_bFloorsUnder);
    s.m_vPos.y = y;
    m.setTranslation(s.m_vPos);
    const float yAhead = ground(s.m_vPos + columnOf(m, 2) * LOOK_AHEAD, false);
    // Beyond a slope of 1 the asin below has no answer. With 40 here and 0 ahead, 40 / 34 is about
    // 1.18, so the wagon takes height 0 and its pitch becomes 0.
    if (kind.m_bSteepStep && std::fabs(y - yAhead) / LOOK_AHEAD > 1.0f) {
        s.m_vPos.y = yAhead;
        y = yAhead;
    }
    s.m_aParts[0] = m * rotationMatrix(asinDegrees((y - yAhead) / LOOK_AHEAD), 0.0f, 0.0f);

    if (kind.m_bTrailer) {
        const float d = kind.m_flTrailerDistance;
        const float yaw = 90.0f - s.m_flTrailerAngle;
        // Yaw alone first, to find the point behind; the pitch from that sample then goes into the
        // second matrix.
        mat4 t = rotationMatrix(0.0f, yaw, 0.0f);
        const float yBack = ground(s.m_vPos - columnOf(t, 2) * d, false);
        t = rotationMatrix(-asinDegrees((y - yBack) / d), yaw, 0.0f);
        float roll2 = 0.0f;
        if (s.m_bNear) roll2 = sideRoll(ground, s.m_vPos - columnOf(t, 2) * d, columnOf(t, 0));
        t.setTranslation(s.m_vPos);
        s.m_aParts[2] = t * rotationMatrix(0.0f, 0.0f, roll2);
    }

    s.m_flFrontWheelAngle = rollWheel(s.m_flFrontWheelAngle, s, kind.m_flFrontWheelRate);
    const float roll1 = s.m_bNear ? sideRoll(ground, s.m_vPos, columnOf(m, 0)) : 0.0f;
    // Read from the right: spin the wheel, move it to the axle, roll, then place it with the
    // front.
    s.m_aParts[1] = m * rotationMatrix(0.0f, 0.0f, roll1) * translationMatrix(kind.m_vFrontAxle) *
                    rotationMatrix(s.m_flFrontWheelAngle, 0.0f, 0.0f);

    if (kind.m_bTrailer) {
        s.m_flBackWheelAngle = rollWheel(s.m_flBackWheelAngle, s, kind.m_flTrailerWheelRate);
        s.m_aParts[3] =
            s.m_aParts[2] * translationMatrix(kind.m_vTrailerAxle) * rotationMatrix(s.m_flBackWheelAngle, 0.0f, 0.0f);
    }
}

} // namespace ent
