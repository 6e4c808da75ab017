/*
 * Draws text glyph by glyph as textured quads with the UI shader program. drawChar places one
 * glyph, drawUnits runs it along a string, and the right-aligned and centred variants only work
 * out the starting x. Wrapped text is laid out elsewhere and comes back piece by piece through
 * textSink. drawChar sets neither program, colour nor opacity, so its callers do that first, as
 * drawUnits and drawEditText show. Positions are in window pixels with y growing downwards.
 */
#include "app/morvena.h"

#include "app/text_layout.h"
#include "app/ui_gl.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

constexpr vec3 kShadowColour{0.0f, 0.0f, 0.0f};
constexpr vec3 kCaretColour{0.78125f, 0.78125f, 0.78125f};
constexpr int kWhiteSkin = 14;
constexpr int kGlyphType = 0;

// The view borrows the characters of text and holds only while that string lives unchanged.
std::u16string_view units(const wstr& text)
{
    return std::u16string_view(text.c_str(), static_cast<size_t>(text.length()));
}

} // namespace

// Draws placed words with the line rules of drawText.
class morvena::textSink : public textLayoutSink {
public:
    textSink(morvena& ui, const vec3& colour, font& f, bool shadow)
        : m_ui(ui), m_colour(colour), m_font(f), m_shadow(shadow)
    {
    }
    void placeText(std::u16string_view text, float x, float y) override
    {
        m_ui.drawUnits(text, x, y, m_colour, m_font, m_shadow);
    }

private:
    // References, not copies: a sink must not outlive the call whose arguments it was built from.
    morvena& m_ui;
    const vec3& m_colour;
    font& m_font;
    bool m_shadow;
};

void morvena::setTextColour(const vec3& colour) { glUniform3f(m_iColorLoc, colour.x, colour.y, colour.z); }

// Returns how far the pen moves on. With measureOnly the glyph is still looked up, but nothing is
// drawn and x and y do not matter.
int morvena::drawChar(const int& character, const float& x, const float& y, font& f, const bool& measureOnly)
{
    const glyph& g = f.get(static_cast<char16_t>(character));
    if (measureOnly) return g.m_iAdvance;
    glBindTexture(GL_TEXTURE_2D, g.m_iTexture);
    const float w = static_cast<float>(m_iScreenWidth);
    const float h = static_cast<float>(m_iScreenHeight);
    const float d = static_cast<float>(f.cellSide());
    // Rounded to whole pixels, so that the linear filter does not blur the glyph between two of
    // them.
    const float left = std::round(x + static_cast<float>(g.m_iLeft));
    // Distance of the cell's top edge from the bottom of the window.
    const float top = std::round(h - y - d + static_cast<float>(g.m_iTop));
    // Centre and half size of the cell in clip space, which is 2 units wide, hence d / w for half
    // the width. In a window 800 wide, a cell of 40 at left 100 has its centre at -0.75 + 0.05 =
    // -0.70 and a half width of 0.05. Vertically the centre lies half a cell below the top edge.
    glUniform4f(m_iRectLoc, 2.0f * left / w - 1.0f + d / w, 2.0f * top / h - 1.0f - d / h, d / w, d / h);
    glUniform1i(m_iTypeLoc, kGlyphType);
    drawUnitQuad();
    return g.m_iAdvance;
}

int morvena::drawUnits(std::u16string_view text, float x, float y, const vec3& colour, font& f, bool shadow)
{
    glUseProgram(static_cast<GLuint>(m_iUIProgram));
    glUniform1f(m_iOpacityLoc, 1.0f);
    // The whole shadow is drawn first, one pixel right and down, so that no letter's shadow falls
    // on the letter before it.
    if (shadow) {
        setTextColour(kShadowColour);
        float sx = x + 1.0f;
        for (char16_t c : text) sx += static_cast<float>(drawChar(c, sx, y + 1.0f, f, false));
    }
    setTextColour(colour);
    for (char16_t c : text) x += static_cast<float>(drawChar(c, x, y, f, false));
    // The count of UTF-16 units, not a width.
    return static_cast<int>(text.size());
}

int morvena::drawText(const wstr& text, const float& x, const float& y, const vec3& colour, font& f, const bool& shadow)
{
    return drawUnits(units(text), x, y, colour, f, shadow);
}

void morvena::drawTextShadow(const wstr& text, const float& x, const float& y, const vec3& colour, font& f)
{
    drawText(text, x, y, colour, f, true);
}

