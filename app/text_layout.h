#pragma once

#include <string>
#include <string_view>

// Placement of words and lines for the text drawing of the UI. It knows fonts
// only through their advances, so it runs (and is tested) without a GL context.

// What the layout needs of a font.
class textLayoutFont {
public:
    virtual ~textLayoutFont() = default;
    // Horizontal advance of one character in whole pixels.
    virtual int advanceOf(char16_t character) = 0;
    // Design size in pixels at UI scale 1.
    virtual int nominalSize() const = 0;
};

// Receives the pieces of text the layout places, top-left corner of the line.
class textLayoutSink {
public:
    virtual ~textLayoutSink() = default;
    virtual void placeText(std::u16string_view text, float x, float y) = 0;
};

struct textBoxStyle {
    float maxWidth = 0.0f;
    bool justify = false;
    bool paragraphGap = false;
    float uiScale = 1.0f;
};

constexpr char16_t kLineFeed = 10;
constexpr char16_t kBlank = 32;

// Sum of the advances; 0 for an empty text.
float textWidth(std::u16string_view text, textLayoutFont& font);

// The text as it fits maxWidth on one line: whole when it fits, else its
// start and its end around "..." (a path keeps its drive and its last
// folders). Even the dots alone are kept when nothing else fits.
std::u16string elideMiddle(std::u16string_view text, float maxWidth, textLayoutFont& font);

// Height of one justified line of the font at the given UI scale.
float justifiedLineHeight(int nominalSize, float uiScale);

// Lays out a block of paragraphs (split at line feeds) and words (split at
// blanks), wrapping at maxWidth. Without a sink it only measures. Returns the
// height used.
float layoutTextBox(std::u16string_view text, float x0, float y0, const textBoxStyle& style, textLayoutFont& font,
                    textLayoutSink* sink);

// Lays out words in lines centred within maxWidth; a line closes after the
// first word that no longer fits, keeping that word. Lines are two nominal
// sizes apart.
void layoutCenteredLines(std::u16string_view text, float x, float y, float maxWidth, textLayoutFont& font,
                         textLayoutSink& sink);
