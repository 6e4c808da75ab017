/*
 * Runs the world's texture cache against real PNG files and a real GL context, then checks the
 * snow map names and the animation cache, which need no window. The fixture opens a small
 * offscreen window and moves into an empty temporary folder, so that each test decides which model
 * files exist. Tests write images, load them by name and read the result back from GL or from the
 * list of cached textures.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/animation.h"
#include "core/log.h"
#include "platform/game_window.h"
#include "platform/gl_functions.h"
#include "settings/settings.h"
#include "tests/support/gl_driver_pin.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/temp_path.h"
#include "world/terrain/texture_cache.h"

namespace {

namespace fs = std::filesystem;

void writePng(const fs::path& path, int width, int height, int channels)
{
    // Every byte is 0x80, which gives even grey and, with four channels, half transparency. The
    // tests look at sizes and parameters, not at colours.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels, 0x80);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng work it out from the width. ASSERT only leaves this helper;
    // the calling test goes on after a failed write.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << path;
}

// The world's texture cache in a 16 x 16 offscreen window, reading from a
// models folder of its own.
class TextureCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL picks its video driver during SDL_Init, so the variable has to be set before it.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        windowRequest request{"textures", 16, 16, windowMode::windowed, false, 0, {}};
        std::string error;
        ASSERT_TRUE(createGameWindow(
            request, m_window, [](const std::string&) {}, error))
            << error;
        // Looking up GL functions needs a current context, so this comes after the window.
        ASSERT_TRUE(initExtensions());
        pinGLDriver();
        m_previousDir = fs::current_path();
        m_dir = processTempPath("vadrel_textures");
        // Clears what an interrupted run may have left, so that no stray file answers for a
        // missing one.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "models");
        // The cache finds its models folder relative to the working directory.
        fs::current_path(m_dir);
        // Tests change the texture quality, which is global, and TearDown puts the saved settings
        // back.
        m_savedSettings = gSettings;
    }
    void TearDown() override
    {
        gSettings = m_savedSettings;
        // The world goes before the window, while the GL context its textures belong to still
        // exists.
        m_world.reset();
        // Leaves the folder before deleting it, so the process is not left in a directory that is
        // gone.
        fs::current_path(m_previousDir);
        fs::remove_all(m_dir);
        destroyGameWindow(m_window);
        SDL_Quit();
    }

    uiMapView& world() { return m_world->world(); }
    fs::path model(const char* name) const { return m_dir / "models" / name; }
    static int textureLevelParameter(int id, GLenum which)
    {
        // Stays -1 if GL rejects the query. The texture remains bound to the active unit
        // afterwards.
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
        return value;
    }
    static int textureParameter(int id, GLenum which)
    {
        GLint value = -1;
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
        glGetTexParameteriv(GL_TEXTURE_2D, which, &value);
        return value;
    }

    gameWindow m_window;
    fs::path m_previousDir, m_dir;
    settings m_savedSettings;
    // Held by pointer so that TearDown can destroy it at the right moment; it is created before
    // SetUp runs.
    std::unique_ptr<headlessMapView> m_world = std::make_unique<headlessMapView>();
};

TEST_F(TextureCache, ASecondRequestIsAnsweredWithoutTheFile)
{
    writePng(model("wall.png"), 8, 8, 3);
    const int id = world().loadTexture("wall.png", false, false);
    ASSERT_GT(id, 0);
    // With the file gone, the second request can only be met from the cache. The name alone is the
    // key, so the flags of the first load stay in force.
    fs::remove(model("wall.png"));
    EXPECT_EQ(world().loadTexture("wall.png", true, true), id) << "other flags, same entry";
    EXPECT_EQ(world().m_aTextures.size(), 1);
}

// The grass draw binds its green texture and then loads its autumn one: on
// the first frame that load must not take the green one's place.
TEST_F(TextureCache, ALoadLeavesTheActiveUnitWithTheTextureItHeld)
{
    writePng(model("green.png"), 8, 8, 4);
    writePng(model("autumn.png"), 8, 8, 4);
    const int green = world().loadTexture("green.png", false, false);
    // A unit other than 0 shows that the load restores whichever unit is active, not just the
    // default one.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(green));
    const int autumn = world().loadTexture("autumn.png", false, false);
    ASSERT_GT(autumn, 0);
    ASSERT_NE(autumn, green);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, green);
    glActiveTexture(GL_TEXTURE0);
}

TEST_F(TextureCache, MissingOrBrokenFilesGiveTheCheckerboardLoadedOnce)
{
    writePng(model("_checkerboard.png"), 4, 4, 3);
    writePng(model("good.png"), 8, 8, 4);
    {
        // A PNG cut short after its header.
        std::ifstream whole(model("good.png"), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(whole)), {});
        std::ofstream cut(model("cut.png"), std::ios::binary);
        // The PNG signature takes 8 bytes and the header chunk 25, so 40 bytes hold a valid header
        // and a few bytes of the next chunk. The size can be read, but the pixels cannot. Both
        // streams close with this block, which flushes the file before it is loaded.
        cut.write(bytes.data(), 40);
    }
    const int checker = world().loadTexture("missing.png", true, false);
    ASSERT_GT(checker, 0);
    EXPECT_EQ(world().loadTexture("cut.png", true, false), checker);
    EXPECT_EQ(world().loadTexture("missing.png", false, true), checker);
    ASSERT_EQ(world().m_aTextures.size(), 1) << "failed names are not remembered, the checkerboard once";

    // A name that failed is tried again once its file exists.
    writePng(model("missing.png"), 8, 8, 3);
    // A different id shows that the failure was not stored under this name.
    EXPECT_NE(world().loadTexture("missing.png", false, false), checker);
}

TEST_F(TextureCache, WithoutACheckerboardMinusOneAndTheLogLine)
{
    gbVerbose = true;
    testing::internal::CaptureStdout();
    // The folder is empty here, so the fallback fails as well, and neither name may leave an entry
    // behind.
    EXPECT_EQ(world().loadTexture("missing.png", false, false), -1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("ERROR: damn there's not even a checkerboard texture found!\n"), std::string::npos) << log;
    EXPECT_EQ(world().m_aTextures.size(), 0);
}

TEST_F(TextureCache, QualityDividesTheSizeOfModelTexturesOnly)
{
    writePng(model("big.png"), 64, 32, 3);
    writePng(model("icon.png"), 64, 32, 4);
    writePng(model("tiny.png"), 64, 32, 3);
    writePng(model("odd.png"), 5, 3, 3);
    // Each case has a file of its own, because a cached name would keep the size of its first
    // load. Quality 2 turns 64 x 32 into 32 x 16; quality 64 would give 1 x 0, and the 0 is raised
    // to 1. Without the scale flag the quality is ignored.
    const struct {
        const char* name;
        int quality;
        bool scale;
        int width, height;
    } cases[] = {
        {"big.png", 2, true, 32, 16},
        {"icon.png", 2, false, 64, 32},
        {"tiny.png", 64, true, 1, 1}, // never below one texel
        {"odd.png", 0, true, 5, 3},   // a quality below 1 counts as 1
    };
    for (const auto& c : cases) {
        gSettings.iTextureQuality = c.quality;
        const int id = world().loadTexture(c.name, c.scale, false);
        ASSERT_GT(id, 0) << c.name;
        EXPECT_EQ(textureLevelParameter(id, GL_TEXTURE_WIDTH), c.width) << c.name;
        EXPECT_EQ(textureLevelParameter(id, GL_TEXTURE_HEIGHT), c.height) << c.name;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureCache, ClampedTexturesStopAtLevelThreeAndSnowMapsRepeat)
{
    writePng(model("ui_button_280_60.png"), 16, 16, 4);
    writePng(model("roof.png"), 16, 16, 3);
    writePng(model("roof_snowmap.png"), 8, 8, 3);
    // The last argument asks for clamping, which goes together with the limit of three further
    // mipmap levels.
    const int button = world().loadTexture("ui_button_280_60.png", false, true);
    const int roof = world().loadTexture("roof.png", true, false);
    ASSERT_GT(button, 0);
    ASSERT_GT(roof, 0);
    EXPECT_EQ(textureParameter(button, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(button, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(button, GL_TEXTURE_MAX_LEVEL), 3);
    EXPECT_EQ(textureParameter(roof, GL_TEXTURE_WRAP_S), GL_REPEAT);
    // 1000 is GL's own default, so the level limit was left alone for a repeating texture.
    EXPECT_EQ(textureParameter(roof, GL_TEXTURE_MAX_LEVEL), 1000);
    EXPECT_EQ(textureParameter(roof, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    // The snow map is found by its name while the roof loads. It hangs on the roof's entry and
    // gets none of its own, so the count stays at 2.
    ASSERT_EQ(world().m_aTextures.size(), 2);
    EXPECT_EQ(world().m_aTextures[0]->m_iSnowMap, -1);
    const int snow = world().m_aTextures[1]->m_iSnowMap;
    ASSERT_GT(snow, 0);
    EXPECT_NE(snow, roof);
    EXPECT_EQ(textureParameter(snow, GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureLevelParameter(snow, GL_TEXTURE_WIDTH), 8);
}

TEST(TextureNames, SnowMapNameReplacesTheExtension)
{
    EXPECT_EQ(snowMapName("ui_button_280_60.png"), str("ui_button_280_60_snowmap.png"));
    // A name that is nothing but the extension still gets the suffix, while names without one give
    // an empty string.
    EXPECT_EQ(snowMapName(".png"), str("_snowmap.png"));
    EXPECT_TRUE(snowMapName("abc").isEmpty());
    EXPECT_TRUE(snowMapName("").isEmpty());
}

TEST(AnimationSets, CachedByNameWithTheSkeletonOfTheirPrefix)
{
    headlessMapView hw;
    // The underscore belongs to the prefix: cowboy.anim starts with cow but is no cow_ name, so it
    // falls back to the test skeleton, as do names with no known prefix.
    const struct {
        const char* name;
        int skeleton;
    } cases[] = {{"citizen_walk.anim", kSkeletonCitizen}, {"cow_idle.anim", kSkeletonCow},
                 {"chick_peck.anim", kSkeletonChick},     {"horse_run.anim", kSkeletonHorse},
                 {"pig_eat.anim", kSkeletonPig},          {"sheep_graze.anim", kSkeletonSheep},
                 {"cowboy.anim", kSkeletonTest},          {"bellows.anim", kSkeletonTest}};
    for (const auto& c : cases) {
        animation* a = hw.world().getAnimSet(c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->m_iSkeleton, c.skeleton) << c.name;
        EXPECT_TRUE(a->m_aFrames.isEmpty()) << "no such file here: " << c.name;
        // The same pointer comes back, so a missing file is looked for once and its empty set is
        // kept.
        EXPECT_EQ(hw.world().getAnimSet(c.name), a) << "a missing file stays cached";
    }
    EXPECT_EQ(hw.world().m_aAnimSets.size(), 8);
}

} // namespace
