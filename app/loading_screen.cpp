/*
 * Loads, draws and frees the pictures shown while the game loads. load picks a background by
 * screen width and uploads three PNGs; draw computes a layout from the window size and progress,
 * then paints background, frame and bar in that order. The bar is drawn at full size, and a
 * scissor box reveals its left part. Each of these steps needs a current GL context, release
 * included.
 */
#include "app/loading_screen.h"

#include "app/morvena.h"
#include "core/log.h"
#include "core/png.h"
#include "platform/gl_functions.h"

#include <cmath>

namespace {

// The layout is drawn for 3840 x 2160: a bar of 1528 x 63 px whose left edge
// is at 30.3 % of the width and whose top is at 48.4 % of the height.
constexpr float kBarLeft = 0.303f;
constexpr float kBarTop = 0.484f;
constexpr float kBarWidth = 1528.0f / 3840.0f;
constexpr float kBarHeight = 63.0f / 2160.0f;
constexpr int kLargestHdWidth = 3000;

} // namespace

loadingScreenLayout layoutLoadingScreen(int width, int height, float progress)
{
    float w = static_cast<float>(width);
    float h = static_cast<float>(height);
    // Written as a negated test so that NaN, which fails every comparison, also becomes 0 and
    // never reaches the cast to int below.
    if (!(progress >= 0.0f)) progress = 0.0f;
    if (progress > 1.0f) progress = 1.0f;
    loadingScreenLayout layout;
    layout.m_vBarPosition = vec2(w * kBarLeft, h * kBarTop);
    layout.m_vBarSize = vec2(w * kBarWidth, h * kBarHeight);
    layout.m_iScissorX = static_cast<int>(std::floor(w * kBarLeft));
    // At width 1920 and progress 0.3 the bar is about 764 px wide, so the box is 229 px wide and
    // starts at x = 581.
    layout.m_iScissorWidth = static_cast<int>(std::floor(w * kBarWidth * progress));
    return layout;
}

const char16_t* loadingBackgroundFor(int screenWidth)
{
    return screenWidth <= kLargestHdWidth ? u"models/load_bg1080.png" : u"models/load_bg4k.png";
}

unsigned loadLoadingTexture(const wstr& path, bool withAlpha)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = nullptr;
    // Failure returns before a texture name is generated, so nothing needs freeing. On success the
    // pixel array belongs to this function, which deletes it after the upload.
    if (!loadPng(path, width, height, channels, pixels)) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Rows are tightly packed, while GL by default expects each to start on a multiple of 4 bytes.
    // A row of five RGB pixels is 15 bytes and would be read as 16, skewing the picture. The
    // default is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The stored format follows withAlpha and the source format follows the file, so a
    // four-channel PNG can still become an opaque texture.
    glTexImage2D(GL_TEXTURE_2D, 0, withAlpha ? GL_RGBA : GL_RGB, width, height, 0, channels == 4 ? GL_RGBA : GL_RGB,
                 GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The minifying filter samples mipmaps; without them the texture would be incomplete.
    glGenerateMipmap(GL_TEXTURE_2D);
    delete[] pixels;
    return texture;
}

void loadingScreen::load(int screenWidth)
{
    logLine("Loading load_bg textures");
    m_iBackground = loadLoadingTexture(loadingBackgroundFor(screenWidth), false);
    m_iBar = loadLoadingTexture(u"models/load_bg_progress.png", true);
    m_iFrame = loadLoadingTexture(u"models/load_bg_progress_bg.png", true);
}

void loadingScreen::release()
{
    for (unsigned* texture : {&m_iBackground, &m_iFrame, &m_iBar}) {
        // Zeroing each name makes a second release harmless.
        if (*texture) glDeleteTextures(1, texture);
        *texture = 0;
    }
}

void loadingScreen::draw(morvena& ui, float progress) const
{
    int width = ui.getScreenWidth();
    int height = ui.getScreenHeight();
    loadingScreenLayout layout = layoutLoadingScreen(width, height, progress);
    glBindTexture(GL_TEXTURE_2D, m_iBackground);
    ui.drawImage(vec2(0, 0), vec2(static_cast<float>(width), static_cast<float>(height)), 0, 1.0f);
    glBindTexture(GL_TEXTURE_2D, m_iFrame);
    ui.drawImage(layout.m_vBarPosition, layout.m_vBarSize, 0, 1.0f);
    glBindTexture(GL_TEXTURE_2D, m_iBar);
    // GL counts scissor rows from the bottom; covering the full height avoids flipping the bar's
    // y. At progress 0 the box is empty and no bar appears.
    glScissor(layout.m_iScissorX, 0, layout.m_iScissorWidth, height);
    glEnable(GL_SCISSOR_TEST);
    ui.drawImage(layout.m_vBarPosition, layout.m_vBarSize, 0, 1.0f);
    // Left on, the scissor would also clip later drawing and the next frame's glClear.
    glDisable(GL_SCISSOR_TEST);
}
