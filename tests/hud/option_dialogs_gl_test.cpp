// One frame of the option dialogs on an offscreen GL context, saved as a PNG
// for a person to look at: supply, hire and move dialogs over the building
// panel, an order box and a resource choice list.
#include "tests/hud/hud_world.h"

#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_hire_options.h"
#include "hud/ui_move_resource_options.h"
#include "hud/ui_order_box.h"
#include "hud/ui_resource_button.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_supply_options.h"
#include "app/ui/ui_scrollable_box.h"
#include "buildings/supply_request.h"
#include "world/vehicle_orders.h"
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

constexpr int kDialogShotWidth = 1920;
constexpr int kDialogShotHeight = 1080;

class OptionDialogScreenshot : public ::testing::Test {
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
        m_window = SDL_CreateWindow("dialogs", 0, 0, kDialogShotWidth, kDialogShotHeight,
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
        m_ui->m_iScreenWidth = kDialogShotWidth;
        m_ui->m_iScreenHeight = kDialogShotHeight;
        m_ui->m_flUIScale = 1.0f;
        m_ui->createInterface();
        m_h = std::make_unique<headlessWorld>();
        glViewport(0, 0, kDialogShotWidth, kDialogShotHeight);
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

ent::resource stockRecord(ent::resource::type t, float amount)
{
    ent::resource r;
    r.m_eType = t;
    r.m_flAmount = amount;
    return r;
}

TEST_F(OptionDialogScreenshot, DialogsOverThePanelHoldDrawnPixels)
{
    uiMapView& w = m_h->world();
    w.m_bSeasonalHiring = true;
    auto* shed = m_h->spawn(new hudSite("building_cart_shed"));
    shed->finished();
    shed->m_aWorkers.push(person());
    auto* cart = m_h->spawn(new testEntity(testEntity::CART));
    (void)cart;
    auto* smithy = m_h->spawn(new hudSite("building_smithy"));
    smithy->finished();
    smithy->m_iMaxWorkers = 3;
    smithy->m_bHasTransportOptions = true;
    smithy->m_bHasSupplyRequests = true;
    for (const ent::resource::type t : {ent::resource::IRON, ent::resource::HAY}) {
        supply_request r;
        r.m_eType = t;
        r.m_flAmount = 200;
        r.m_flLimit = 1000;
        r.m_flReceived = 950;
        smithy->m_aSupplyRequests.push(r);
    }
    for (int t = 30; t < 38; ++t)
        smithy->m_aResources.push(stockRecord(static_cast<ent::resource::type>(t), 40.0f + static_cast<float>(t)));

    auto* panel = new uiBuildingProperties(vec2(kDialogShotWidth, 190), vec2(418, 781));
    w.addChild(panel);
    panel->setBuilding(smithy, true);
    panel->setVisible(true);
    for (int i = 0; i < 120; ++i) {
        m_ui->m_dFrameTime = 0.05;
        panel->update();
    }

    uiSupplyOptions supply(vec2(0, 0), vec2(280, 140), smithy);
    supply.setPosition(vec2(1100, 60));
    uiHireOptions hire(vec2(0, 0), vec2(220, 140), smithy);
    hire.setPosition(vec2(1250, 300));
    hire.update();
    uiMoveResourceOptions move(vec2(0, 0), vec2(360, 100), smithy, false);
    move.setPosition(vec2(700, 60));
    order o;
    o.m_iKind = VEHICLE_WAGON;
    o.m_iAnimalsNeeded = 1;
    order* field = &o;
    uiOrderBox box(vec2(100, 700), vec2(340, 80), &field, smithy);
    box.update();
    uiResourceSelect choice(vec2(100, 100), vec2(180, 400));
    for (const ent::resource::type t : {ent::resource::NONE, ent::resource::APPLES, ent::resource::APRICOTS})
        choice.addTreeTypeButtons(stockRecord(t, 0));

    panel->draw();
    for (uiBox* d : std::initializer_list<uiBox*>{&supply, &hire, &move, &box, &choice})
        d->draw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    std::vector<unsigned char> bottomUp(static_cast<size_t>(kDialogShotWidth * kDialogShotHeight * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kDialogShotWidth, kDialogShotHeight, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    content::Image image(kDialogShotWidth, kDialogShotHeight, 4);
    for (int y = 0; y < kDialogShotHeight; ++y)
        for (int x = 0; x < kDialogShotWidth; ++x) {
            const size_t i =
                (static_cast<size_t>(kDialogShotHeight - 1 - y) * kDialogShotWidth + static_cast<size_t>(x)) * 4;
            image.set(x, y, content::Colour{bottomUp[i], bottomUp[i + 1], bottomUp[i + 2], 255});
        }
    // The share of the rectangle that is not the clear colour.
    const auto drawnShare = [&](const vec2& p, const vec2& s) {
        int drawn = 0, all = 0;
        for (int y = static_cast<int>(p.y); y < static_cast<int>(p.y + s.y); ++y)
            for (int x = static_cast<int>(p.x); x < static_cast<int>(p.x + s.x); ++x) {
                const content::Colour px = image.get(x, y);
                ++all;
                drawn += !(px.r == 255 && px.g == 0 && px.b == 255);
            }
        return all ? static_cast<float>(drawn) / static_cast<float>(all) : 0.0f;
    };
    EXPECT_GT(drawnShare(supply.m_vFramePosition, supply.m_vFrameSize), 0.9f) << "supply";
    EXPECT_GT(drawnShare(hire.m_vFramePosition, hire.m_vFrameSize), 0.9f) << "hire";
    EXPECT_GT(drawnShare(move.m_vFramePosition, move.m_vFrameSize), 0.9f) << "move";
    EXPECT_GT(drawnShare(box.m_vPosition, box.m_vSize), 0.5f) << "order box";
    EXPECT_GT(drawnShare(choice.m_vFramePosition, choice.m_vFrameSize), 0.9f) << "resource choice";
    EXPECT_TRUE(move.failure().isEmpty()) << "the move table is shown";

    const std::filesystem::path folder = std::filesystem::path(VADREL_GAME_DIR).parent_path();
    EXPECT_TRUE(content::writePng(folder, "option_dialogs_frame.png", image));
    std::cout << "frame saved as " << (folder / "option_dialogs_frame.png").string() << "\n";
    panel->setBuilding(nullptr, false);
}

} // namespace
