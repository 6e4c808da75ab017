#pragma once

#include "app/morvena.h"
#include "app/ui/ui_box.h"
#include "app/ui/ui_main_frame.h"
#include "app/window_procedure.h"

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"
#include <filesystem>
#include <string>
#include <vector>

// The game's fonts, measured without a GL context: glyph cells are not uploaded.
inline void loadTestFont(font& f, int pixels, int nominal, float uiScale = 1.0f)
{
    static FT_Library library = nullptr;
    if (!library) FT_Init_FreeType(&library);
    std::string path = std::string(testGameDir()) + "/fonts/Arsenal-Regular.ttf";
    if (!std::filesystem::exists(path)) path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    f.setUploader([](const glyphCell&) { return 0u; });
    ASSERT_TRUE(f.load(library, path.c_str(), pixels, pixels, nominal, uiScale));
}

// A UI system object without a window, a root box of 800 x 600 and input handed
// to the boxes the way the window procedure hands it.
class uiWorld : public ::testing::Test {
protected:
    morvena m_ui;
    uiMainFrame* m_pRoot = nullptr;

    void SetUp() override
    {
        gpMorvena = &m_ui;
        m_ui.m_iScreenWidth = 800;
        m_ui.m_iScreenHeight = 600;
        loadTestFont(m_ui.m_fontSmall, 12, 12);
        loadTestFont(m_ui.m_fontBig, 17, 15);
        m_pRoot = new uiMainFrame(vec2(0, 0), vec2(800, 600));
        m_ui.m_pRoot = m_pRoot;
    }

    void TearDown() override
    {
        m_ui.m_pHovered = nullptr;
        m_ui.m_pFocused = nullptr;
        delete m_ui.m_pRoot;
        m_ui.m_pRoot = nullptr;
        gpMorvena = nullptr;
    }

    template <class T = uiBox, class... Args>
    T* add(uiBox* parent, Args&&... args)
    {
        T* box = new T(std::forward<Args>(args)...);
        parent->addChild(box);
        return box;
    }

    uiBox* box(uiBox* parent, float x, float y, float w, float h) { return add<uiBox>(parent, vec2(x, y), vec2(w, h)); }

    float smallWidth(const wstr& text) { return m_ui.getTextWidth(text, m_ui.m_fontSmall); }
    float bigWidth(const wstr& text) { return m_ui.getTextWidth(text, m_ui.m_fontBig); }

    uiBox* hitAt(const vec2& p)
    {
        uiBox* best = m_pRoot;
        m_pRoot->findBoxAt(p, best);
        return best;
    }

    // Input goes through the window procedure, as from the window.
    void send(unsigned message, uint64_t wParam = 0, int64_t lParam = 0) { wndProc(nullptr, message, wParam, lParam); }
    void moveTo(const vec2& p) { send(WM_MOUSEMOVE, 0, packWords(static_cast<int>(p.x), static_cast<int>(p.y))); }
    void leftDown() { send(WM_LBUTTONDOWN); }
    void leftUp() { send(WM_LBUTTONUP); }
    void doubleClick() { send(WM_LBUTTONDBLCLK); }
    void key(int k) { send(WM_KEYDOWN, static_cast<uint64_t>(k)); }
    void chr(int c) { send(WM_CHAR, static_cast<uint64_t>(c)); }
    void wheel(int notches) { send(WM_MOUSEWHEEL, static_cast<uint64_t>(packWords(0, notches * WHEEL_DELTA))); }

    void click(const vec2& p)
    {
        moveTo(p);
        leftDown();
        leftUp();
    }

    // Press at from, move through the points (one frame each), release at the last one.
    void drag(const vec2& from, std::initializer_list<vec2> path)
    {
        moveTo(from);
        frame();
        leftDown();
        for (const vec2& p : path) {
            moveTo(p);
            frame();
        }
        leftUp();
    }

    // One frame of the tree without drawing.
    void frame()
    {
        m_pRoot->update();
        m_ui.m_vPrevPointer = m_ui.m_vPointer;
    }
};

// A box that writes what happens to it into a shared log.
class uiRecordingBox : public uiBox {
public:
    std::vector<std::string>* m_pLog;
    std::string m_sName;

    uiRecordingBox(std::vector<std::string>* log, std::string name, const vec2& position, const vec2& size)
        : uiBox(position, size), m_pLog(log), m_sName(std::move(name))
    {
    }

    void note(const char* what) { m_pLog->push_back(m_sName + "." + what); }
    void onMouseEnter() override { note("enter"); }
    void onMouseLeave() override { note("leave"); }
    void onFocusLost() override { note("focusLost"); }
    bool onLeftDown() override
    {
        note("down");
        return true;
    }
    void update() override
    {
        note("update");
        uiBox::update();
    }
};

// A box with a content size chosen by the test.
class uiContentBox : public uiBox {
public:
    vec2 m_vContent{0, 0};
    using uiBox::uiBox;
    vec2 getContentSize() override { return m_vContent; }
};
