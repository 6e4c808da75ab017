/*
 * Checks the vector and matrix helpers by feeding them small inputs whose results can be worked
 * out by hand. Where rounding can creep in, results are compared within a tolerance, and elsewhere
 * exactly. The matrix tests build on each other: transforms are checked on single points, and
 * inverses are then checked by multiplying back to the identity.
 */
#include <gtest/gtest.h>

#include "core/mat4.h"
#include "core/vec.h"

namespace {

void expectNear(const vec3& actual, const vec3& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void expectIdentity(const mat4& m, float tolerance)
{
    mat4 identity;
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], identity[i], tolerance) << "element " << i;
}

// Elements are given column by column, the order of m.m. std::copy does not check the length, so a
// list may hold at most 16 values.
mat4 fromElements(std::initializer_list<float> elements)
{
    mat4 m;
    std::copy(elements.begin(), elements.end(), m.m);
    return m;
}

} // namespace

// Headings are degrees from +x towards +z, within one positive turn: (1, 0, -1) gives 315, not
// -45. Height is ignored, so a vertical vector has heading 0.
TEST(Math, HeadingOnTheGroundPlane)
{
    struct {
        vec3 v;
        float heading;
    } cases[] = {
        {{0, 5, 0}, 0}, {{1, 0, 0}, 0}, {{0, 0, 1}, 90}, {{-1, 0, 0}, 180}, {{0, 0, -1}, 270}, {{1, 0, -1}, 315},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.v.getHeading(), c.heading, 1e-4f) << c.v.x << "," << c.v.z;
}

TEST(Math, VectorHelpers)
{
    vec3 v(3, 0, 4);
    v.normalize();
    expectNear(v, {0.6f, 0, 0.8f});
    vec3 zero;
    // A zero vector has no direction; it must stay zero instead of turning into NaN.
    zero.normalize();
    EXPECT_EQ(zero, vec3());
    EXPECT_EQ(vec3(2), vec3(2, 2, 2));
    EXPECT_EQ(vec3(1, 2, 3).xz(), vec2(1, 3));
    EXPECT_FLOAT_EQ(vec3(1, 2, 2).distance(vec3()), 3);
    EXPECT_FALSE(vec3(NAN, 0, 0) == vec3(NAN, 0, 0));
    // The divisor is 256, not 255: 255 / 256 is exactly 0.99609375, so exact comparison works.
    EXPECT_EQ(rgb(255, 128, 0), vec3(0.99609375f, 0.5f, 0));
    EXPECT_FLOAT_EQ(radToDeg(degToRad(90)), 90);
    EXPECT_EQ(vec2(1, 2).plus(1), vec2(2, 3));
}

TEST(Math, TransformRotatesThenTranslates)
{
    struct {
        vec3 position, angles, point, expected;
    } cases[] = {
        {{0, 0, 0}, {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, {90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0, 0}, {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{10, 20, 30}, {0, 0, 0}, {1, 2, 3}, {11, 22, 33}},
        // x first, then y: (0, 1, 0) -> (0, 0, 1) -> (1, 0, 0)
        {{0, 0, 0}, {90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
        {{5, 0, 0}, {0, 180, 0}, {1, 0, 0}, {4, 0, 0}},
    };
    for (const auto& c : cases) {
        mat4 m;
        m.setTransform(c.position, c.angles);
        expectNear(m.transformPoint(c.point), c.expected);
    }

    mat4 rotation;
    rotation.setRotation(0, 90, 0);
    mat4 translation;
    translation.setTranslation({1, 0, 0});
    // The right-hand factor applies first.
    expectNear((translation * rotation).transformPoint({1, 0, 0}), {1, 0, -1});
    // Translation comes first here: (1, 0, 0) moves to (2, 0, 0), which the quarter turn about y
    // takes to (0, 0, -2).
    expectNear((rotation * translation).transformPoint({1, 0, 0}), {0, 0, -2});
}

TEST(Math, InverseOfRegularAndSingularMatrices)
{
    mat4 identity;
    mat4 inverted = identity;
    EXPECT_TRUE(inverted.invert());
    EXPECT_EQ(inverted, identity);

    mat4 m;
    m.setTransform({3, -2, 7}, {30, 45, -60});
    m[3] = 0.1f; // a perspective row too
    mat4 inverse = m;
    ASSERT_TRUE(inverse.invert());
    expectIdentity(m * inverse, 1e-5f);
    expectIdentity(inverse * m, 1e-5f);

    // Needs row exchanges: a zero on the diagonal.
    mat4 permutation = fromElements({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    mat4 p = permutation;
    ASSERT_TRUE(p.invert());
    // Inverting a permutation involves just zeros and ones, so no rounding error is allowed.
    expectIdentity(permutation * p, 0);

    struct {
        const char* what;
        mat4 m;
    } singular[] = {
        {"zero column", fromElements({1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 1, 1, 1})},
        {"equal columns", fromElements({1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"zero", fromElements({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    // invert() works in place, so a refused matrix must come back unchanged.
    for (auto& c : singular) {
        mat4 before = c.m;
        EXPECT_FALSE(c.m.invert()) << c.what;
        EXPECT_EQ(c.m, before) << c.what;
    }
}
