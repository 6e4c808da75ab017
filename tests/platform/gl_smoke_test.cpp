/*
 * Checks that the offscreen context works at all, by clearing a 64 by 64 surface and reading one
 * pixel back, so that a failure here points to the graphics setup.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include "tests/support/offscreen_gl_context.h"

namespace {

class OffscreenContext : public offscreenGLTest {
protected:
    int windowSide() const override { return 64; }
};

TEST_F(OffscreenContext, CreatesCoreContextAndReadsBackAClear)
{
    int major = 0, minor = 0, profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    // Combining the numbers puts 5.0 (50) above 4.3 (43), which comparing minor versions alone
    // would not.
    EXPECT_GE(major * 10 + minor, 43);
    EXPECT_EQ(profile, SDL_GL_CONTEXT_PROFILE_CORE);

    glViewport(0, 0, 64, 64);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(pixel[0], 255);
    // Half of 255 is 127.5, which a driver may round either way.
    EXPECT_NEAR(pixel[1], 128, 1);
    EXPECT_EQ(pixel[2], 0);
    EXPECT_EQ(pixel[3], 255);
}

} // namespace
