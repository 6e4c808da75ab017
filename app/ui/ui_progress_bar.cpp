/*
 * Paints a dark track, a coloured fill over it and a caption on top, in that order, since each
 * covers the one before.
 */
#include "app/ui/ui_progress_bar.h"

#include "app/morvena.h"
#include "app/ui/ui_skin.h"

#include <algorithm>

uiProgressBar::uiProgressBar(const vec2& position, const vec2& size) : uiBox(position, size)
{
    m_vColor = vec3(0.35546875f, 0.44140625f, 0.57421875f);
    m_flValue = 0;
}

// At a width of 200, a value of 0.25 gives 50 and 1.5 gives 200.
float uiProgressBar::fillWidth() const { return std::min(1.0f, m_flValue) * m_vSize.x; }

void uiProgressBar::draw()
{
    if (!m_bVisible) return;
    morvena& ui = *gpMorvena;
    ui.bindSkinTexture(kSkinButtonHover);
    ui.drawImageTinted(m_vPosition, m_vSize, vec3(0.1f, 0.1f, 0.1f), 4);
    ui.drawImageTinted(m_vPosition, vec2(fillWidth(), m_vSize.y), m_vColor, 4);
    if (m_sText.length() > 0)
        ui.drawTextShadow(m_sText, m_vPosition.x + 2, m_vPosition.y, vec3(1, 1, 1), ui.m_fontSmall);
}
