// One frame of the HUD on an offscreen GL context, saved as a PNG for a
// person to look at: the state bar, the build bar with an open category and
// a hovered building's information panel, queue items in several states and
// message rows of the three kinds.
#include "tests/hud/hud_world.h"

#include "platform/gl_functions.h"
#include "tests/support/gl_driver_pin.h"
#include "tools/content_kit/image.h"
#include "tools/content_kit/png_writer.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

class HudScreenshot : public ::testing::Test {
protected:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::filesystem::path m_previousFolder;
    std::unique_ptr<morvena> m_ui;
    std::unique_ptr<headlessWorld> m_h;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_window = SDL_CreateWindow("hud", 0, 0, kShotWidth, kShotHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_context = SDL_GL_CreateContext(m_window);
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_TRUE(initExtensions());
        pinGLDriver();
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
        m_ui = std::make_unique<morvena>();
        gpMorvena = m_ui.get();
        m_ui->m_iScreenWidth = kShotWidth;
        m_ui->m_iScreenHeight = kShotHeight;
        m_ui->m_flUIScale = 1.0f;
        m_ui->createInterface();
        m_h = std::make_unique<headlessWorld>();
        glViewport(0, 0, kShotWidth, kShotHeight);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        m_ui->m_pHovered = nullptr;
        m_h.reset();
        hud::forgetTextures();
        m_ui.reset();
        gpMorvena = nullptr;
        if (!m_previousFolder.empty())
            std::filesystem::current_path(m_previousFolder);
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_Quit();
    }
};

TEST_F(HudScreenshot, OneFrameOfEveryPanelHoldsDrawnPixels)
{
    uiMapView& w = m_h->world();
    auto* stateBar = new uiStateBar(vec2(640 - 228.5f, 0), vec2(457, 42));
    w.addChild(stateBar);
    w.m_pStateBar = stateBar;
    auto* queue = new uiBuildQueue(vec2(1170, 10), vec2(84, 84));
    w.addChild(queue);
    w.m_pBuildQueue = queue;
    auto* messages = new uiMessageQueue(vec2(440, 50), vec2(400, 0));
    w.addChild(messages);
    w.m_pMessageQueue = messages;
    auto* bar = new uiBuildBar(vec2(640 - 375, 720 - 87), vec2(751, 87));
    w.addChild(bar);
    w.m_pBuildBar = bar;
    bar->addCategories();

    const char* types[] = {"building_hata", "building_well", "building_smithy", "building_granary"};
    std::vector<hudSite*> sites;
    for (const char* type : types) {
        sites.push_back(m_h->spawn(new hudSite(type)));
        sites.back()->building();
        queue->addItem(sites.back());
    }
    sites[1]->m_bPaused = true;
    sites[2]->m_bDemolishing = true;
    sites[2]->finished();
    sites[3]->m_aTreesToRemove.push(3);
    w.m_pSelected = sites[0];
    messages->addMessage(0, wstr(u"Not enough workers"), nullptr, -1);
    messages->addMessage(1, wstr(u"Resource list applied"), nullptr, -1);
    messages->addMessage(2, wstr(u"Construction completed: Well"), sites[1], -1);

    bar->selectCategory(2);
    for (int i = 0; i < 120; ++i) {
        m_ui->m_dFrameTime = 0.05;
        w.uiBox::update();
    }
    uiBuildingButton* hovered = bar->m_aPages[2][0][13];  // the smithy
    m_ui->m_vPointer = hovered->m_vPosition + vec2(50, 50);
    w.uiBox::update();
    // Showing the Help and Find buttons looked for the hovered box again, in
    // a root without the world.
    m_ui->m_pHovered = hovered;
    stateBar->draw();
    messages->draw();
    bar->draw();
    bar->m_pPopup->draw();
    queue->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<unsigned char> bottomUp(static_cast<size_t>(kShotWidth * kShotHeight * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kShotWidth, kShotHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    content::Image image(kShotWidth, kShotHeight, 4);
    for (int y = 0; y < kShotHeight; ++y)
        for (int x = 0; x < kShotWidth; ++x) {
            const size_t i = (static_cast<size_t>(kShotHeight - 1 - y) * kShotWidth + static_cast<size_t>(x)) * 4;
            image.set(x, y, content::Colour{bottomUp[i], bottomUp[i + 1], bottomUp[i + 2], 255});
        }
    // Every panel's rectangle holds something other than the clear colour.
    const auto drawnIn = [&](const uiBox* box) {
        int drawn = 0;
        for (int y = static_cast<int>(box->m_vPosition.y); y < static_cast<int>(box->m_vPosition.y + box->m_vSize.y); ++y)
            for (int x = static_cast<int>(box->m_vPosition.x); x < static_cast<int>(box->m_vPosition.x + box->m_vSize.x);
                 ++x) {
                const content::Colour c = image.get(x, y);
                if (!(c.r == 255 && c.g == 0 && c.b == 255))
                    ++drawn;
            }
        return drawn;
    };
    EXPECT_GT(drawnIn(stateBar), 1000);
    EXPECT_GT(drawnIn(bar), 1000);
    EXPECT_GT(drawnIn(bar->m_pPopup), 10000);
    EXPECT_GT(drawnIn(messages), 1000);
    for (int i = 0; i < queue->itemCount(); ++i)
        EXPECT_GT(drawnIn(queue->item(i)), 500) << i;
    // Its left edge, beside the message rows it covers.
    const uiBox infoPanel(vec2(640 - 225, bar->m_pPopup->m_vPosition.y - 103), vec2(24, 103));
    EXPECT_GT(drawnIn(&infoPanel), 2000) << "the information panel";

    const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path();
    EXPECT_TRUE(content::writePng(folder, "hud_frame.png", image));
    std::cout << "frame saved as " << (folder / "hud_frame.png").string() << "\n";
}

} // namespace
