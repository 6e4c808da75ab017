#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "buildings/catalogue.h"
#include "core/utf.h"
#include "menus/ui_help_dialog.h"
#include "menus/ui_main_menu.h"
#include "platform/gl_functions.h"
#include "settings/settings.h"
#include "tests/support/checkerboard_texels.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_gl_context.h"
#include "text/bug_report.h"
#include "text/translation_table.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The menu drawn into a frame buffer the size of a 1920 x 1080 screen at its
// UI scale, with the generated content and fonts.
class MainMenuGL : public offscreenGLTest {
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
        gSettings = settings();
        gSavedSettings = settings();
        if (!m_previous.empty()) std::filesystem::current_path(m_previous);
        offscreenGLTest::TearDown();
    }

    struct picture {
        int width = 0, height = 0;
        // The menu's level previews read when it was made and once drawn.
        int previewsMade = 0, previewsDrawn = 0;
        std::vector<unsigned char> rgba; // top row first
        content::Colour at(int x, int y) const
        {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
            return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
        }
    };

    // Clicks the menu's buttons named by a "/"-separated path, each among the
    // buttons the previous click left visible.
    static void clickPath(uiMainMenu& menu, const std::string& path)
    {
        size_t start = 0;
        while (start <= path.size()) {
            const size_t end = std::min(path.find('/', start), path.size());
            const wstr name = utf8ToWide(str(path.substr(start, end - start).c_str()));
            for (uiBox* button : menu.m_aChildren)
                if (button->m_bVisible && button->m_sText == name) {
                    button->onLeftUp();
                    break;
                }
            start = end + 1;
        }
    }

    // Builds the interface and a menu for the scale and language, opens a
    // page, and draws the menu over a striped stand-in for the world.
    picture draw(float scale, int language, const char* pageButton, bool levelRuns, const char* file)
    {
        gSettings = settings();
        gSettings.flUIScale = scale;
        gSettings.iLanguage = language;
        const int width = static_cast<int>(1920 * scale);
        const int height = static_cast<int>(1080 * scale);

        GLuint framebuffer = 0, colour = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        picture shot;
        {
            morvena ui;
            gpMorvena = &ui;
            ui.m_iScreenWidth = ui.m_iRenderWidth = width;
            ui.m_iScreenHeight = ui.m_iRenderHeight = height;
            ui.m_flUIScale = scale;
            ui.createInterface();
            ui.loadLanguage(str("Ukrainian"), gaTranslationTable);
            if (language == 1) ui.selectLanguage(str("Ukrainian"));
            headlessMapView h;
            h.world().m_bLevelStarted = levelRuns;
            const vec2 frame(std::round(503 * scale), std::round(715 * scale));
            auto* menu = new uiMainMenu(
                vec2(width * 0.5f - std::round(251.5f * scale), height * 0.5f - std::round(357.5f * scale)), frame);
            h.world().addChild(menu);
            menu->m_bCoverTopBar = true;
            menu->setVisible(true);
            const auto previews = [menu] {
                return static_cast<int>(std::count_if(std::begin(menu->m_aMapPreviews), std::end(menu->m_aMapPreviews),
                                                      [](int t) { return t != -1; }));
            };
            shot.previewsMade = previews();
            uiHelpDialog* help = nullptr;
            if (pageButton && std::string(pageButton).rfind("help:", 0) == 0) {
                // The help dialog on a building's page, over the world as the game opens it.
                menu->setVisible(false);
                const vec2 helpFrame(std::round(715 * scale), std::round(503 * scale));
                help = new uiHelpDialog(
                    vec2(width * 0.5f - std::round(357.5f * scale), height * 0.5f - std::round(251.5f * scale)),
                    helpFrame);
                h.world().addChild(help);
                if (gaCatalogue.isEmpty()) buildEntityCatalogue();
                help->showBuildingHelp(str(pageButton + 5));
                help->setVisible(true);
            } else if (pageButton) {
                clickPath(*menu, pageButton);
            }

            glViewport(0, 0, width, height);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glClearColor(0.2f, 0.6f, 0.3f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            // Sky-blue stripes stand in for the world behind the menu.
            ui.bindSkinTexture(morvena::kSkinWhite);
            for (int x = 0; x < width; x += static_cast<int>(160 * scale))
                ui.drawRect(vec2(static_cast<float>(x), 0), vec2(80 * scale, static_cast<float>(height)),
                            vec3(0.5f, 0.7f, 1.0f), 1.0f);
            if (help)
                help->draw();
            else
                menu->draw();
            glFinish();
            shot.previewsDrawn = previews();

            shot.width = width;
            shot.height = height;
            std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
            shot.rgba.resize(bottomUp.size());
            const size_t row = static_cast<size_t>(width) * 4;
            for (int y = 0; y < height; ++y)
                std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(height - 1 - y) * row),
                            row, shot.rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row));
            ui.m_pModalDialog = nullptr;
            ui.m_pFocused = ui.m_pHovered = nullptr;
            ui.m_aModalStack.clear();
        }
        gpMorvena = nullptr;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteTextures(1, &colour);
        glDeleteFramebuffers(1, &framebuffer);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        save(shot, file);
        return shot;
    }

    static void save(const picture& shot, const char* file)
    {
        content::Image image(shot.width, shot.height, 3);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) image.set(x, y, shot.at(x, y));
        const std::filesystem::path folder = std::filesystem::path(testGameDir()).parent_path() / "screenshots";
        EXPECT_TRUE(content::writePng(folder, file, image));
        std::cout << "menu picture saved as " << (folder / file).string() << "\n";
    }

    std::filesystem::path m_previous;
};

