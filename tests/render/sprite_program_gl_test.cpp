/*
 * Draws single sprites into a 32-pixel window and reads pixels back to check how the sprite
 * program turns, tints and blends them. A test changes a particle record in the world's array,
 * copies it to the GPU buffer, then draws through drawParticles, or through drawPlain for the
 * untinted mode. With view and projection as the identity, pixel n has its centre at (n + 0.5) /
 * 16 - 1, which is how the probed pixels are chosen. Pictures build up in the same window, so a
 * test clears between draws it wants to tell apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ent/particle_once.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/programs/sprite_program.h"
#include "render/snowfall.h"
#include "tests/render/world_gl_fixture.h"
#include "world/gpu_seam.h"

namespace {

constexpr int kSpriteSide = 32;

struct spritePixel {
    int r, g, b;
};

// A world with the sprite program, every sprite texture a white texel, and
// the projection left as the identity so view space is clip space.
class SpriteProgram : public worldGLTest {
protected:
    int windowSide() const override { return kSpriteSide; }

    void SetUp() override
    {
        worldGLTest::SetUp();
        if (HasFatalFailure()) return;
        world().createSpriteProgram();
        glGenTextures(1, &m_white);
        glBindTexture(GL_TEXTURE_2D, m_white);
        const unsigned char white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // One white texel for all three, so a pixel's colour comes from the tint and alpha alone.
        world().m_iSmokeTexture = world().m_iSnowflakesTexture = world().m_iSunTexture = static_cast<int>(m_white);
        world().m_mProjection = mat4();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        clear();
    }
    void TearDown() override
    {
        if (m_white) glDeleteTextures(1, &m_white);
        worldGLTest::TearDown();
    }

    static void clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // One dust puff drawn red at the origin, through the world's particle draw.
    ent::particle_once* puff(float scale, float angle, float alpha)
    {
        auto* p = m_world->spawn(new ent::particle_once());
        p->m_aflColor[0] = 1.0f, p->m_aflColor[1] = 0.0f, p->m_aflColor[2] = 0.0f, p->m_aflColor[3] = 1.0f;
        particle& record = world().m_aParticles[p->m_iInstance];
        record.m_vPos = vec3();
        record.m_flSize = scale;
        record.m_flAngle = angle;
        record.m_flAlpha = alpha;
        // Changing the array doesn't change the buffer the draw reads, so this one record is
        // copied to its own place, instance times record size in bytes.
        world().m_seams.gpu().bufferSubData(world().m_iParticleVBO, p->m_iInstance * sizeof(particle), sizeof(particle),
                                            &record);
        return p;
    }

    // One record in the plain mode, as the sun is drawn.
    void drawPlain(const mat4& view, int instance)
    {
        glUseProgram(world().m_iSpriteProgram);
        glBindVertexArray(world().m_iSpriteVAO);
        // Only the view and the mode are set here. Other uniforms keep the values the program last
        // had, and both callers run drawParticles first.
        glUniformMatrix4fv(world().m_spriteLocations.m_iView, 1, GL_FALSE, view.m);
        glUniform1i(world().m_spriteLocations.m_iMode, SPRITE_PLAIN);
        // The base instance makes the per-instance attributes start at this record, so one
        // instance draws just that sprite.
        glDrawArraysInstancedBaseInstance(GL_TRIANGLE_STRIP, 0, 4, 1, static_cast<GLuint>(instance));
    }

    static spritePixel pixel(int x, int y)
    {
        // Rows count from the bottom of the window, so a larger y is higher up.
        glFinish();
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }
    static int litPixels()
    {
        int lit = 0;
        // The sum is taken before the comparison, so a pixel adds 1 if any channel is lit,
        // whatever its brightness.
        for (int y = 0; y < kSpriteSide; ++y)
            for (int x = 0; x < kSpriteSide; ++x) lit += pixel(x, y).r + pixel(x, y).g + pixel(x, y).b > 0;
        return lit;
    }

    GLuint m_white = 0;
};

// Builds on the identity and fills the four entries of the plane across the axis, column by
// column. For axis 1, a is z and b is x, so a positive angle turns z toward x.
mat4 turnedAbout(int axis, float radians)
{
    mat4 m;
    const float c = std::cos(radians), s = std::sin(radians);
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m[a * 4 + a] = c, m[a * 4 + b] = s, m[b * 4 + a] = -s, m[b * 4 + b] = c;
    return m;
}

} // namespace

TEST_F(SpriteProgram, SquaresFaceTheCameraHoweverTheViewTurns)
{
    // Half size 0.5 covers pixels 8 to 23 each way, so (12, 20) is inside off the centre and (2,
    // 2) is well outside.
    ent::particle_once* p = puff(0.5f, 0.0f, 1.0f);
    const struct {
        const char* what;
        mat4 view;
    } cases[] = {
        {"straight on", mat4()},
        {"turned a quarter about the vertical", turnedAbout(1, 1.5707963f)},
        {"looking down", turnedAbout(0, -1.5707963f)},
    };
    for (const auto& c : cases) {
        clear();
        world().drawParticles(c.view, RENDER_PASS_REFLECTION);
        EXPECT_EQ(pixel(16, 16).r, 255) << c.what;
        EXPECT_EQ(pixel(12, 20).r, 255) << c.what;
        EXPECT_EQ(pixel(2, 2).r, 0) << c.what << ": half size 0.5 leaves the corners";
        // The plain mode (the sun's) faces the camera the same way.
        clear();
        drawPlain(c.view, p->m_iInstance);
        // Green tells the modes apart: the puff's red tint has none, while the plain mode shows
        // the white texel.
        EXPECT_EQ(pixel(16, 16).g, 255) << c.what << ", plain";
        EXPECT_EQ(pixel(12, 20).g, 255) << c.what << ", plain";
        EXPECT_EQ(pixel(2, 2).g, 0) << c.what << ", plain";
    }
}

TEST_F(SpriteProgram, TheAngleTurnsTheSquareInTheViewPlane)
{
    ent::particle_once* p = puff(0.5f, 0.0f, 1.0f);
    world().drawParticles(mat4(), RENDER_PASS_REFLECTION);
    EXPECT_EQ(pixel(26, 16).r, 0) << "the square ends at x 0.5";
    // Without this the upright square would still show at (23, 23), which must be black after the
    // turn.
    clear();
    world().m_aParticles[p->m_iInstance].m_flAngle = 0.7853982f;
    world().m_seams.gpu().bufferSubData(world().m_iParticleVBO, p->m_iInstance * sizeof(particle), sizeof(particle),
                                        &world().m_aParticles[p->m_iInstance]);
    world().drawParticles(mat4(), RENDER_PASS_REFLECTION);
    // The turned square holds points with |x| + |y| below 0.707. Pixel (26, 16) is at 0.656 and
    // 0.031, inside; (23, 23) is at 0.469 both ways, outside.
    EXPECT_EQ(pixel(26, 16).r, 255) << "turned an eighth, its corner reaches x 0.7";
    EXPECT_EQ(pixel(23, 23).r, 0);
}

TEST_F(SpriteProgram, AlphaOfTheRecordAndOfTheColourMultiply)
{
    ent::particle_once* p = puff(0.5f, 0.0f, 0.0f);
    world().drawParticles(mat4(), RENDER_PASS_MAIN);
    EXPECT_EQ(litPixels(), 0) << "alpha 0 draws nothing";

    // The tint lives on the entity and the other alpha in the record, so only the record is
    // uploaded again.
    p->m_aflColor[3] = 0.5f;
    world().m_aParticles[p->m_iInstance].m_flAlpha = 1.0f;
    world().m_seams.gpu().bufferSubData(world().m_iParticleVBO, p->m_iInstance * sizeof(particle), sizeof(particle),
                                        &world().m_aParticles[p->m_iInstance]);
    world().drawParticles(mat4(), RENDER_PASS_MAIN);
    EXPECT_NEAR(pixel(16, 16).r, 128, 2) << "the colour's alpha halves it";

    // The plain mode ignores the tint: the white texel shows as it is.
    clear();
    drawPlain(mat4(), p->m_iInstance);
    const spritePixel plain = pixel(16, 16);
    EXPECT_EQ(plain.g, 255);
    EXPECT_EQ(plain.b, 255);
}

TEST_F(SpriteProgram, SnowFallsInTheMainViewOnlyAndOnlyWhileItSnows)
{
    world().m_iSnowflakeInstances = world().addParticleInstances(vec3(), kSnowflakeCount);
    world().m_vEyePos = vec3();
    world().m_vCameraTarget = vec3(0, 0, -1);
    world().m_dYearTime = 18500.0;
    // View units to clip space at 1/400: the lattice fills the window.
    mat4 view;
    view[0] = view[5] = view[10] = 1.0f / 400.0f;

    world().m_flSnowfall = 0.0f;
    world().drawParticles(view, RENDER_PASS_MAIN);
    EXPECT_EQ(litPixels(), 0) << "no snowfall, no flakes";
    // This has to come before the first draw with snow, which fills in the records and their
    // sizes.
    EXPECT_EQ(world().m_aParticles[world().m_iSnowflakeInstances].m_flSize, 0.0f) << "and no flakes written";

    world().m_flSnowfall = 1.0f;
    // Nothing is cleared between these draws, because each one up to here must leave the window
    // black.
    world().drawParticles(view, RENDER_PASS_REFLECTION);
    EXPECT_EQ(litPixels(), 0) << "the reflection shows no snow";
    world().drawParticles(view, RENDER_PASS_MAIN);
    EXPECT_GT(litPixels(), 100);
}

TEST_F(SpriteProgram, TheSunKeepsItsDirectionHoweverFarTheCameraMoves)
{
    m_world->tick(1);
    // The instance comes from the tick; a negative one means there is no sun to draw, so the test
    // stops here.
    ASSERT_GE(world().m_iSunInstance, 0);
    // View units to clip space at 1/400, the camera 100,000 units off: the
    // sun, 200 toward the light and 300 across, still covers the middle.
    mat4 view;
    view[0] = view[5] = view[10] = 1.0f / 400.0f;
    // 100,000 units at 1/400 is 250 in clip space, where the window ends at 1. The sun can reach
    // the middle only if the draw leaves this shift out.
    view[12] = view[13] = view[14] = 250.0f;
    world().m_mView = view;
    world().drawSun();
    const spritePixel middle = pixel(16, 16);
    EXPECT_EQ(middle.r, 255);
    EXPECT_EQ(middle.b, 255);
}
