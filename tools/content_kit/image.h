#pragma once
// An 8-bit RGB or RGBA picture in memory, top row first, with the few drawing
// operations placeholder art needs.

#include <cstdint>
#include <vector>

namespace content {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Image {
public:
    Image(int width, int height, int channels, Colour fill = {});
    // Takes rows of texels already laid out as this class keeps them (top row
    // first, channels interleaved), as a decoder writes them.
    static Image ofTexels(int width, int height, int channels, std::vector<std::uint8_t> pixels);

    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }
    int channels() const { return m_iChannels; }
    const std::vector<std::uint8_t>& pixels() const { return m_aPixels; }

    // Out-of-range coordinates are ignored, so shapes may overlap the border.
    // Defined here so that the per-pixel loops of the large layers inline them.
    void set(int x, int y, Colour c)
    {
        if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return;
        std::uint8_t* p = &m_aPixels[offset(x, y)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        if (m_iChannels == 4) p[3] = c.a;
    }
    Colour get(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight) return {};
        const std::uint8_t* p = &m_aPixels[offset(x, y)];
        return {p[0], p[1], p[2], m_iChannels == 4 ? p[3] : std::uint8_t(255)};
    }
    // Draws c over the pixel with coverage 0..1 (alpha blending of colour and alpha).
    void blend(int x, int y, Colour c, float coverage);

    void fill(Colour c);
    void fillRect(int x0, int y0, int x1, int y1, Colour c); // x1, y1 exclusive
    void frameRect(int x0, int y0, int x1, int y1, int thickness, Colour c);
    // Anti-aliased disc of radius r around the pixel centre (cx, cy).
    void fillCircle(float cx, float cy, float r, Colour c);
    void ring(float cx, float cy, float r, float thickness, Colour c);
    // Anti-aliased line of the given width.
    void line(float x0, float y0, float x1, float y1, float width, Colour c);
    // Filled polygon (even-odd), points as x, y pairs in pixel units.
    void fillPolygon(const std::vector<float>& xy, Colour c);

private:
    struct texelsTag {};
    Image(texelsTag, int width, int height, int channels, std::vector<std::uint8_t> pixels);

    std::size_t offset(int x, int y) const { return (static_cast<std::size_t>(y) * m_iWidth + x) * m_iChannels; }

    int m_iWidth;
    int m_iHeight;
    int m_iChannels;
    std::vector<std::uint8_t> m_aPixels;
};

} // namespace content