bool near(const content::Colour& a, int r, int g, int b, int tolerance = 6)
{
    return std::abs(a.r - r) <= tolerance && std::abs(a.g - g) <= tolerance && std::abs(a.b - b) <= tolerance;
}

// The pages at UI scale 1 and 2, in English and Ukrainian, and the title page
// over a running level, kept as pictures under the build tree.
TEST_F(MainMenuGL, DrawsItsPagesAtBothScalesInBothLanguages)
{
    const struct {
        float scale;
        int language;
        const char* page;
        bool level;
        const char* file;
    } shots[] = {
        {1.0f, 0, nullptr, false, "menu_title_en_1.png"},
        {1.0f, 1, nullptr, false, "menu_title_uk_1.png"},
        {1.0f, 0, "New game", false, "menu_new_game_en_1.png"},
        {2.0f, 0, nullptr, false, "menu_title_en_2.png"},
        {2.0f, 1, "Налаштування", false, "menu_options_uk_2.png"},
        {1.0f, 0, nullptr, true, "menu_title_over_level_en_1.png"},
        {1.0f, 0, "Options", false, "menu_options_en_1.png"},
        {1.0f, 0, "Options/Key bindings", false, "menu_key_bindings_en_1.png"},
        {1.0f, 0, "Load", false, "menu_load_en_1.png"},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.file);
        const picture shot = draw(s.scale, s.language, s.page, s.level, s.file);
        // Outside the panel the world shows, dimmed to half while a level runs.
        const content::Colour outside = shot.at(static_cast<int>(40 * s.scale), static_cast<int>(20 * s.scale));
        if (s.level)
            EXPECT_TRUE(near(outside, 64, 89, 128)) << int(outside.r) << " " << int(outside.g) << " " << int(outside.b);
        else
            EXPECT_TRUE(near(outside, 128, 179, 255, 2));
        // Every picture of the page is there: no texel of the checkerboard.
        EXPECT_EQ(countCheckerboardTexels(shot.width, shot.height, [&](int x, int y) { return shot.at(x, y); }), 0);
        // The panel shows its parchment, not the checkerboard.
        const content::Colour panel = shot.at(shot.width / 2 + static_cast<int>(220 * s.scale), shot.height / 2);
        EXPECT_GT(panel.r, 180);
        EXPECT_GT(panel.r, panel.b + 30);
        // The credits box lies dark to the right of the panel's lower corner.
        const content::Colour credits = shot.at(shot.width / 2 + static_cast<int>(740 * s.scale),
                                                shot.height / 2 + static_cast<int>(352 * s.scale));
        EXPECT_LT(credits.r + credits.g + credits.b, 300);
        // The level previews wait for the new-game page's rows to be drawn.
        EXPECT_EQ(shot.previewsMade, 0);
        const std::string file = s.file;
        if (file.starts_with("menu_new_game")) {
            EXPECT_GT(shot.previewsDrawn, 0);
        } else if (file.starts_with("menu_title")) {
            EXPECT_EQ(shot.previewsDrawn, 0);
        }
    }
}

// The help dialog on a building's page, in both languages, kept as pictures:
// its parchment fills the frame and the page's text is drawn dark on it.
TEST_F(MainMenuGL, DrawsTheHelpDialogOnABuildingsPage)
{
    for (const auto& [language, file] : {std::pair{0, "help_well_en_1.png"}, std::pair{1, "help_well_uk_1.png"}}) {
        SCOPED_TRACE(file);
        const picture shot = draw(1.0f, language, "help:building_well", false, file);
        const content::Colour parchment = shot.at(shot.width / 2 + 300, shot.height / 2 + 200);
        EXPECT_GT(parchment.r, 180);
        EXPECT_GT(parchment.r, parchment.b + 30);
        // Title and text lie above the frame's middle, right of the link's column.
        int dark = 0;
        for (int y = shot.height / 2 - 220; y < shot.height / 2 - 40; ++y)
            for (int x = shot.width / 2 - 200; x < shot.width / 2 + 300; ++x) {
                const content::Colour c = shot.at(x, y);
                dark += c.r + c.g + c.b < 200;
            }
        EXPECT_GT(dark, 1000) << "the page's title and text";
    }
}

// The credits tell where to report bugs and which libraries make the sound,
// in both languages.
TEST(MainMenuCredits, NameTheIssueTrackerTheLogAndTheSoundLibraries)
{
    const std::string paragraph = kBugReportMenuLine;
    EXPECT_NE(paragraph.find("issue tracker"), std::string::npos);
    EXPECT_NE(paragraph.find("log.txt"), std::string::npos);
    EXPECT_EQ(paragraph.find('@'), std::string::npos) << "no e-mail address";
    EXPECT_NE(std::string(kSoundCredit).find("OpenAL Soft"), std::string::npos);
    EXPECT_NE(std::string(kSoundCredit).find("libvorbis"), std::string::npos);
    language uk(str("Ukrainian"));
    uk.addRecords(gaTranslationTable);
    for (const char* key : {kBugReportMenuLine, kSoundCredit}) {
        wstr out;
        uk.translate(out, str(key), str(""));
        EXPECT_FALSE(out == wstr(key)) << key;
    }
}

} // namespace
