#pragma once
// The world as the game starts it, with its HUD, on a UI system object
// without a window: input goes through the window procedure, the frame
// time and the message queue's clock are the test's.

#include "app/morvena.h"
#include "app/ui/ui_main_frame.h"
#include "app/window_procedure.h"
#include "buildings/building.h"
#include "hud/ui_build_bar.h"
#include "hud/ui_build_queue.h"
#include "hud/ui_message_queue.h"
#include "hud/ui_state_bar.h"
#include "tests/app/ui/ui_world.h"
#include "tests/support/headless_map_view.h"

#include <gtest/gtest.h>

#include <memory>

// A site of any type name whose state the test sets.
class hudSite : public ent::building {
public:
    explicit hudSite(const char* type) : m_szType(type) {}
    const char* className() const override { return m_szType; }
    // The test moves it from state to state, not the tick.
    void update() override {}
    // Under construction and not finished; ACTIVE counts as built.
    void building() { m_eState = CLEARING_TREES; }
    void finished() { m_eState = ACTIVE; }
    void expect(ent::resource::type t)
    {
        ent::resource r;
        r.m_eType = t;
        r.m_flAmount = 1.0f;
        r.m_bIncoming = true;
        m_aResources.push(r);
    }
    const char* m_szType;
};

class hudWorld : public ::testing::Test {
protected:
    morvena m_ui;
    uiMainFrame* m_pRoot = nullptr;
    std::unique_ptr<headlessMapView> m_h;
    float m_flNow = 100.0f;

    void SetUp() override { start(1280, 720, 1.0f); }

    void start(int width, int height, float scale)
    {
        gpMorvena = &m_ui;
        m_ui.m_iScreenWidth = width;
        m_ui.m_iScreenHeight = height;
        m_ui.m_flUIScale = scale;
        // The game's pixel sizes at the scale (morvena::loadFonts).
        const auto pixels = [scale](float size) { return static_cast<int>(size * scale); };
        loadTestFont(m_ui.m_fontSmall, pixels(12), 12, scale);
        loadTestFont(m_ui.m_fontBig, pixels(15) + 2, 15, scale);
        loadTestFont(m_ui.m_fontTitle, pixels(18) + 2, 18, scale);
        m_pRoot = new uiMainFrame(vec2(0, 0), vec2(static_cast<float>(width), static_cast<float>(height)));
        m_ui.m_pRoot = m_pRoot;
        m_h = std::make_unique<headlessMapView>();
        m_h->input().m_vScreen = vec2(static_cast<float>(width), static_cast<float>(height));
        m_h->input().m_flScale = scale;
        world().m_fnProcessorCount = [] { return 2; };
        m_pRoot->addChild(&world());
        world().init();
        // The game opens on the main menu; these panels are used once the
        // player has left it, as starting a level does.
        world().m_pMainMenu->setVisible(false);
        messages().m_fnNow = [this] { return m_flNow; };
    }

    void TearDown() override
    {
        m_ui.m_pHovered = nullptr;
        m_ui.m_pFocused = nullptr;
        m_pRoot->removeChild(&world());
        m_h.reset();
        delete m_pRoot;
        m_ui.m_pRoot = nullptr;
        gpMorvena = nullptr;
    }

    uiMapView& world() { return m_h->world(); }
    uiMessageQueue& messages() { return *static_cast<uiMessageQueue*>(world().m_pMessageQueue); }
    uiBuildQueue& queue() { return *static_cast<uiBuildQueue*>(world().m_pBuildQueue); }
    uiBuildBar& bar() { return *static_cast<uiBuildBar*>(world().m_pBuildBar); }
    uiStateBar& stateBar() { return *static_cast<uiStateBar*>(world().m_pStateBar); }

    hudSite* site(const char* type)
    {
        auto* s = m_h->spawn(new hudSite(type));
        s->building();
        return s;
    }

    void send(unsigned message, uint64_t wParam = 0, int64_t lParam = 0) { wndProc(nullptr, message, wParam, lParam); }
    void moveTo(const vec2& p) { send(WM_MOUSEMOVE, 0, packWords(static_cast<int>(p.x), static_cast<int>(p.y))); }
    void leftDown() { send(WM_LBUTTONDOWN); }
    void leftUp() { send(WM_LBUTTONUP); }
    void click(const vec2& p)
    {
        moveTo(p);
        leftDown();
        leftUp();
    }
    // One UI frame of the given length, without drawing.
    void frame(double seconds = 1.0 / 60.0)
    {
        m_ui.m_dFrameTime = seconds;
        morvena::dispatchScope scope(m_ui);
        m_pRoot->update();
        m_ui.m_vPrevPointer = m_ui.m_vPointer;
    }
    static vec2 centre(const uiBox* b) { return b->m_vPosition + b->m_vSize * 0.5f; }
};
