#include "assets/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

quaternion axisAngle(float ax, float ay, float az, float degrees)
{
    const float h = degrees * kPi / 360.0f;
    return {ax * std::sin(h), ay * std::sin(h), az * std::sin(h), std::cos(h)};
}

void expectSameRotation(const quaternion& a, const quaternion& b)
{
    const matrixFloats ma = quatToMatrix(a), mb = quatToMatrix(b);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ma[i], mb[i], 1e-5f) << i;
}

TEST(Quaternion, FromMatrixInvertsTheRotationTableInEveryBranch)
{
    // Small angles take the trace branch; half turns about x, y and z take
    // the three diagonal branches.
    const quaternion cases[] = {
        axisAngle(0, 1, 0, 30),  axisAngle(1, 0, 0, -75),       axisAngle(1, 0, 0, 180),       axisAngle(0, 1, 0, 180),
        axisAngle(0, 0, 1, 180), axisAngle(0.6f, 0.8f, 0, 170), axisAngle(0, 0.6f, 0.8f, 179), quaternion{},
    };
    for (const auto& q : cases) {
        const matrixFloats m = quatToMatrix(q);
        expectSameRotation(quatFromMatrix(m.data()), q);
    }
    // The table's layout: a quarter turn about z as the game writes it.
    const matrixFloats m = quatToMatrix(axisAngle(0, 0, 1, 90));
    EXPECT_NEAR(m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(m[4], 1.0f, 1e-6f);
}

TEST(Quaternion, BlendTakesTheShortArcAndSurvivesNearEqualKeys)
{
    const quaternion a = axisAngle(0, 1, 0, 0);
    const quaternion b = axisAngle(0, 1, 0, 90);
    expectSameRotation(slerpKeys(a, b, 0.5f), axisAngle(0, 1, 0, 45));
    // q and -q are one rotation: the blend does not swing the long way round.
    const quaternion minusB{-b.x, -b.y, -b.z, -b.w};
    expectSameRotation(slerpKeys(a, minusB, 0.5f), axisAngle(0, 1, 0, 45));
    expectSameRotation(slerpKeys(a, b, 0.0f), a);
    expectSameRotation(slerpKeys(a, b, 1.0f), b);

    // Equal and nearly equal keys (dot 0.99995) stay finite.
    for (const quaternion& other : {a, axisAngle(0, 1, 0, 1.15f)}) {
        const quaternion q = slerpKeys(a, other, 0.3f);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        EXPECT_NEAR(q.w, 1.0f, 1e-3f);
    }
}

} // namespace
