// One frame of the selection panels on an offscreen GL context, saved as a
// PNG for a person to look at: the building panel of a store with stock,
// limits, workers and actions, the agent panel of a citizen, and an alert
// and a needs box over a small scene.
#include "tests/hud/hud_world.h"

#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_agent_properties.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_info_box.h"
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

constexpr int kPanelShotWidth = 1920;
constexpr int kPanelShotHeight = 1080;

class SelectionScreenshot : public ::testing::Test {
protected:
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    std::filesystem::path m_previousFolder;
    std::unique_ptr<morvena> m_ui;
    std::unique_ptr<headlessWorld> m_h;
    std::vector<std::unique_ptr<ent::citizen>> m_aPeople;

    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_window = SDL_CreateWindow("panels", 0, 0, kPanelShotWidth, kPanelShotHeight,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        m_context = SDL_GL_CreateContext(m_window);
        ASSERT_NE(m_context, nullptr) << SDL_GetError();
        ASSERT_TRUE(initExtensions());
        pinGLDriver();
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(VADREL_GAME_DIR);
        m_ui = std::make_unique<morvena>();
        gpMorvena = m_ui.get();
        m_ui->m_iScreenWidth = kPanelShotWidth;
        m_ui->m_iScreenHeight = kPanelShotHeight;
        m_ui->m_flUIScale = 1.0f;
        m_ui->createInterface();
        m_h = std::make_unique<headlessWorld>();
        glViewport(0, 0, kPanelShotWidth, kPanelShotHeight);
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
        m_aPeople.clear();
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

    ent::citizen* person()
    {
        m_aPeople.push_back(std::make_unique<ent::citizen>());
        ent::citizen* c = m_aPeople.back().get();
        c->m_flAge = 31.0f;
        c->setTypeName();
        return c;
    }
};

void addStock(ent::building& b, ent::resource::type t, float amount)
{
    ent::resource r;
    r.m_eType = t;
    r.m_flAmount = amount;
    b.m_aResources.push(r);
}

TEST_F(SelectionScreenshot, BothPanelsAndTheBoxesOverTheTownHoldDrawnPixels)
{
    uiMapView& w = m_h->world();
    auto* store = m_h->spawn(new hudSite("building_warehouse"));
    store->finished();
    store->m_iMaxWorkers = 4;
    store->m_iWantedWorkers = 3;
    for (int i = 0; i < 2; ++i) {
        ent::citizen* c = person();
        store->m_aWorkers.push(c);
        c->m_pWorkplace = store;
    }
    for (int t = 16; t < 30; ++t)
        addStock(*store, static_cast<ent::resource::type>(t), static_cast<float>(t));
    ent::resource limit;
    limit.m_eType = ent::resource::WOOD;
    limit.m_flAmount = 20;
    store->m_aStockLimits.push(limit);
    limit.m_flAmount = 100;
    store->m_aStockLimitRanges.push(limit);

    auto* panel = new uiBuildingProperties(vec2(kPanelShotWidth, 190), vec2(418, 781));
    w.addChild(panel);
    panel->setBuilding(store, true);
    panel->setVisible(true);
    auto* agents = new uiAgentProperties(vec2(kPanelShotWidth, 207), vec2(420, 666));
    w.addChild(agents);
    ent::citizen* c = person();
    c->m_flPregnancy = 0.3f;
    c->m_flClothes = 3.0f;
    agents->setAgent(c);
    agents->setVisible(true);
    for (int i = 0; i < 120; ++i) {
        m_ui->m_dFrameTime = 0.05;
        panel->update();
        agents->update();
    }
    // The agent panel beside the building panel, so both show whole.
    agents->uiBox::setPosition(vec2(panel->m_vPosition.x - 430, agents->m_vPosition.y));

    uiInfoBox alert(store);
    alert.m_iProblem = ALERT_STORAGE_FULL;
    alert.m_vPosition = vec2(300, 300);
    alert.m_vSize = vec2(40, 40);
    uiInfoBoxResources needs;
    needs.m_pBuilding = store;
    needs.m_aResources.push(ent::resource::WOOD);
    needs.m_aResources.push(ent::resource::FISH);
    needs.m_vPosition = vec2(300, 420);

    panel->draw();
    agents->draw();
    alert.drawAlert();
    needs.drawNeeds();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<unsigned char> bottomUp(static_cast<size_t>(kPanelShotWidth * kPanelShotHeight * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kPanelShotWidth, kPanelShotHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    content::Image image(kPanelShotWidth, kPanelShotHeight, 4);
    for (int y = 0; y < kPanelShotHeight; ++y)
        for (int x = 0; x < kPanelShotWidth; ++x) {
            const size_t i = (static_cast<size_t>(kPanelShotHeight - 1 - y) * kPanelShotWidth + static_cast<size_t>(x)) * 4;
            image.set(x, y, content::Colour{bottomUp[i], bottomUp[i + 1], bottomUp[i + 2], 255});
        }
    const auto drawnIn = [&](const vec2& p, const vec2& s) {
        int drawn = 0;
        for (int y = static_cast<int>(p.y); y < static_cast<int>(p.y + s.y); ++y)
            for (int x = static_cast<int>(p.x); x < static_cast<int>(p.x + s.x); ++x) {
                const content::Colour px = image.get(x, y);
                if (!(px.r == 255 && px.g == 0 && px.b == 255))
                    ++drawn;
            }
        return drawn;
    };
    EXPECT_GT(drawnIn(panel->m_vPosition, panel->m_vSize), 300000) << "the building panel";
    EXPECT_GT(drawnIn(agents->m_vPosition, agents->m_vSize), 250000) << "the agent panel";
    EXPECT_GT(drawnIn(vec2(290, 290), vec2(53, 72)), 2000) << "the alert";
    EXPECT_GT(drawnIn(needs.m_vPosition, needs.m_vSize), 1500) << "the needs box";

    const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path();
    EXPECT_TRUE(content::writePng(folder, "selection_panels_frame.png", image));
    std::cout << "frame saved as " << (folder / "selection_panels_frame.png").string() << "\n";
    panel->setBuilding(nullptr, false);
}

} // namespace
