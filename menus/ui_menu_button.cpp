#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "menus/menu_textures.h"
#include "platform/gl_functions.h"

namespace {

// The four images of the menu buttons. They come from the world's texture
// cache, which loads each once, so a new world or GL context finds its own.
struct menuButtonImages {
    int iPattern = loadMenuTexture("ui_button_vizerunok.png");
    int iFace = loadMenuTexture("ui_button.png");
    int iHover = loadMenuTexture("ui_button_hover.png");
    int iPressed = loadMenuTexture("ui_button_pressed.png");
};

void drawTexture(int texture, const vec2& position, const vec2& size, float opacity)
{
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    gpMorvena->drawImage(position, size, 0, opacity);
}

} // namespace

void uiMenuButton::draw()
{
    if (!m_bVisible) return;
    const menuButtonImages image;
    // Without its images (no world to load them) it keeps the skin frame.
    if (image.iFace == -1 || image.iPattern == -1) {
        uiButton::draw();
        return;
    }
    morvena& ui = *gpMorvena;
    const bool hovered = ui.m_pHovered == this;
    drawTexture(image.iPattern, m_vPosition, m_vSize, m_bEnabled ? m_flAnimation : 0.3f);
    const int face = m_bPressed ? image.iPressed : (hovered && m_bEnabled ? image.iHover : image.iFace);
    drawTexture(face, m_vPosition, m_vSize, m_bEnabled ? 1.0f : 0.4f);
    ui.drawText(m_sText, m_vPosition.x + m_vTextOffset.x, m_vPosition.y + m_vTextOffset.y + ui.scaled(1),
                m_bEnabled ? ui.m_vButtonTextColor : ui.m_vButtonDisabledTextColor,
                m_bBigFont ? ui.m_fontBig : ui.m_fontSmall, false);
}
