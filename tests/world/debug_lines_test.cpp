#include <gtest/gtest.h>

#include <array>

#include "app/debug_draw.h"
#include "app/morvena.h"
#include "core/tables.h"
#include "platform/gl_functions.h"
#include "render/debug_lines.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

class debugLines : public offscreenGLTest {
protected:
    int windowSide() const override { return 64; }
};

} // namespace

// The segments failed searches left are drawn in white through the world's
// view-projection, once each; without the line's GL objects nothing is drawn.
TEST_F(debugLines, FailedSearchesDrawTheirSegments)
{
    ASSERT_TRUE(initExtensions());
    headlessMapView h;
    morvena ui;
    gpMorvena = &ui;
    giDebugLineCount = 0;
    addDebugLine(vec3(-1, 0.02f, 0), vec3(1, 0.02f, 0));   // across the middle row
    addDebugLine(vec3(-0.48f, -1, 0), vec3(-0.48f, 1, 0)); // down pixel column 16
    glViewport(0, 0, 64, 64);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawDebugLines(h.world().m_matViewProj); // no line program yet: nothing, and no GL error
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    createDebugLineState(ui.m_debugLines);
    drawDebugLines(h.world().m_matViewProj);
    glFinish();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto pixel = [](int x, int y) {
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return std::array<int, 3>{rgba[0], rgba[1], rgba[2]};
    };
    EXPECT_EQ(pixel(5, 32), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(16, 50), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(pixel(5, 50), (std::array<int, 3>{0, 0, 0}));
    deleteDebugLineState(ui.m_debugLines);
    gpMorvena = nullptr;
    giDebugLineCount = 0;
}
