#include "app/window_procedure.h"

#include "app/morvena.h"
#include "menus/settings.h"
#include "platform/event_translator.h"
#include "platform/key_state.h"

#include <SDL_events.h>

#include <vector>

bool pumpMessages()
{
    static eventTranslator translator(gKeyState);
    std::vector<windowMessage> messages;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        messages.clear();
        translator.translate(event, messages);
        for (const windowMessage& message : messages) {
            if (message.iMessage == WM_QUIT) {
                if (!gpMorvena || !gpMorvena->m_bIgnoreNextQuit)
                    return false;
                gpMorvena->m_bIgnoreNextQuit = false;
            }
            wndProc(gpMorvena ? gpMorvena->m_hWnd : nullptr, message.iMessage, message.wParam, message.lParam);
        }
    }
    return true;
}

intptr_t wndProc(SDL_Window*, unsigned message, uint64_t, int64_t)
{
    morvena* ui = gpMorvena;
    if (!ui)
        return 0;
    switch (message) {
    case WM_DESTROY: {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        return 0;
    }
    case WM_SETFOCUS:
        // The confinement is renewed whenever the window gets the focus back.
        ui->confineCursor(gSettings.bConfineCursorToWindow);
        return 0;
    case WM_SETCURSOR:
        if (ui->m_pCursor)
            ui->setCursor(str(ui->m_pCursor->m_sName));
        return 0;
    default:
        return 0;
    }
}
