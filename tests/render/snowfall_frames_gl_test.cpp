// December's snowfall seen through the camera: kept as a picture, and
// checked to thin out with the snowfall and to hang still while the clock
// stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/gl_functions.h"
#include "render/camera.h"
#include "render/frame_render.h"
#include "render/snowfall.h"
#include "tests/render/frame_picture.h"
#include "tests/render/world_gl_fixture.h"
#include "world/gpu_seam.h"
#include "world/terrain/view_matrices.h"

namespace {

constexpr int kSnowSide = 256;
constexpr int kFlakeTexels = 64;

// The fixture shares one camera, one clock and one flake sheet across the draws of a test, so two
// pictures can differ only by the snowfall or the clock the test sets between them.
class SnowfallFrames : public worldGLTest {
protected:
    int windowSide() const override { return kSnowSide; }

    void SetUp() override
    {
        worldGLTest::SetUp();
        // A fatal failure in the base set-up doesn't stop this function by itself; without the
        // return the lines below would use a world that may not be there.
        if (HasFatalFailure()) return;
        uiMapView& w = world();
        w.createSpriteProgram();
        w.m_iSnowflakesTexture = w.m_iSmokeTexture = static_cast<int>(softFlake());
        w.m_iSnowflakeInstances = w.addParticleInstances(vec3(), kSnowflakeCount);
        w.m_vEyePos = vec3(0, 300, 400);
        w.m_vCameraTarget = vec3(0, 0, 0);
        makeLookAt(&m_view, w.m_vEyePos, w.m_vCameraTarget, vec3(0, 1, 0));
        w.m_mProjection = camera::perspective(45.0f, 1.0f);
        // A fall takes ten time units, so 18500 is a whole number of falls and the first flake of
        // a column starts at its top.
        w.m_dYearTime = 18500.0;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override
    {
        if (m_flake) glDeleteTextures(1, &m_flake);
        worldGLTest::TearDown();
    }

    // A sheet of small soft flakes on clear ground, as a snowflake texture
    // is: each sprite is a patch of flakes, not one.
    GLuint softFlake()
    {
        std::vector<unsigned char> texels(kFlakeTexels * kFlakeTexels * 4, 255);
        // Only alpha is cleared. The colour stays white in the empty texels too, so linear
        // filtering at a flake's rim fades it out without a dark fringe.
        for (int i = 0; i < kFlakeTexels * kFlakeTexels; ++i) texels[i * 4 + 3] = 0;
        const int flakes[][2] = {{8, 10}, {40, 6}, {22, 30}, {54, 28}, {12, 50}, {36, 46}, {58, 56}, {28, 58}};
        for (const auto& f : flakes)
            for (int y = f[1] - 3; y <= f[1] + 3; ++y)
                for (int x = f[0] - 3; x <= f[0] + 3; ++x) {
                    const float d = std::hypot(static_cast<float>(x - f[0]), static_cast<float>(y - f[1]));
                    // Solid up to 2 texels from the centre and gone at 3: a texel 2 across and 1
                    // up is 2.24 away and gets 0.76, stored as 194.
                    const float a = std::clamp(3.0f - d, 0.0f, 1.0f);
                    unsigned char& alpha =
                        texels[((y & (kFlakeTexels - 1)) * kFlakeTexels + (x & (kFlakeTexels - 1))) * 4 + 3];
                    // The larger alpha wins, so the empty corner of one flake's square can't rub
                    // out a neighbour.
                    alpha = std::max(alpha, static_cast<unsigned char>(a * 255));
                }
        glGenTextures(1, &m_flake);
        glBindTexture(GL_TEXTURE_2D, m_flake);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kFlakeTexels, kFlakeTexels, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        // With level 0 alone, the default minifying filter would want mipmaps and leave the
        // texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        return m_flake;
    }

    // Clears first, so each picture holds just its own draw and can be compared with an earlier
    // one. The clock is left as the caller set it.
    content::Image drawSnow(float snowfall)
    {
        world().m_flSnowfall = snowfall;
        glClearColor(0.05f, 0.08f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        world().drawParticles(m_view, RENDER_PASS_MAIN);
        return readWindowPicture(kSnowSide, kSnowSide);
    }

    // Brightness the flakes add over the night sky, and the pixels they touch.
    static void snowIn(const content::Image& image, long& light, int& touched)
    {
        light = 0;
        touched = 0;
        for (int y = 0; y < kSnowSide; ++y)
            for (int x = 0; x < kSnowSide; ++x) {
                // The clear colour's red, 0.05, is stored as 13. Subtracting it leaves what the
                // flakes add, and a pixel counts as touched from 3 up, which passes over rounding.
                const int red = std::max(0, image.get(x, y).r - 13);
                light += red;
                touched += red > 2;
            }
    }

    // Red alone is compared, exactly: the sky has least red, so a white flake changes that channel
    // most.
    static bool same(const content::Image& a, const content::Image& b)
    {
        for (int y = 0; y < kSnowSide; ++y)
            for (int x = 0; x < kSnowSide; ++x)
                if (a.get(x, y).r != b.get(x, y).r) return false;
        return true;
    }

    // Zero until softFlake makes the texture, so a set-up that stopped early deletes nothing.
    GLuint m_flake = 0;
    mat4 m_view;
};

TEST_F(SnowfallFrames, FlakesThinOutWithTheSnowfallAndHangStillWhileTheClockStands)
{
    const content::Image full = drawSnow(1.0f);
    keepPicture(full, "snowfall");
    long fullLight = 0, halfLight = 0;
    int fullTouched = 0, halfTouched = 0;
    snowIn(full, fullLight, fullTouched);
    EXPECT_GT(fullTouched, kSnowSide * kSnowSide / 20) << "flakes over a good part of the view";
    EXPECT_LT(fullTouched, kSnowSide * kSnowSide * 9 / 10) << "with sky between them";

    snowIn(drawSnow(0.5f), halfLight, halfTouched);
    // Some pixels may be lost, since a faint rim at half opacity can drop under the touched
    // threshold.
    EXPECT_GT(halfTouched, fullTouched * 8 / 10) << "the same flakes";
    // The band around one half is wide because overlapping flakes don't add up: two opaque layers
    // cover 1.0, two at half opacity 0.75.
    EXPECT_GT(halfLight, fullLight * 3 / 10);
    EXPECT_LT(halfLight, fullLight * 7 / 10) << "at half their opacity";

    EXPECT_TRUE(same(drawSnow(1.0f), full)) << "the clock stood still, so did the flakes";
    // Half a time unit is a twentieth of a fall, 25 units down.
    world().m_dYearTime += 0.5;
    EXPECT_FALSE(same(drawSnow(1.0f), full)) << "the clock moved on and the flakes fell";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
