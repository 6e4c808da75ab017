#include "app/window_procedure.h"

#include "app/morvena.h"
#include "app/ui/ui_box.h"
#include "app/ui/ui_modal_dialog.h"
#include "platform/event_translator.h"
#include "platform/key_state.h"
#include "platform/quit_signals.h"
#include "platform/virtual_keys.h"
#include "settings/settings.h"

#include <SDL_events.h>

#include <vector>

bool pumpMessages()
{
    if (quitSignalled()) return false;
    static eventTranslator translator(gKeyState);
    std::vector<windowMessage> messages;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        messages.clear();
        translator.translate(event, messages);
        for (const windowMessage& message : messages) {
            if (message.iMessage == WM_QUIT) {
                if (!gpMorvena || !gpMorvena->m_bIgnoreNextQuit) return false;
                gpMorvena->m_bIgnoreNextQuit = false;
            }
            wndProc(gpMorvena ? gpMorvena->m_hWnd : nullptr, message.iMessage, message.wParam, message.lParam);
        }
    }
    // A signal that came while a message's work ran (a level's start) ends
    // the game before that work is updated or drawn.
    return !quitSignalled();
}

namespace {

enum mouseButton { LEFT, RIGHT, MIDDLE };

// Keys go to the focused box and up its parents until one handles them.
void dispatchKey(morvena& ui, int code, bool down)
{
    for (uiBox* box = ui.m_pFocused; box; box = box->m_pParent) {
        if (down ? box->onKeyDown(code) : box->onKeyUp(code)) return;
    }
}

bool& heldFlag(morvena& ui, mouseButton button)
{
    return button == LEFT ? ui.m_bLeftHeld : button == RIGHT ? ui.m_bRightHeld : ui.m_bMiddleHeld;
}

void pressButton(morvena& ui, mouseButton button)
{
    SDL_CaptureMouse(SDL_TRUE);
    ++ui.m_iCaptureCount;
    heldFlag(ui, button) = true;
    if (!ui.m_pHovered) return;
    if (ui.m_pFocused && ui.m_pFocused != ui.m_pHovered) ui.m_pFocused->onFocusLost();
    ui.m_vPressPos = ui.m_vPointer;
    ui.m_pFocused = ui.m_pHovered;
    // The focus-lost handler may have changed what is hovered.
    uiBox* pressed = ui.m_pHovered;
    if (!pressed) return;
    if (button == LEFT)
        pressed->onLeftDown();
    else if (button == RIGHT)
        pressed->onRightDown();
    else
        pressed->onMiddleDown();
}

// A right release the pressed box did not handle goes no further, unless the
// shown dialog holds that box and asked for its children's right clicks.
void passRightUpToDialog(morvena& ui, const uiBox* pressed)
{
    uiModalDialog* dialog = ui.m_pModalDialog;
    if (!dialog || !dialog->m_bTakesChildRightClicks || pressed == dialog) return;
    for (const uiBox* box = pressed->m_pParent; box; box = box->m_pParent) {
        if (box == dialog) {
            dialog->onRightUp();
            return;
        }
    }
}

void releaseButton(morvena& ui, mouseButton button)
{
    // A right or middle double click brings two releases for one press; the
    // count must not go below zero or the capture would never be let go.
    if (ui.m_iCaptureCount > 0 && --ui.m_iCaptureCount == 0) SDL_CaptureMouse(SDL_FALSE);
    bool& held = heldFlag(ui, button);
    if (!held) return;
    held = false;
    uiBox* focused = ui.m_pFocused;
    if (!focused) {
        ui.m_bDragging = false;
        return;
    }
    if (ui.m_bDragging) {
        ui.m_bDragging = false;
        if (button == LEFT)
            focused->onLeftDragEnd(ui.m_vPointer);
        else if (button == RIGHT)
            focused->onRightDragEnd(ui.m_vPointer);
        else
            focused->onMiddleDragEnd(ui.m_vPointer);
        focused = ui.m_pFocused;
        if (!focused) return;
    }
    if (button == LEFT)
        focused->onLeftUp();
    else if (button == RIGHT) {
        if (!focused->onRightUp()) passRightUpToDialog(ui, focused);
    } else
        focused->onMiddleUp();
}

// The wheel goes to the hovered box and up its parents, never to the root.
void turnWheel(morvena& ui, int delta)
{
    float notches = static_cast<float>(delta / WHEEL_DELTA);
    for (uiBox* box = ui.m_pHovered; box && box != ui.getMainFrame(); box = box->m_pParent) {
        if (box->onWheel(notches)) return;
    }
}

int extraButtonCode(uint64_t wParam)
{
    return highWord(static_cast<int64_t>(wParam)) == static_cast<int>(XBUTTON1) ? VK_XBUTTON1 : VK_XBUTTON2;
}

bool isForwardedSystemKey(uint64_t code) { return code == VK_MENU || code == VK_F10; }

} // namespace

void postQuitMessage()
{
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

intptr_t wndProc(SDL_Window*, unsigned message, uint64_t wParam, int64_t lParam)
{
    morvena* ui = gpMorvena;
    if (!ui) return 0;
    // Boxes deleted by the boxes this message reaches are freed after it.
    morvena::dispatchScope dispatch(*ui);
    switch (message) {
    case WM_DESTROY: postQuitMessage(); return 0;
    case WM_SETFOCUS:
        // The confinement is renewed whenever the window gets the focus back.
        ui->confineCursor(gSettings.bConfineCursorToWindow);
        return 0;
    case WM_SETCURSOR:
        if (ui->m_pCursor) ui->setCursor(str(ui->m_pCursor->m_sName));
        return 0;
    case WM_KEYDOWN: dispatchKey(*ui, static_cast<int>(wParam), true); return 0;
    case WM_KEYUP: dispatchKey(*ui, static_cast<int>(wParam), false); return 0;
    case WM_CHAR:
        if (ui->m_pFocused) ui->m_pFocused->onChar(static_cast<int>(wParam));
        return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        // Every other system key (Alt+F4 among them) is swallowed.
        if (isForwardedSystemKey(wParam)) dispatchKey(*ui, static_cast<int>(wParam), message == WM_SYSKEYDOWN);
        return 0;
    case WM_MOUSEMOVE:
        ui->handleMouseMove(vec2(static_cast<float>(lowWord(lParam)), static_cast<float>(highWord(lParam))));
        return 0;
    case WM_LBUTTONDBLCLK:
        if (ui->m_pHovered) ui->m_pHovered->onDoubleClick();
        pressButton(*ui, LEFT);
        return 0;
    case WM_LBUTTONDOWN: pressButton(*ui, LEFT); return 0;
    case WM_LBUTTONUP: releaseButton(*ui, LEFT); return 0;
    case WM_RBUTTONDOWN: pressButton(*ui, RIGHT); return 0;
    case WM_RBUTTONUP: releaseButton(*ui, RIGHT); return 0;
    case WM_MBUTTONDOWN: pressButton(*ui, MIDDLE); return 0;
    case WM_MBUTTONUP: releaseButton(*ui, MIDDLE); return 0;
    case WM_MOUSEWHEEL: turnWheel(*ui, highWord(static_cast<int64_t>(wParam))); return 0;
    case WM_XBUTTONDOWN: dispatchKey(*ui, extraButtonCode(wParam), true); return 0;
    case WM_XBUTTONUP: dispatchKey(*ui, extraButtonCode(wParam), false); return 0;
    default:
        // Right and middle double clicks among them: their second press reaches no box.
        return 0;
    }
}
