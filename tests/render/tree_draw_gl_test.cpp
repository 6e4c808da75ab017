// The tree pass on an offscreen context: trees grow from a fifth of their
// size, the tree the player is about to plant is drawn at the pointer, and
// the texture arrays follow the texture quality setting.

#include <gtest/gtest.h>

#include <filesystem>

#include "ent/base.h"
#include "platform/gl_functions.h"
#include "render/frame_render.h"
#include "render/terrain/tree_instances.h"
#include "render/terrain/tree_textures.h"
#include "settings/settings.h"
#include "tests/support/captured_log.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "world/gpu_seam.h"

namespace {

constexpr int kTreeViewSide = 40;
constexpr int kApricot = 0; // the first kind of the species table

// x 0..40 and y 0..40 of the world fill the window, one unit a pixel.
mat4 treeSideView()
{
    mat4 m;
    m[0] = 2.0f / kTreeViewSide;
    m[5] = 2.0f / kTreeViewSide;
    m[10] = 0.0001f;
    m[12] = -1.0f;
    m[13] = -1.0f;
    return m;
}

GLuint groundAtZero()
{
    const float red = 50.0f / 350.0f;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, 1, 1, 0, GL_RED, GL_FLOAT, &red);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

// The apricot as a board 6 wide and 10 high facing the view, its bark part
// of the (plain, opaque) array; every other kind has no model.
class TreeDrawGL : public offscreenGLTest {
protected:
    int windowSide() const override { return kTreeViewSide; }

    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        h.buildGround([](float, float) { return 0.0f; });
        addBoard("tree_apricot.tst");
        w().makeLitShadowMaps();
        w().m_iElevationTexture = groundAtZero();
        h.setGameTime(500000.0);
        // No layer files here: each layer is the plain stand-in, whose bark is opaque grey.
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        capturedLogOf([&] { w().createTreesProgram(); });
        std::filesystem::current_path(previous);
        ASSERT_NE(w().m_iTreesProgram, 0u);
    }

    uiMapView& w() { return h.world(); }

    void addBoard(const char* name)
    {
        worldAssets& a = w().m_assets;
        auto* m = new model(a.m_aTreeIndices.size(), a.m_aTreeVertices.size(), 6, str(""), str(name));
        const vec3 corners[4] = {{-3, 0, 0}, {3, 0, 0}, {3, 10, 0}, {-3, 10, 0}};
        for (const vec3& c : corners) {
            modelVertex v;
            v.position = c;
            v.normal = vec3(0, 0, 1);
            v.tc = vec2(0.2f, 0.7f);
            a.m_aTreeVertices.push(v);
            m->m_aVertices.push(v);
        }
        for (int i : {0, 1, 2, 0, 2, 3}) a.m_aTreeIndices.push(i);
        a.m_aModels.push(m);
    }

    void drawTreePass()
    {
        glViewport(0, 0, kTreeViewSide, kTreeViewSide);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        w().drawTrees(treeSideView(), mat4(), RENDER_PASS_MAIN);
        glFinish();
    }

    // How many pixels up from the ground column x is covered by a tree.
    static int heightOfColumn(int x)
    {
        unsigned char rgba[kTreeViewSide * 4] = {};
        int top = 0;
        for (int y = 0; y < kTreeViewSide; ++y) {
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
            if (!(rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 255)) top = y + 1;
        }
        return top;
    }

    headlessMapView h;
};

GLint arrayWidth(GLuint texture)
{
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D_ARRAY, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    return width;
}

// One context for all of it: building the species' arrays is the slow part.
TEST_F(TreeDrawGL, TreesGrowTheGhostTreeStandsAtThePointerAndTheArraysFollowTheTextureQuality)
{
    w().addTreeInstance(vec3(10, 0, 0), kApricot, 0.0f, 1.0f, false, false, true, nullptr, 1);
    w().addTreeInstance(vec3(30, 0, 0), kApricot, 200000.0f, 1.0f, false, false, true, nullptr, 1);
    ASSERT_EQ(w().m_aTrees.size(), 2);
    drawTreePass();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const int young = heightOfColumn(10), grown = heightOfColumn(30);
    EXPECT_GE(young, 1) << "the young tree is drawn";
    EXPECT_LE(young, 3) << "a new tree stands at a fifth of its height";
    EXPECT_GE(grown, 9);
    EXPECT_LE(grown, 11);
    EXPECT_EQ(heightOfColumn(20), 0) << "nothing stands at the pointer yet";

    ent::base ghost;
    ghost.m_sTypeName = str("building_tree");
    ghost.m_vPos = vec3(20, 0, 0);
    w().m_pHover = &ghost;
    w().m_sHoverType = str("building_tree-tree_apricot");
    drawTreePass();
    w().m_pHover = nullptr;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GE(heightOfColumn(20), 9) << "the ghost is the grown tree";
    EXPECT_EQ(heightOfColumn(10), young) << "the trees stand as they did";

    // A lower texture quality keeps the arrays smaller, and the trees drawn.
    treeSpecies& apricot = w().m_aTreeSpecies[kApricot];
    EXPECT_EQ(arrayWidth(apricot.m_iTextureArray), trees::FULL_ARRAY_SIDE);
    EXPECT_EQ(arrayWidth(apricot.m_iLodTextureArray), trees::LOD_ARRAY_SIDE);
    const int quality = gSettings.iTextureQuality;
    gSettings.iTextureQuality = 4;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    capturedLogOf([&] { buildTreeTextureArrays(w().m_aTreeSpecies); });
    std::filesystem::current_path(previous);
    gSettings.iTextureQuality = quality;
    EXPECT_EQ(arrayWidth(apricot.m_iTextureArray), trees::FULL_ARRAY_SIDE / 4);
    EXPECT_EQ(arrayWidth(apricot.m_iLodTextureArray), trees::LOD_ARRAY_SIDE / 4);
    drawTreePass();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GE(heightOfColumn(30), 9) << "drawn from the smaller arrays";
}

// Each block is averaged, rounded; the side follows the options' divisors.
TEST(TreeTextures, ShrinkingAveragesEachBlockAndTheSideFollowsTheQuality)
{
    // A 4 x 4 square of two-by-two blocks, each texel's channels 0, 1, 2, 3
    // plus its block's number times 10.
    std::vector<uint8_t> square(4 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c)
                square[static_cast<size_t>((y * 4 + x) * 4 + c)] =
                    static_cast<uint8_t>((y / 2 * 2 + x / 2) * 10 + c + (x + y) % 2);
    std::vector<uint8_t> small;
    shrinkTexels(square, 4, 2, small);
    ASSERT_EQ(small.size(), 2u * 2u * 4u);
    for (int block = 0; block < 4; ++block)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(small[static_cast<size_t>(block * 4 + c)], block * 10 + c + 1) << block << " " << c;
    shrinkTexels(square, 4, 4, small);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[0], 16) << "(0+10+20+30)/4 + 1 rounded";

    const struct {
        int quality, side;
    } sides[] = {{1, 1024}, {2, 512}, {4, 256}, {8, 128}, {0, 1024}, {-3, 1024}, {3, 512}, {64, 128}};
    for (const auto& c : sides) EXPECT_EQ(treeArraySide(1024, c.quality), c.side) << c.quality;
}

} // namespace
