/*
 * Implements the check box as a button whose lasting state is m_bChecked, while m_bPressed only
 * shows that the mouse is held on it. A release toggles the state, lets a group correct it and
 * then fires the click callback.
 */
#include "app/ui/ui_check_box.h"

#include "app/morvena.h"
#include "app/ui/ui_skin.h"

#include <cmath>

namespace {

constexpr float kBoxSide = 14;
constexpr float kLabelGap = 16;

// A free function, because the size is needed before the base class is constructed.
vec2 checkBoxSize(const wstr& caption)
{
    return vec2(gpMorvena->getTextWidth(caption, gpMorvena->m_fontSmall) + gpMorvena->scaled(kLabelGap),
                gpMorvena->scaled(kBoxSide));
}

} // namespace

uiCheckBox::uiCheckBox(const vec2& position, const wstr& caption) : uiButton(position, checkBoxSize(caption), caption)
{
    // Replaces the centred offset computed by uiButton: the label starts 16 units from the left, 2
    // past the 14-unit box.
    m_vTextOffset = vec2(gpMorvena->scaled(kLabelGap), 0);
}

// Unlike uiButton, this also works without a group.
void uiCheckBox::setChecked(const bool& checked) { m_bChecked = checked; }

bool uiCheckBox::onLeftUp()
{
    if (!m_bEnabled) return false;
    // Toggled first, so a grouped box clicked while selected ends up checked again.
    m_bChecked = !m_bChecked;
    releaseIntoGroup();
    fire(m_fnOnClick);
    return true;
}

bool uiCheckBox::isChecked() { return m_bChecked; }

void uiCheckBox::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    const float side = ui.scaled(kBoxSide);
    const bool hovered = ui.m_pHovered == this;
    ui.bindSkinTexture(m_bPressed ? kSkinCheckBoxPressed
                                  : (hovered && m_bEnabled ? kSkinCheckBoxHover : kSkinCheckBox));
    ui.drawImage(m_vPosition, vec2(side, side), 0, m_bEnabled ? 1.0f : 0.7f);
    if (m_bChecked) {
        ui.bindSkinTexture(kSkinCheck);
        ui.drawImage(m_vPosition, vec2(side, side), 0, m_bEnabled ? 1.0f : 0.5f);
    }
    vec3 colour;
    if (m_bEnabled)
        colour = m_bLightLabel ? vec3(1, 1, 1) : ui.m_vCheckBoxTextColor;
    else
        colour = m_bLightLabel ? vec3(0.7f, 0.7f, 0.7f) : vec3(0.234375f, 0.15625f, 0.1484375f);
    // The offset is cut to whole pixels, so scaling it adds no fraction to the label's position.
    ui.drawText(m_sText, m_vPosition.x + std::trunc(m_vTextOffset.x), m_vPosition.y + std::trunc(m_vTextOffset.y),
                colour, ui.m_fontSmall, false);
}
