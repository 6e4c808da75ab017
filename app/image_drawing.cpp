/*
 * Draws the interface's pictures, tinted rectangles and panel frames as one four-vertex strip that
 * uniforms place and style. Each drawing call selects the UI program and sets its opacity or
 * colour, then goes through drawQuad, which converts window pixels to clip space and draws. Images
 * and rectangles use whatever texture is bound at that moment, while the frames bind their own
 * skin textures and leave the last one bound.
 */
#include "app/morvena.h"

#include "app/ui_gl.h"

namespace {

constexpr int kImageType = 1;
constexpr int kTintedType = 2;
constexpr int kRectBorder = 4;

} // namespace

void morvena::drawUnitQuad()
{
    glBindVertexArray(m_iQuadVAO);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The UI program must already be current, because glUniform calls write to the program in use.
// Both screen sizes must be non-zero.
void morvena::drawQuad(const vec2& position, const vec2& size, const int& border, const int& type)
{
    const float w = static_cast<float>(m_iScreenWidth);
    const float h = static_cast<float>(m_iScreenHeight);
    // The first pair is the rectangle's centre in clip space, the second its half extents; y is
    // flipped because positions count down from the top. On a 1920 x 1080 screen, position (480,
    // 0) with size (960, 540) gives centre (0, 0.5) and half extents (0.5, 0.5).
    glUniform4f(m_iRectLoc, 2.0f * position.x / w - 1.0f + size.x / w, 2.0f * (h - position.y) / h - 1.0f - size.y / h,
                size.x / w, size.y / h);
    glUniform2f(m_iSizeLoc, size.x, size.y);
    glUniform1i(m_iBorderLoc, border);
    glUniform1i(m_iTypeLoc, type);
    drawUnitQuad();
}

void morvena::drawImage(const vec2& position, const vec2& size, const int& border, const float& opacity)
{
    // The colour uniform is not set here, so it keeps the value of the last tinted call.
    glUseProgram(static_cast<GLuint>(m_iUIProgram));
    glUniform1f(m_iOpacityLoc, opacity);
    drawQuad(position, size, border, kImageType);
}

void morvena::drawImageTinted(const vec2& position, const vec2& size, const vec3& colour, const int& border)
{
    glUseProgram(static_cast<GLuint>(m_iUIProgram));
    glUniform3f(m_iColorLoc, colour.x, colour.y, colour.z);
    glUniform1f(m_iOpacityLoc, 1.0f);
    drawQuad(position, size, border, kTintedType);
}

void morvena::drawRect(const vec2& position, const vec2& size, const vec3& colour, const float& opacity)
{
    glUseProgram(static_cast<GLuint>(m_iUIProgram));
    glUniform3f(m_iColorLoc, colour.x, colour.y, colour.z);
    glUniform1f(m_iOpacityLoc, opacity);
    drawQuad(position, size, kRectBorder, kTintedType);
}

void morvena::drawDarkFrame(const vec2& position, const vec2& size)
{
    drawFrame(position, size, vec3(0.1875f, 0.140625f, 0.11328125f), vec3(0.69921875f, 0.62890625f, 0.515625f));
}

void morvena::drawLightFrame(const vec2& position, const vec2& size)
{
    drawFrame(position, size, vec3(0.58984375f, 0.4921875f, 0.3671875f), vec3(0.1875f, 0.140625f, 0.11328125f));
}

void morvena::drawFrame(const vec2& position, const vec2& size, const vec3& back, const vec3& front)
{
    // The back layer goes first at full opacity, then the front at half, so the back shows through
    // only while blending is on.
    bindSkinTexture(kSkinButtonHover);
    drawRect(position, size, back, 1.0f);
    bindSkinTexture(kSkinButton);
    drawRect(position, size, front, 0.5f);
}

void morvena::bindSkinTexture(int index)
{
    // A skin image that failed to load (or an index off the table) binds no
    // texture instead of a stray name.
    GLuint texture = 0;
    if (index >= 0 && index < m_aSkinTextures.size() && m_aSkinTextures[index] >= 0)
        texture = static_cast<GLuint>(m_aSkinTextures[index]);
    glBindTexture(GL_TEXTURE_2D, texture);
}
