/*
 * Renders characters with FreeType and caches each as a texture with its metrics. font::get is the
 * main path: it looks the character up in a two-level table, and on a miss calls rasterizeGlyph,
 * passes the cell to the uploader and stores the result. m_aGlyphs owns the glyphs while the pages
 * hold plain pointers to them, so both are cleared together. With the default uploader, the first
 * get of a character needs a current GL context.
 */
#include "app/glyph_cache.h"

#include "app/ui_gl.h"
#include "core/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The baseline sits this many pixels above the bottom of the cell.
constexpr int kBaselineLift = 4;

void copyBitmap(const FT_Bitmap& bitmap, glyphCell& out)
{
    // A bitmap larger than the cell is cut off at the right and bottom, so the copy can't run past
    // the pixels.
    const int rows = std::min(static_cast<int>(bitmap.rows), out.side);
    const int columns = std::min(static_cast<int>(bitmap.width), out.side);
    if (!bitmap.buffer || rows <= 0 || columns <= 0) return;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(r) * bitmap.pitch;
        unsigned char* dst = out.pixels.data() + static_cast<size_t>(r) * static_cast<size_t>(out.side);
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(dst, src, static_cast<size_t>(columns));
        } else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            // Mono bitmaps pack eight pixels to a byte, leftmost in the highest bit: column 10 is
            // byte 1, mask 0x20.
            for (int c = 0; c < columns; ++c) dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
        }
    }
}

} // namespace

int glyphCellSide(int nominalSize, float uiScale)
{
    // Four spare pixels, then rounded down: size 13 at scale 1.25 gives 16.25 + 4, so a side of
    // 20.
    return static_cast<int>(std::floor(static_cast<float>(nominalSize) * uiScale + 4.0f));
}

bool rasterizeGlyph(FT_Face face, char16_t code, int cellSide, glyphCell& out)
{
    out.side = std::max(cellSide, 1);
    // The cell is filled with defaults before anything can fail, so a false return still leaves a
    // blank one fit to upload.
    out.pixels.assign(static_cast<size_t>(out.side) * static_cast<size_t>(out.side), 0);
    out.advance = 0;
    out.top = kBaselineLift;
    out.left = 0;
    if (!face) return false;
    // FT_Load_Char already falls back to glyph 0 for a missing character; the
    // second try covers a character whose own outline is damaged.
    if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0 && FT_Load_Glyph(face, 0, FT_LOAD_RENDER) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // FreeType advances are in 64ths of a pixel: 650 becomes 10.
    out.advance = static_cast<int>(slot->advance.x / 64);
    out.top = slot->bitmap_top + kBaselineLift;
    out.left = slot->bitmap_left;
    copyBitmap(slot->bitmap, out);
    return true;
}

unsigned int uploadGlyphTexture(const glyphCell& cell)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Cell rows are packed without padding. At an alignment of 4, a side of 21 would be read as 24
    // bytes a row and skew the glyph. The caller's setting is put back afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, cell.side, cell.side, 0, GL_RED, GL_UNSIGNED_BYTE, cell.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

font::~font() { close(); }

void font::close()
{
    // Glyph textures die with the GL context; only the face is ours to close.
    if (m_face) FT_Done_Face(m_face);
    m_face = nullptr;
    m_aGlyphs.clear();
    for (std::unique_ptr<page>& p : m_aPages) p.reset();
}

bool font::load(FT_Library library, const char* path, int pixelWidth, int pixelHeight, int nominalSize, float uiScale)
{
    m_iNominalSize = nominalSize;
    m_iCellSide = glyphCellSide(nominalSize, uiScale);
    // Closing first drops glyphs made from the former face, so a font can be loaded again.
    close();
    if (!library || FT_New_Face(library, path, 0, &m_face) != 0) {
        m_face = nullptr;
        logLine("ERROR: could not open font file %s", path);
        return false;
    }
    if (FT_Set_Pixel_Sizes(m_face, static_cast<FT_UInt>(std::max(pixelWidth, 1)),
                           static_cast<FT_UInt>(std::max(pixelHeight, 1))) != 0) {
        logLine("ERROR: font %s cannot be set to %i x %i pixels", path, pixelWidth, pixelHeight);
        FT_Done_Face(m_face);
        m_face = nullptr;
        return false;
    }
    return true;
}

const glyph* font::find(char16_t code) const
{
    // The high byte picks the page and the low byte the slot: 0x0416 is slot 0x16 of page 4.
    // Unlike get, this creates nothing and returns null for a character not used yet.
    const page* p = m_aPages[code >> 8].get();
    return p ? (*p)[code & 0xFF] : nullptr;
}

const glyph& font::get(char16_t code)
{
    std::unique_ptr<page>& p = m_aPages[code >> 8];
    if (!p) p = std::make_unique<page>(page{});
    glyph*& slot = (*p)[code & 0xFF];
    if (slot) return *slot;
    glyphCell cell;
    // The result is not checked: a failed character is cached as a blank with no advance and is
    // not tried again on each use.
    rasterizeGlyph(m_face, code, m_iCellSide, cell);
    auto made = std::make_unique<glyph>();
    made->m_iCode = code;
    made->m_iAdvance = cell.advance;
    made->m_iTop = cell.top;
    made->m_iLeft = cell.left;
    made->m_iTexture = m_fnUpload ? m_fnUpload(cell) : 0;
    // The glyph sits in its own allocation, so this pointer and references given out earlier
    // survive growth of the vector, until close.
    slot = made.get();
    m_aGlyphs.push_back(std::move(made));
    return *slot;
}
