#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gl_functions.h"
#include "render/gl_gpu_seam.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "tests/support/test_paths.h"

namespace {

// An offscreen GL context in the generated game folder, as the game has them
// when the last texture is up.
class worldInitGL : public offscreenGLTest {
protected:
    void SetUp() override
    {
        offscreenGLTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(initExtensions());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
    }
    void TearDown() override
    {
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        offscreenGLTest::TearDown();
    }
    std::filesystem::path m_previous;
};

} // namespace

// The array's filtering follows what it is asked: anisotropy at the driver's
// most only where asked, and the nearest level alone for the cheap case.
TEST_F(worldInitGL, LayeredTexturesAreFilteredAsAsked)
{
    GLfloat most = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
    const struct {
        layerFiltering filtering;
        GLint minFilter;
        GLfloat anisotropy;
    } cases[] = {{layerFiltering::trilinear, GL_LINEAR_MIPMAP_LINEAR, 1.0f},
                 {layerFiltering::anisotropic, GL_LINEAR_MIPMAP_LINEAR, most},
                 {layerFiltering::nearestLevel, GL_LINEAR_MIPMAP_NEAREST, 1.0f}};
    glGpuSeam gpu;
    for (const auto& c : cases) {
        const GLuint array =
            gpu.layeredTexture(4, 2, c.filtering, [](int) { return std::vector<uint8_t>(4 * 4 * 4, 200); });
        ASSERT_NE(array, 0u);
        glBindTexture(GL_TEXTURE_2D_ARRAY, array);
        GLint minFilter = 0, magFilter = 0;
        GLfloat anisotropy = 0.0f;
        glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, &magFilter);
        glGetTexParameterfv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        glDeleteTextures(1, &array);
        EXPECT_EQ(minFilter, c.minFilter) << static_cast<int>(c.filtering);
        EXPECT_EQ(magFilter, GL_LINEAR) << static_cast<int>(c.filtering);
        EXPECT_FLOAT_EQ(anisotropy, c.anisotropy) << static_cast<int>(c.filtering);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The world made under a context has every resource's icon on the GPU; names
// that are no image ("NONE", "beer", ...) show the checkerboard.
TEST_F(worldInitGL, TheWorldLoadsEveryResourceIcon)
{
    headlessMapView h;
    uiMapView& w = h.world();
    ASSERT_EQ(w.m_aResourceIcons.size(), ent::resource::COUNT);
    const int checkerboard = w.loadTexture(str("_checkerboard.png"), false, false);
    ASSERT_GT(checkerboard, 0);
    for (int i = 0; i < ent::resource::COUNT; ++i) {
        EXPECT_EQ(w.m_aResourceIcons[i].m_iResource, i);
        EXPECT_GT(w.m_aResourceIcons[i].m_iTexture, 0) << "resource " << i;
        EXPECT_TRUE(glIsTexture(static_cast<GLuint>(w.m_aResourceIcons[i].m_iTexture))) << "resource " << i;
    }
    EXPECT_EQ(w.m_aResourceIcons[ent::resource::NONE].m_iTexture, checkerboard);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

namespace {

struct panelCase {
    const char* name;
    uiBox* uiMapView::*member;
    vec2 position;
    vec2 size;
    bool onRoot;
    bool visible;
};

} // namespace

// One init serves both checks below: it is most of the suite's time.
// With a context init runs its GL steps too: the fifteen terrain layers
// become one array texture with its mip chain, next to the skeletons and the
// running navigation threads. On a 1280 x 720 screen at UI scale 1.5 every
// frame sits where the panel art expects it, under the right parent, shown
// or hidden as the game starts. Half-pixel anchors (251.5 x 1.5 = 377.25)
// show the rounding.
TEST_F(worldInitGL, InitBuildsTheTerrainLayersAndPlacesEveryPanelFrame)
{
    uiBox root;
    {
        headlessMapView h;
        uiMapView& w = h.world();
        h.input().m_vScreen = vec2(1280.0f, 720.0f);
        h.input().m_flScale = 1.5f;
        w.m_pRootBox = &root;
        w.m_fnProcessorCount = [] { return 2; };
        w.init();

        {
            SCOPED_TRACE("terrain layers");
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
            EXPECT_GE(w.m_iMaxTextureUnits, 16) << "GL 4.3 guarantees 16 fragment texture units";
            GLfloat pointSize = 0.0f;
            glGetFloatv(GL_POINT_SIZE, &pointSize);
            EXPECT_FLOAT_EQ(pointSize, 5.0f);
        }

        const panelCase cases[] = {
            {"main menu", &uiMapView::m_pMainMenu, {263, -176}, {755, 1073}, false, true},
            {"minimap", &uiMapView::m_pMiniMap, {0, 339}, {441, 381}, false, false},
            {"level editor bar", &uiMapView::m_pLevelEditorBar, {415, 90}, {450, 63}, false, false},
            {"message log", &uiMapView::m_pMessageLog, {263, -176}, {755, 1073}, false, false},
            {"state bar", &uiMapView::m_pStateBar, {297, 0}, {686, 63}, false, false},
            {"world map", &uiMapView::m_pWorldMap, {-508, -305}, {2297, 1329}, false, false},
            {"build queue", &uiMapView::m_pBuildQueue, {1115, 15}, {126, 126}, false, true},
            {"message queue", &uiMapView::m_pMessageQueue, {340, 75}, {600, 0}, false, true},
            {"building panel", &uiMapView::m_pBuildingProperties, {1280, -165}, {627, 1172}, false, false},
            {"agent panel", &uiMapView::m_pAgentProperties, {1280, -140}, {630, 999}, false, false},
            {"build bar", &uiMapView::m_pBuildBar, {77.5f, 589}, {1127, 131}, false, false},
            {"camp button", &uiMapView::m_pCampButton, {580, 594}, {120, 120}, false, false},
            {"copy button", &uiMapView::m_pCopyButton, {1212.5f, 594}, {54, 54}, false, false},
            {"population popup", &uiMapView::m_pPopulationPopup, {490, 75}, {585, 360}, false, false},
            {"economy popup", &uiMapView::m_pEconomyPopup, {790, 75}, {345, 450}, false, false},
            {"tree popup", &uiMapView::m_pTreePopup, {0, 0}, {225, 120}, false, false},
            {"milestone dialog", &uiMapView::m_pMilestoneDialog, {340, 160}, {600, 400}, true, false},
            {"help dialog", &uiMapView::m_pHelpDialog, {104, -17}, {1073, 755}, true, false},
        };
        for (const panelCase& c : cases) {
            SCOPED_TRACE(c.name);
            const uiBox* box = w.*c.member;
            ASSERT_NE(box, nullptr);
            EXPECT_FLOAT_EQ(box->m_vPosition.x, c.position.x);
            EXPECT_FLOAT_EQ(box->m_vPosition.y, c.position.y);
            EXPECT_FLOAT_EQ(box->m_vSize.x, c.size.x);
            EXPECT_FLOAT_EQ(box->m_vSize.y, c.size.y);
            EXPECT_EQ(box->m_pParent, c.onRoot ? &root : static_cast<uiBox*>(&w));
            EXPECT_EQ(box->m_bVisible, c.visible);
        }
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(page);
            const uiBox* panel = w.aControlPanels[page];
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->m_pParent, &w);
            EXPECT_FLOAT_EQ(panel->m_vPosition.x, 640 - 811);
            EXPECT_FLOAT_EQ(panel->m_vPosition.y, 360 - 532);
            EXPECT_FLOAT_EQ(panel->m_vSize.x, 1622);
            EXPECT_FLOAT_EQ(panel->m_vSize.y, 1064);
            EXPECT_FALSE(panel->m_bVisible);
        }
        // The menu keeps the state bar out; the queue fits no scroll bars.
        EXPECT_TRUE(w.m_pMainMenu->m_bCoverTopBar);
        EXPECT_TRUE(w.m_pMessageQueue->m_bNoAutoScrollBars);
        // World panels in the order the game stacks them, the pages after the copy button.
        const uiBox* const order[] = {
            w.m_pMainMenu,           w.m_pMiniMap,         w.m_pLevelEditorBar, w.m_pMessageLog,
            w.m_pStateBar,           w.m_pWorldMap,        w.m_pBuildQueue,     w.m_pMessageQueue,
            w.m_pBuildingProperties, w.m_pAgentProperties, w.m_pBuildBar,       w.m_pCampButton,
            w.m_pCopyButton,         w.aControlPanels[0],  w.aControlPanels[1], w.aControlPanels[2],
            w.m_pPopulationPopup,    w.m_pEconomyPopup,    w.m_pTreePopup};
        int at = 0;
        for (int i = 0; i < w.m_aChildren.size() && at < static_cast<int>(std::size(order)); ++i)
            if (w.m_aChildren[i] == order[at]) ++at;
        EXPECT_EQ(at, static_cast<int>(std::size(order))) << "panel " << at << " out of order";
    }
    // The world's panels went with it; the root keeps its two dialogs.
    EXPECT_EQ(root.m_aChildren.size(), 2);
}