void morvena::drawTextRight(const wstr& text, const float& x, const float& y, const vec3& colour, font& f,
                            const bool& shadow)
{
    // x is the right edge here, so the text starts its own width to the left of it.
    drawText(text, x - getTextWidth(text, f), y, colour, f, shadow);
}

void morvena::drawTextCentered(const wstr& text, const float& x, const float& y, const float& width, const vec3& colour,
                               font& f, const bool& shadow)
{
    // Centred between x and x + width: a text 60 wide at x 100 with width 200 starts at 170. A
    // text wider than that sticks out equally on both sides.
    drawText(text, x + width / 2.0f - getTextWidth(text, f) / 2.0f, y, colour, f, shadow);
}

void morvena::drawTextSized(const wstr& text, const float& x, const float& y, const vec3& colour, const bool& big,
                            const bool& title)
{
    // title takes precedence over big.
    drawText(text, x, y, colour, title ? m_fontTitle : (big ? m_fontBig : m_fontSmall), false);
}

void morvena::drawTextRightSized(const wstr& text, const float& x, const float& y, const vec3& colour, const bool& big)
{
    drawTextRight(text, x, y, colour, big ? m_fontBig : m_fontSmall, false);
}

float morvena::drawTextBox(const wstr& text, const vec2& position, const float& maxWidth, const bool& justify,
                           const vec3& colour, font& f, const bool& paragraphGap, const bool& measureOnly)
{
    textBoxStyle style{maxWidth, justify, paragraphGap, m_flUIScale};
    textSink sink(*this, colour, f, false);
    // Without a sink the layout runs just the same and returns the height, but draws nothing.
    return layoutTextBox(units(text), position.x, position.y, style, f, measureOnly ? nullptr : &sink);
}

void morvena::drawTextWrapped(const wstr& text, const float& x, const float& y, const float& maxWidth,
                              const vec3& colour, font& f, const bool& shadow)
{
    textSink sink(*this, colour, f, shadow);
    layoutCenteredLines(units(text), x, y, maxWidth, f, sink);
}

// Draws the selection background first, then the characters over it, with the caret put in when
// the pen reaches its position.
void morvena::drawEditText(const wstr& text, const vec2& position, const vec3& colour, const vec3& selectionColour,
                           const int& selectionStart, const int& selectionEnd, const int& caret)
{
    const std::u16string_view chars = units(text);
    const int n = static_cast<int>(chars.size());
    const float s = m_flUIScale;
    const float lineHeight = std::round(14.0f * s);
    font& f = m_fontSmall;
    glUseProgram(static_cast<GLuint>(m_iUIProgram));
    if (selectionStart != selectionEnd) {
        const int start = std::clamp(selectionStart, 0, n);
        // The lower bound is start, so an end before the start gives an empty range instead of a
        // negative length. With 5 characters, a selection from 3 to 9 becomes 3 to 5.
        const int end = std::clamp(selectionEnd, start, n);
        const float a = textWidth(chars.substr(0, static_cast<size_t>(start)), f);
        const float b = textWidth(chars.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)), f);
        bindSkinTexture(kWhiteSkin);
        drawImageTinted(vec2(position.x + a, position.y), vec2(b, lineHeight), selectionColour, 0);
    }
    setTextColour(colour);
    glUniform1f(m_iOpacityLoc, 1.0f);
    float x = position.x;
    // Runs one step past the last character, so that a caret at the end of the text, or in an
    // empty one, is drawn too.
    for (int i = 0;; ++i) {
        if (i == caret && m_flBlinkTimer < 0.5f) {
            bindSkinTexture(kWhiteSkin);
            drawImageTinted(vec2(x, position.y + std::round(s)), vec2(std::round(s), lineHeight), kCaretColour, 0);
            // The caret was drawn in its own colour, so the text colour is set again; inside a
            // selection the test below replaces it with black.
            setTextColour(colour);
        }
        if (i >= n) break;
        if (selectionStart <= i && i < selectionEnd)
            setTextColour(kShadowColour);
        else if (i == selectionEnd)
            setTextColour(colour);
        // Drawing the caret binds the white skin, but drawChar binds its glyph's texture each
        // time, so the next character is unaffected.
        x += static_cast<float>(drawChar(chars[static_cast<size_t>(i)], x, position.y, f, false));
    }
}
