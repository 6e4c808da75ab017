/*
 * Checks shader building, name lookup, debug line drawing, the placing of labels for world points
 * and the loading of GL entry points. The fixture gives its tests a real offscreen context, and
 * they judge results by text captured from stdout, by returned ids and locations, and by pixels
 * read back. The tests outside the fixture open no window: one is plain arithmetic, and the other
 * relies on no context being current.
 */
#include "app/debug_draw.h"
#include "app/gl_program.h"
#include "app/morvena.h"
#include "core/log.h"
#include "platform/game_window.h"
#include "platform/gl_functions.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace {

const char* const kVertex = R"(#version 430 core
in vec3 position;
uniform vec3 offset;
void main() { gl_Position = vec4(position + offset, 1.0); }
)";
// The uniform named unused is declared but never read, so it is not active after linking and its
// lookup gives -1.
const char* const kFragment = R"(#version 430 core
uniform vec4 colour;
uniform float unused;
out vec4 fragColor;
void main() { fragColor = colour; }
)";

// A 64 x 64 offscreen window with the game's context, entry points and debug
// line state, as the UI system object sets them up.
class GlProgram : public ::testing::Test {
protected:
    // The order matters: SDL reads the driver name during SDL_Init, and the entry points can be
    // fetched only once the window has made its context.
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        windowRequest request{"gl", 64, 64, windowMode::windowed, false, 0, {}};
        std::string error;
        ASSERT_TRUE(createGameWindow(
            request, m_window, [](const std::string&) {}, error))
            << error;
        ASSERT_TRUE(initExtensions());
        gpMorvena = &m_ui;
        gbVerbose = true;
        glViewport(0, 0, 64, 64);
    }
    void TearDown() override
    {
        // GL objects have to go while their context still exists, so this comes before
        // destroyGameWindow. It also runs after tests that never created the line state.
        deleteDebugLineState(m_ui.m_debugLines);
        gpMorvena = nullptr;
        destroyGameWindow(m_window);
        SDL_Quit();
    }

    // Returns what the action prints to stdout. Google Test allows one stdout capture at a time,
    // so calls must not be nested.
    std::string logOf(const std::function<void()>& action)
    {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }

    gameWindow m_window;
    morvena m_ui;
};

TEST_F(GlProgram, BrokenShaderLogsItsCompileLogAndAFailedLink)
{
    unsigned program = 0;
    std::string log =
        logOf([&] { createShaderProgram(program, "#version 430 core\nvoid main() { oops }\n", kFragment); });
    EXPECT_NE(program, 0u) << "the program id is kept";
    // Only the vertex source is broken. The position of the fail line proves the order: anything
    // above 0 means that other text, the compile log, was printed before it.
    size_t link = log.find("glLinkProgram - fail\n");
    ASSERT_NE(link, std::string::npos) << log;
    EXPECT_GT(link, 0u) << "the compile log comes first: " << log;
    EXPECT_EQ(log.find("success"), std::string::npos);
    glDeleteProgram(program);
}

TEST_F(GlProgram, GoodProgramLinksAndMissingNamesLogAndGiveMinusOne)
{
    unsigned program = 0;
    std::string log = logOf([&] { createShaderProgram(program, kVertex, kFragment); });
    EXPECT_EQ(log, "glLinkProgram - success\n");

    int found = 0, unused = 0, missingAttribute = 0;
    log = logOf([&] {
        found = getUniformLocation(program, "colour");
        unused = getUniformLocation(program, "unused");
        missingAttribute = getAttribLocation(program, "normal");
    });
    // The linker picks the number, so any location from 0 up counts as found.
    EXPECT_GE(found, 0);
    EXPECT_EQ(unused, -1);
    EXPECT_EQ(missingAttribute, -1);
    EXPECT_EQ(log, "uniform not found: unused\nattrib not found: normal\n");
    EXPECT_GE(getAttribLocation(program, "position"), 0);
    glDeleteProgram(program);
}

TEST_F(GlProgram, DebugLineAndBoxReadBack)
{
    std::string log = logOf([&] { createDebugLineState(m_ui.m_debugLines); });
    EXPECT_EQ(log, "glLinkProgram - success\n");
    // The depth buffer is not cleared here, so the depth test must be off or its old contents
    // could reject the lines.
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Identity projection: a horizontal line through the middle in red.
    drawDebugLine(vec3(-1, 0.02f, 0), vec3(1, 0.02f, 0), mat4(), vec4(1, 0, 0, 1), false);
    // A box whose left edge runs through pixel column 16, in green.
    drawDebugBox(vec3(-0.48f, -0.48f, 0), vec3(0.48f, 0.48f, 0), mat4(), vec4(0, 1, 0, 1));
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // GL counts rows from the bottom, so y 32 is the first row above the middle.
    auto pixel = [](int x, int y) {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    // With an identity projection, y 0.02 lands at (0.02 + 1) * 32 = 32.64, in row 32. The left
    // edge of the box lands at (1 - 0.48) * 32 = 16.64, in column 16, and row 40 crosses it
    // halfway up.
    EXPECT_EQ(pixel(5, 32), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(16, 40), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(pixel(5, 40), (std::array<int, 3>{0, 0, 0}));
}

TEST(WorldText, PointsBehindTheCameraGetNoLabel)
{
    // A perspective projection looking down -z: 90 degrees, near 1, far 100.
    mat4 projection;
    projection[10] = -101.0f / 99.0f;
    // This puts -z into w. For (5, 5, -10) w is 10, so x and y become 0.5, which is 600 across
    // and, counted from the top, 150 down in an 800 x 600 window. Behind the camera w is negative,
    // and at the camera it is 0.
    projection[11] = -1.0f;
    projection[14] = -200.0f / 99.0f;
    projection[15] = 0.0f;
    struct {
        vec3 point;
        bool shown;
        float x, y;
    } cases[] = {
        {vec3(0, 0, -10), true, 400, 300},   {vec3(5, 5, -10), true, 600, 150},
        {vec3(0, 0, -1.5f), true, 400, 300}, // close: its depth after the divide is below 0
        {vec3(0, 0, 10), false, 0, 0},       // behind: its depth after the divide is above 0
        {vec3(5, 5, 10), false, 0, 0},       {vec3(0, 0, 0), false, 0, 0},
    };
    for (const auto& c : cases) {
        vec2 at;
        EXPECT_EQ(worldTextPosition(c.point, projection, 800, 600, at), c.shown) << c.point.z;
        // The position is checked only for points that get a label.
        if (c.shown) {
            EXPECT_NEAR(at.x, c.x, 0.01f);
            EXPECT_NEAR(at.y, c.y, 0.01f);
        }
    }
}

TEST(GlEntryPoints, WithoutAContextEveryMissingOneIsNamed)
{
    std::vector<std::string> missing;
    EXPECT_FALSE(initExtensions(&missing));
    // An assertion rather than an expectation, because front() on an empty vector is undefined.
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(missing.front(), "glGetStringi");
}

} // namespace
