/*
 * Checks the choice of the loading background, the arithmetic of the progress bar, the loading of
 * the pictures and the drawn result. The layout is tested as plain numbers: the bar keeps its full
 * size, and progress sets only the width of the scissor rectangle that cuts it. The texture and
 * drawing tests need an offscreen GL context and enter the game folder, because the pictures are
 * opened by relative paths.
 */
#include "app/loading_screen.h"
#include "platform/game_window.h"
#include "platform/gl_functions.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

TEST(LoadingScreen, BackgroundByScreenWidth)
{
    EXPECT_EQ(std::u16string(loadingBackgroundFor(1920)), u"models/load_bg1080.png");
    // A width of 3000 still takes the smaller picture; the larger one starts at 3001.
    EXPECT_EQ(std::u16string(loadingBackgroundFor(3000)), u"models/load_bg1080.png");
    EXPECT_EQ(std::u16string(loadingBackgroundFor(3001)), u"models/load_bg4k.png");
}

TEST(LoadingScreen, BarShowsTheShareOfTheProgress)
{
    struct {
        int width, height;
        float progress;
        int scissorX, scissorWidth;
        // clang-format off
    } cases[] = {
        {3840, 2160, 1.0f, 1163, 1528}, {3840, 2160, 0.5f, 1163, 764}, {1920, 1080, 0.5f, 581, 382},
        // clang-format on
        {1920, 1080, 0.0f, 581, 0},
        {1920, 1080, 2.0f, 581, 764},
        {1920, 1080, -1.0f, 581, 0},
        {1920, 1080, std::numeric_limits<float>::quiet_NaN(), 581, 0},
    };
    // Half progress at 3840 shows 1528 / 2 = 764 pixels, and at 1920 the whole bar is 764 wide.
    // Progress outside 0 to 1 is bounded, and NaN shows nothing.
    for (const auto& c : cases) {
        loadingScreenLayout layout = layoutLoadingScreen(c.width, c.height, c.progress);
        EXPECT_EQ(layout.m_iScissorX, c.scissorX) << c.width << " " << c.progress;
        EXPECT_EQ(layout.m_iScissorWidth, c.scissorWidth) << c.width << " " << c.progress;
    }
    loadingScreenLayout layout = layoutLoadingScreen(3840, 2160, 0.5f);
    // The bar keeps its fractional position, 1163.52, while the scissor rectangle above takes
    // whole pixels and starts at 1163.
    EXPECT_NEAR(layout.m_vBarPosition.x, 1163.52f, 0.01f);
    EXPECT_NEAR(layout.m_vBarPosition.y, 1045.44f, 0.01f);
    EXPECT_NEAR(layout.m_vBarSize.x, 1528.0f, 0.01f);
    EXPECT_NEAR(layout.m_vBarSize.y, 63.0f, 0.01f);
}

TEST(LoadingScreen, TexturesComeFromTheGameFolderAndAMissingOneIsZero)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    gameWindow window;
    std::string error;
    ASSERT_TRUE(createGameWindow(
        {"load", 32, 32, windowMode::windowed, false, 0, {}}, window, [](const std::string&) {}, error))
        << error;
    ASSERT_TRUE(initExtensions());
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(testGameDir());

    loadingScreen screen;
    screen.load(1920);
    EXPECT_NE(screen.m_iBackground, 0u);
    EXPECT_NE(screen.m_iFrame, 0u);
    EXPECT_NE(screen.m_iBar, 0u);
    // Both a missing file and a file of the wrong kind give texture 0, and the check after them
    // shows that neither leaves a GL error behind.
    EXPECT_EQ(loadLoadingTexture(u"models/no_such_picture.png", true), 0u);
    EXPECT_EQ(loadLoadingTexture(u"fonts/Arsenal-Regular.ttf", true), 0u) << "not a PNG";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Textures belong to the context, so they are released before the window is destroyed.
    screen.release();
    EXPECT_EQ(screen.m_iBackground, 0u);

    std::filesystem::current_path(previous);
    destroyGameWindow(window);
    SDL_Quit();
}

} // namespace

#include "app/morvena.h"
#include "settings/settings.h"

#include "tests/support/test_paths.h"
#include <array>

namespace {

// The loading screen drawn by the UI system object in a 384 x 216 window.
TEST(LoadingScreenDrawing, HalfTheProgressShowsTheLeftHalfOfTheBarOverTheFrame)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(testGameDir());
    gSettings.bMultisampling = false;
    gSettings.bFullscreen = false; // a window of exactly the size asked for
    {
        morvena ui;
        gpMorvena = &ui;
        ui.create(u"loading", 384, 216, windowIcon(), 1.0f);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The depth buffer is cleared before the depth mask is turned off, because the mask blocks
        // glClear as well.
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthMask(GL_FALSE); // as every frame of the main loop
        loadingScreen screen;
        screen.load(384);

        // The bar covers x 116..269 and, from the bottom, y 105..111.
        auto colourAt = [&](float progress, int x) {
            glClear(GL_COLOR_BUFFER_BIT);
            screen.draw(ui, progress);
            glFinish();
            unsigned char rgba[4] = {};
            glReadPixels(x, 108, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
        };
        // Progress 0 shows the frame alone and progress 1 the whole bar, which gives the reference
        // colours. At one half the cut falls near x 116 + 76 = 192, so 140 must show the bar and
        // 240 the frame.
        auto frameLeft = colourAt(0.0f, 140), frameRight = colourAt(0.0f, 240);
        auto barLeft = colourAt(1.0f, 140);
        ASSERT_NE(frameLeft, barLeft) << "the bar and its frame must differ to be told apart";
        EXPECT_EQ(colourAt(0.5f, 140), barLeft);
        EXPECT_EQ(colourAt(0.5f, 240), frameRight);
        // A scissor test left on would also clip later clears and drawing.
        EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), GL_FALSE);
        screen.release();
        gpMorvena = nullptr;
    }
    // This resets every setting to its default, not to the values before the test.
    gSettings = settings();
    std::filesystem::current_path(previous);
    SDL_Quit();
}

} // namespace
