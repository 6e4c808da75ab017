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
    EXPECT_EQ(std::u16string(loadingBackgroundFor(3000)), u"models/load_bg1080.png");
    EXPECT_EQ(std::u16string(loadingBackgroundFor(3001)), u"models/load_bg4k.png");
}

TEST(LoadingScreen, BarShowsTheShareOfTheProgress)
{
    struct {
        int width, height;
        float progress;
        int scissorX, scissorWidth;
    } cases[] = {
        {3840, 2160, 1.0f, 1163, 1528}, {3840, 2160, 0.5f, 1163, 764}, {1920, 1080, 0.5f, 581, 382},
        {1920, 1080, 0.0f, 581, 0},     {1920, 1080, 2.0f, 581, 764},  {1920, 1080, -1.0f, 581, 0},
        {1920, 1080, std::numeric_limits<float>::quiet_NaN(), 581, 0},
    };
    for (const auto& c : cases) {
        loadingScreenLayout layout = layoutLoadingScreen(c.width, c.height, c.progress);
        EXPECT_EQ(layout.m_iScissorX, c.scissorX) << c.width << " " << c.progress;
        EXPECT_EQ(layout.m_iScissorWidth, c.scissorWidth) << c.width << " " << c.progress;
    }
    loadingScreenLayout layout = layoutLoadingScreen(3840, 2160, 0.5f);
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
    ASSERT_TRUE(createGameWindow({"load", 32, 32, windowMode::windowed, false, 0, {}}, window,
                                 [](const std::string&) {}, error))
        << error;
    ASSERT_TRUE(initExtensions());
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(VADREL_GAME_DIR);

    loadingScreen screen;
    screen.load(1920);
    EXPECT_NE(screen.m_iBackground, 0u);
    EXPECT_NE(screen.m_iFrame, 0u);
    EXPECT_NE(screen.m_iBar, 0u);
    EXPECT_EQ(loadLoadingTexture(u"models/no_such_picture.png", true), 0u);
    EXPECT_EQ(loadLoadingTexture(u"fonts/Arsenal-Regular.ttf", true), 0u) << "not a PNG";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    screen.release();
    EXPECT_EQ(screen.m_iBackground, 0u);

    std::filesystem::current_path(previous);
    destroyGameWindow(window);
    SDL_Quit();
}

} // namespace
