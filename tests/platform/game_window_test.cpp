/*
 * Creates real windows and OpenGL contexts on SDL's offscreen driver, so no display is needed, and
 * checks the choice of window mode separately without SDL. The fixture starts SDL, the test fills
 * m_window through createGameWindow, and teardown destroys the window before SDL goes down.
 */
#include "platform/game_window.h"
#include "platform/gl_functions.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

namespace {

class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL picks its video driver during SDL_Init, so the variable has to be set first.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override
    {
        // Also runs when a test stopped before its window was made, with m_window still in its
        // default state. The window and context belong to SDL's video system, so they must go
        // before SDL_Quit.
        destroyGameWindow(m_window);
        SDL_Quit();
    }

    gameWindow m_window;
    std::vector<std::string> m_log;
};

TEST_F(OffscreenWindow, MultisampledCoreContextLoadsEveryEntryPoint)
{
    windowRequest request{"Vadrel", 320, 200, windowMode::windowed, true, 0, {}};
    std::string error;
    ASSERT_TRUE(createGameWindow(
        request, m_window, [this](const std::string& line) { m_log.push_back(line); }, error))
        << error;
    ASSERT_NE(m_window.pContext, nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), m_window.pContext);
    EXPECT_GT(m_window.iMaxSamples, 0);
    // The sample count depends on the driver, so only its upper limit is fixed.
    EXPECT_LE(m_window.iSamples, 8);

    std::vector<std::string> missing;
    EXPECT_TRUE(initExtensions(&missing));
    // The message is evaluated only when the check fails, and then the list has a front element.
    EXPECT_TRUE(missing.empty()) << missing.front();
    // The pointers are live: a program can be made and a string read by index.
    GLuint program = glCreateProgram();
    EXPECT_NE(program, 0u);
    glDeleteProgram(program);
    // A core context has no single extension string, so extensions must be read one by one through
    // this entry point.
    EXPECT_NE(glGetStringi(GL_EXTENSIONS, 0), nullptr);

    int w = 0, h = 0;
    SDL_GetWindowSize(m_window.pWindow, &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // Even windowed mode uses a window without a border.
    EXPECT_TRUE(SDL_GetWindowFlags(m_window.pWindow) & SDL_WINDOW_BORDERLESS);
    EXPECT_EQ(m_log.front(), "windows_createWindow");
}

TEST_F(OffscreenWindow, ConfinementFollowsTheRequest)
{
    windowRequest request{"Vadrel", 64, 64, windowMode::windowed, false, 0, {}};
    std::string error;
    ASSERT_TRUE(createGameWindow(
        request, m_window, [](const std::string&) {}, error))
        << error;
    confinePointer(m_window.pWindow, true);
    EXPECT_TRUE(SDL_GetWindowFlags(m_window.pWindow) & SDL_WINDOW_MOUSE_GRABBED);
    confinePointer(m_window.pWindow, false);
    EXPECT_FALSE(SDL_GetWindowFlags(m_window.pWindow) & SDL_WINDOW_MOUSE_GRABBED);
}

TEST(WindowMode, SettingsChooseTheMode)
{
    // The second setting matters only when the first asks for fullscreen; otherwise both values
    // give a plain window.
    EXPECT_EQ(chooseWindowMode(true, true), windowMode::borderlessFullscreen);
    EXPECT_EQ(chooseWindowMode(true, false), windowMode::exclusiveFullscreen);
    EXPECT_EQ(chooseWindowMode(false, true), windowMode::windowed);
    EXPECT_EQ(chooseWindowMode(false, false), windowMode::windowed);
}

} // namespace
