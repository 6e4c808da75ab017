/*
 * Implements the push button and the variants built on it. A press marks a free button as pressed,
 * and the release either clears that mark or hands the button to its group, which then sets the
 * mark through setChecked; the click callback comes last. Drawing picks a texture or a tinted skin
 * frame from the enabled, pressed and hovered state. The constructors already measure text, so
 * gpMorvena and its fonts must exist before a button is created.
 */
#include "app/ui/ui_button.h"

#include "app/morvena.h"
#include "app/ui/ui_button_group.h"
#include "app/ui/ui_easing.h"
#include "app/ui/ui_skin.h"
#include "platform/gl_functions.h"

#include <algorithm>
#include <cmath>

namespace {

// Caption line height and lift of the button text, before the UI scale.
constexpr float kCaptionLine = 15;
// Raises the caption a little above the exact middle.
constexpr float kCaptionLift = 3;
constexpr int kFrameBorder = 4;

} // namespace

uiButton::uiButton(const vec2& position, const vec2& size, const wstr& caption) : uiBox(position, size)
{
    m_sText = caption;
    const float sc = gpMorvena->m_flUIScale;
    // Centres the caption with the big font, the default of m_bBigFont. At UI scale 1 a 100 x 30
    // button with a caption 40 wide gets x = 50 - 20 = 30 and y = 15 - 7.5 - 3 = 4.5.
    m_vTextOffset.x = size.x * 0.5f - gpMorvena->getTextWidth(caption, gpMorvena->m_fontBig) * 0.5f;
    m_vTextOffset.y = size.y * 0.5f - sc * kCaptionLine * 0.5f - sc * kCaptionLift;
}

bool uiButton::onLeftDown()
{
    if (!m_bEnabled) return false;
    // A grouped member looks pressed only by being the selected one.
    if (!inGroup()) m_bPressed = true;
    return true;
}

void uiButton::releaseIntoGroup()
{
    // If the group doesn't know this button, indexOf yields -1 and select ignores it.
    if (inGroup())
        m_pGroup->select(m_pGroup->m_aButtons.indexOf(this));
    else
        m_bPressed = false;
}

bool uiButton::onLeftUp()
{
    if (!m_bEnabled) return false;
    // The group changes first, so the click callback already sees the new selection.
    releaseIntoGroup();
    // The click counts wherever the pointer was released.
    fire(m_fnOnClick);
    return true;
}

void uiButton::setText(const wstr& text)
{
    m_sText = text;
    font& f = m_bBigFont ? gpMorvena->m_fontBig : gpMorvena->m_fontSmall;
    // Only x depends on the text; the vertical offset from the constructor stays valid.
    m_vTextOffset.x = m_vSize.x * 0.5f - gpMorvena->getTextWidth(text, f) * 0.5f;
}

void uiButton::setChecked(const bool& checked)
{
    // The pressed look of a free button belongs to the mouse handlers, so the call has no effect
    // there.
    if (m_bGrouped) m_bPressed = checked;
}

void uiButton::setTexture(const int& texture) { m_iNormalTexture = texture; }
void uiButton::setHoverTexture(const int& texture) { m_iHoverTexture = texture; }
void uiButton::setPressedTexture(const int& texture) { m_iPressedTexture = texture; }

void uiButton::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    const bool hovered = ui.m_pHovered == this;
    if (m_iNormalTexture != -1) {
        // A missing pressed or hover texture falls through to the next choice and finally to the
        // normal one.
        int texture = m_iNormalTexture;
        if (m_bEnabled && m_bPressed && m_iPressedTexture != -1)
            texture = m_iPressedTexture;
        else if (m_bEnabled && hovered && m_iHoverTexture != -1)
            texture = m_iHoverTexture;
        // Without a hover texture, the step from 0.95 to 1 is the only sign of hovering.
        const float opacity = !m_bEnabled ? 0.4f : (hovered || m_iHoverTexture != -1 ? 1.0f : 0.95f);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        ui.drawImage(m_vPosition, m_vSize, 0, opacity);
    } else if (m_bPressed) {
        // The pressed look wins even on a disabled button.
        ui.bindSkinTexture(kSkinButtonPressed);
        ui.drawImageTinted(m_vPosition, m_vSize, ui.m_vButtonPressedColor, kFrameBorder);
    } else if (hovered && m_bEnabled) {
        ui.bindSkinTexture(kSkinButtonHover);
        ui.drawImageTinted(m_vPosition, m_vSize, ui.m_vButtonHoverColor, kFrameBorder);
    } else {
        // Idle and hovered buttons share one skin texture and differ by tint; a disabled button
        // gets half the idle colour.
        ui.bindSkinTexture(kSkinButtonHover);
        ui.drawImageTinted(m_vPosition, m_vSize, m_bEnabled ? ui.m_vButtonColor : ui.m_vButtonColor * 0.5f,
                           kFrameBorder);
    }
    ui.drawText(m_sText, m_vPosition.x + m_vTextOffset.x, m_vPosition.y + m_vTextOffset.y,
                m_bEnabled ? ui.m_vButtonTextColor : ui.m_vButtonDisabledTextColor,
                m_bBigFont ? ui.m_fontBig : ui.m_fontSmall, false);
}

uiButton80::uiButton80(const vec2& position) : uiButton(position, gpMorvena->scaledSize(vec2(40, 40)), wstr()) {}

uiButton40::uiButton40(const vec2& position) : uiButton(position, gpMorvena->scaledSize(vec2(20, 20)), wstr()) {}

void easeHoverAnimation(float& animation, const uiButton& button)
{
    const bool lit = button.m_bEnabled && gpMorvena->m_pHovered == &button;
    easeTowardsOnFrame(animation, lit ? 1.0f : 0.5f, 10.0f);
}

uiHelpButton::uiHelpButton(const vec2& position, const vec2& size, const wstr& caption)
    : uiButton(position, size, caption)
{
}

// Replaces uiBox::update entirely, so no update callback fires and no children are updated here.
void uiHelpButton::update() { easeHoverAnimation(m_flAnimation, *this); }

uiMenuButton::uiMenuButton(const vec2& position, const vec2& size, const wstr& caption)
    : uiButton(position, size, caption)
{
}

void uiMenuButton::update() { easeHoverAnimation(m_flAnimation, *this); }
