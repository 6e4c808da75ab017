#pragma once

#include "hud/hud_drawing.h"

// The images of one textured button class, by its three states.
struct texturedButtonImages {
    const char* m_szNormal;
    const char* m_szHover;
    const char* m_szPressed;

    const char* imageFor(hud::buttonImage state) const;
};

extern const texturedButtonImages gHelpButtonImages;
extern const texturedButtonImages gButton80Images;
extern const texturedButtonImages gButton40Images;
extern const char* const gszHelpButtonPattern;

// Opacity of a textured button's frame: full when enabled, 0.4 when not.
float texturedFrameOpacity(bool enabled);
// Opacity of the help button's pattern: its animation, 0.3 when disabled.
float helpPatternOpacity(bool enabled, float animation);
