#pragma once

#include "app/text_layout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <vector>

// One character of one font, with its coverage cell as a GL texture.
struct glyph {
    unsigned int m_iTexture = 0;
    int m_iCode = 0;
    int m_iAdvance = 0; // pixels, FreeType advance truncated
    int m_iTop = 0;     // FreeType bitmap top + 4
    int m_iLeft = 0;    // FreeType bitmap left
};

// A glyph rendered by FreeType into a square coverage cell of side `side`,
// top row first, the bitmap in its top-left corner.
struct glyphCell {
    std::vector<unsigned char> pixels;
    int side = 0;
    int advance = 0;
    int top = 0;
    int left = 0;
};

// Side of the square glyph cell of a font at a UI scale.
int glyphCellSide(int nominalSize, float uiScale);

// Renders one character; a character the face lacks comes out as the face's
// missing-glyph shape. Returns false (and an empty cell of the right side)
// when FreeType cannot render even that.
bool rasterizeGlyph(FT_Face face, char16_t code, int cellSide, glyphCell& out);

// Turns a rendered cell into a texture; the default uploads to the current GL
// context.
using glyphUploader = unsigned int (*)(const glyphCell& cell);
unsigned int uploadGlyphTexture(const glyphCell& cell);

// A FreeType face at one pixel size with the glyphs made from it so far. Each
// character is rendered and uploaded once, on its first use, and found again
// in constant time.
class font : public textLayoutFont {
public:
    font() = default;
    font(const font&) = delete;
    font& operator=(const font&) = delete;
    ~font() override;

    // Opens the face at the given pixel size. Logs and returns false when the
    // file cannot be read as a font.
    bool load(FT_Library library, const char* path, int pixelWidth, int pixelHeight, int nominalSize, float uiScale);

    // The cached glyph, created on the first use.
    const glyph& get(char16_t code);
    const glyph* find(char16_t code) const;

    int advanceOf(char16_t code) override { return get(code).m_iAdvance; }
    int nominalSize() const override { return m_iNominalSize; }
    int cellSide() const { return m_iCellSide; }
    bool isLoaded() const { return m_face != nullptr; }
    // Closes the face and forgets the glyphs; needed before the FreeType
    // library that made the face is released.
    void close();
    size_t glyphCount() const { return m_aGlyphs.size(); }

    void setUploader(glyphUploader uploader) { m_fnUpload = uploader; }

    FT_Face m_face = nullptr;
    std::vector<std::unique_ptr<glyph>> m_aGlyphs; // creation order
    int m_iNominalSize = 0;
    int m_iCellSide = 0;

private:
    using page = std::array<glyph*, 256>;
    std::array<std::unique_ptr<page>, 256> m_aPages;
    glyphUploader m_fnUpload = uploadGlyphTexture;
};
