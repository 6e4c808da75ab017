#pragma once

#include "tests/app/ui/ui_world.h"

// The UI system of the HUD at full-HD without a window, for the benchmarks
// of panels and buttons and for runs that work a panel as the player does:
// the drawing calls stop at the UI system, the rest of each draw runs.
struct hudRig {
    morvena ui;
    // A rig opened while another UI system is current (a scenario town's)
    // hands it back when it closes.
    morvena* previous = gpMorvena;
    hudRig()
    {
        gpMorvena = &ui;
        ui.m_iScreenWidth = 1920;
        ui.m_iScreenHeight = 1080;
        ui.m_flUIScale = 1.0f;
        loadTestFont(ui.m_fontSmall, 12, 12);
        loadTestFont(ui.m_fontBig, 17, 15);
        loadTestFont(ui.m_fontTitle, 20, 18);
        ui.m_pRoot = new uiMainFrame(vec2(0, 0), vec2(1920, 1080));
        ui.m_dFrameTime = 1.0 / 60.0;
    }
    ~hudRig()
    {
        ui.m_pHovered = nullptr;
        ui.m_pFocused = nullptr;
        delete ui.m_pRoot;
        ui.m_pRoot = nullptr;
        gpMorvena = previous;
    }
    hudRig(const hudRig&) = delete;
    hudRig& operator=(const hudRig&) = delete;
};
