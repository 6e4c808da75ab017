/*
 * Draws a column of options and tracks which is hovered and which is selected. onMouseMove finds
 * the option under the pointer, onLeftDown makes it the selection and tells m_fnOnChange. Drawing
 * and hit testing each compute the rows from the same inset and pitch, so the two must change
 * together.
 */
#include "app/ui/ui_radio.h"

#include "app/morvena.h"
#include "app/ui/ui_skin.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kInset = 5;
constexpr float kOptionPitch = 18;
constexpr float kOptionHeight = 14;
constexpr float kLabelGap = 16;

} // namespace

uiRadio::uiRadio(const vec2& position) : uiBox(position, vec2(0, 0)) { m_vColor = vec3(0.484375f, 0.328125f, 0.25f); }

uiRadio::~uiRadio()
{
    for (int i = 0; i < m_aOptions.size(); ++i) delete m_aOptions[i];
}

void uiRadio::addOption(const wstr& text)
{
    auto* option = new uiBox();
    option->m_sText = text;
    m_aOptions.push(option);
    const float width =
        std::trunc(gpMorvena->getTextWidth(text, gpMorvena->m_fontSmall) + gpMorvena->scaled(kLabelGap));
    // The box is as wide as its widest option and grows by one pitch for each: three options give
    // a height of 54 before scaling.
    m_vSize.x = std::max(m_vSize.x, width);
    m_vSize.y += gpMorvena->scaled(kOptionPitch);
}

bool uiRadio::onMouseMove(const vec2& p)
{
    // The gaps between options keep the option hovered last.
    const float x0 = m_vPosition.x + gpMorvena->scaled(kInset);
    for (int i = 0; i < m_aOptions.size(); ++i) {
        const float y0 =
            m_vPosition.y + gpMorvena->scaled(kInset) + static_cast<float>(i) * gpMorvena->scaled(kOptionPitch);
        // Before scaling, option 1 covers the offsets 23 to 37 from the top and option 2 begins at
        // 41.
        if (x0 <= p.x && p.x <= x0 + m_vSize.x && y0 <= p.y && p.y <= y0 + gpMorvena->scaled(kOptionHeight)) {
            m_iHovered = i;
            break;
        }
    }
    return true;
}

void uiRadio::onMouseLeave() { m_iHovered = -1; }

bool uiRadio::onLeftDown()
{
    // With no option hovered, the click is taken but selects nothing.
    if (m_iHovered < 0) return true;
    const int before = m_iSelected;
    m_iSelected = m_iHovered;
    // The new selection is stored first, so the callback can read it; a click on the option
    // already selected does not call it.
    if (m_iSelected != before && m_fnOnChange) m_fnOnChange(this, m_iSelected);
    return true;
}

int uiRadio::getSelected() { return m_iSelected; }
void uiRadio::setSelected(const int& index) { m_iSelected = index; }

wstr uiRadio::getSelectedText()
{
    if (m_iSelected < 0 || m_iSelected >= m_aOptions.size()) return wstr();
    return m_aOptions[m_iSelected]->m_sText;
}

void uiRadio::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    // m_vSize covers only the options; the frame adds the inset on both sides.
    const float pad = ui.scaled(2 * kInset);
    ui.bindSkinTexture(kSkinButton);
    ui.drawImageTinted(m_vPosition, vec2(m_vSize.x + pad, m_vSize.y + pad), m_vColor, 4);
    ui.drawText(m_sText, m_vPosition.x + ui.scaled(10), m_vPosition.y - ui.scaled(10), vec3(0.35f, 0.43f, 0.08f),
                ui.m_fontSmall, false);
    const float side = ui.scaled(kOptionHeight);
    const float x = m_vPosition.x + ui.scaled(kInset);
    for (int i = 0; i < m_aOptions.size(); ++i) {
        const float y = m_vPosition.y + ui.scaled(kInset) + static_cast<float>(i) * ui.scaled(kOptionPitch);
        ui.bindSkinTexture(i == m_iHovered ? kSkinRadioHover : kSkinRadio);
        ui.drawImageTinted(vec2(x, y), vec2(side, side), m_vColor, 0);
        if (i == m_iSelected) {
            ui.bindSkinTexture(kSkinRadioSelected);
            ui.drawImage(vec2(x, y), vec2(side, side), 0, 1.0f);
        }
        ui.drawText(m_aOptions[i]->m_sText, x + ui.scaled(kLabelGap), y, ui.m_vRadioTextColor, ui.m_fontSmall, false);
    }
}
