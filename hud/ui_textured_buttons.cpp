/*
 * Paints buttons wholly from textures: a frame image picked by the pressed, hover or normal state,
 * with an icon on top or, for the help button, a pattern beneath. The draw methods leave at once
 * when the button is hidden, and a disabled button shows as a fainter frame.
 */
#include "hud/ui_textured_buttons.h"

#include "app/ui/ui_button.h"

#include <cmath>

const texturedButtonImages gHelpButtonImages = {"ui_help_button.png", "ui_help_button_hover.png",
                                                "ui_help_button_pressed.png"};
const texturedButtonImages gButton80Images = {"ui_button_80.png", "ui_button_80_hover.png", "ui_button_80_pressed.png"};
const texturedButtonImages gButton40Images = {"ui_button_40.png", "ui_button_40_hover.png", "ui_button_40_pressed.png"};
const char* const gszHelpButtonPattern = "ui_help_button_vizerunok.png";

// A state other than pressed or hover gets the normal image, so the lookup has an answer for any
// value.
const char* texturedButtonImages::imageFor(hud::buttonImage state) const
{
    switch (state) {
    case hud::BUTTON_PRESSED: return m_szPressed;
    case hud::BUTTON_HOVER: return m_szHover;
    default: return m_szNormal;
    }
}

float texturedFrameOpacity(bool enabled) { return enabled ? 1.0f : 0.4f; }

float helpPatternOpacity(bool enabled, float animation) { return enabled ? animation : 0.3f; }

namespace {

void drawFrame(const uiButton& button, const texturedButtonImages& images)
{
    hud::image(hud::texture(images.imageFor(hud::imageOf(button))), button.m_vPosition, button.m_vSize,
               texturedFrameOpacity(button.m_bEnabled));
}

} // namespace

// Captions and children of these buttons are never drawn.
void uiHelpButton::draw()
{
    if (!m_bVisible) return;
    // The pattern is painted first so that the frame lies over it.
    hud::image(hud::texture(gszHelpButtonPattern), m_vPosition, m_vSize, helpPatternOpacity(m_bEnabled, m_flAnimation));
    drawFrame(*this, gHelpButtonImages);
}

void uiButton80::draw()
{
    if (!m_bVisible) return;
    drawFrame(*this, gButton80Images);
    // A small icon is 25 units square, set in by 7.5 and 6 units; otherwise the icon covers the
    // whole button.
    if (m_bSmallIcon)
        hud::image(m_iIcon, m_vPosition + vec2(hud::scaled(7.5f), hud::scaled(6)), hud::scaledSize(25, 25));
    else
        hud::image(m_iIcon, m_vPosition, m_vSize);
}

void uiButton40::draw()
{
    if (!m_bVisible) return;
    drawFrame(*this, gButton40Images);
    hud::image(m_iIcon, m_vPosition, m_vSize);
}
