#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gl_functions.h"
#include "tests/support/headless_world.h"
#include "tests/support/offscreen_gl_context.h"

namespace {

// An offscreen GL context in the generated game folder, as the game has them
// when the last texture is up.
class worldInitGL : public offscreenGLTest {
protected:
    void SetUp() override {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
    }
    void TearDown() override {
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        offscreenGLTest::TearDown();
    }
    std::filesystem::path m_previous;
};

} // namespace

// With a context init runs its GL steps too: the fifteen terrain layers
// become one array texture with its mip chain, next to the skeletons and the
// running navigation threads.
TEST_F(worldInitGL, InitBuildsTheTerrainLayersWithAContext) {
    headlessWorld h;
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 2; };
    w.init();
    ASSERT_NE(w.m_iTerrainTextureArray, 0u);
    glBindTexture(GL_TEXTURE_2D_ARRAY, w.m_iTerrainTextureArray);
    GLint width = 0, layers = 0, smallest = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_DEPTH, &layers);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 10, GL_TEXTURE_WIDTH, &smallest);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(layers, 15);
    EXPECT_EQ(smallest, 1) << "mipmaps down to one texel";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(w.m_assets.m_aSkeletonBones.size(), 8);
    EXPECT_TRUE(gbThreadsRunning.load());
}
