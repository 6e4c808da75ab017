/*
 * Draws simple shapes into an interleaved 8-bit pixel buffer. Circles, rings and lines walk a
 * bounding box, turn each pixel centre's distance from the shape into a coverage of 0 to 1 and
 * pass it to blend, which mixes through get and set; rectangles and polygons write hard edges
 * straight through set. Both constructors fix the buffer at width * height * channels bytes, and
 * the offsets used by get and set rely on that size. Shapes drawn later cover earlier ones, so the
 * order of calls is the order of the layers.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

namespace content {

namespace {

std::uint8_t mix(std::uint8_t a, std::uint8_t b, float t)
{
    // With t in 0..1 the result stays between a and b, so the cast cannot wrap: 100 towards 200 at
    // 0.25 gives 125. The difference is taken as int and may be negative.
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

float distanceToSegment(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    // A segment of zero length has no direction; t = 0 then measures the distance to its one point
    // instead of dividing by zero.
    float t = lengthSquared > 0 ? ((px - x0) * dx + (py - y0) * dy) / lengthSquared : 0.0f;
    // Clamping gives lines round ends: from (0, 0) to (10, 0), the point (13, 4) has t = 1.3,
    // clamped to 1, and so lies 5 away.
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

void checkImageShape(int width, int height, int channels)
{
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4))
        throw std::invalid_argument("image must have a positive size and 3 or 4 channels");
}

// The byte every channel of c holds, when they all hold the same one.
std::optional<std::uint8_t> repeatedChannelByte(Colour c, int channels)
{
    // Alpha is not stored in three channels, so opaque black counts as one repeated byte in RGB
    // but not in RGBA.
    if (c.r == c.g && c.g == c.b && (channels == 3 || c.b == c.a)) return c.r;
    return std::nullopt;
}

} // namespace

Image::Image(int width, int height, int channels, Colour fillColour)
    : m_iWidth(width), m_iHeight(height), m_iChannels(channels)
{
    // This must precede the size calculation, where a negative width would turn into a huge
    // unsigned number.
    checkImageShape(width, height, channels);
    const std::size_t size = static_cast<std::size_t>(width) * height * channels;
    // A colour of one repeated byte is written in the allocation's own pass,
    // not after a pass of zeros.
    if (std::optional<std::uint8_t> byte = repeatedChannelByte(fillColour, channels)) {
        m_aPixels.assign(size, *byte);
        return;
    }
    m_aPixels.resize(size);
    fill(fillColour);
}

Image Image::ofTexels(int width, int height, int channels, std::vector<std::uint8_t> pixels)
{
    return Image(texelsTag{}, width, height, channels, std::move(pixels));
}

Image::Image(texelsTag, int width, int height, int channels, std::vector<std::uint8_t> pixels)
    : m_iWidth(width), m_iHeight(height), m_iChannels(channels), m_aPixels(std::move(pixels))
{
    checkImageShape(width, height, channels);
    // The parameter has been moved from by now, so the member is what gets measured.
    if (m_aPixels.size() != static_cast<std::size_t>(width) * height * channels)
        throw std::invalid_argument("image texels do not match its size");
}

void Image::blend(int x, int y, Colour c, float coverage)
{
    if (x < 0 || y < 0 || x >= m_iWidth || y >= m_iHeight || coverage <= 0.0f) return;
    // The colour's own alpha scales the coverage: alpha 128 at coverage 0.5 gives t of about 0.25.
    const float t = std::min(coverage, 1.0f) * (c.a / 255.0f);
    const Colour under = get(x, y);
    Colour out{mix(under.r, c.r, t), mix(under.g, c.g, t), mix(under.b, c.b, t),
               static_cast<std::uint8_t>(std::lround(under.a + (255 - under.a) * t))};
    set(x, y, out);
}

void Image::fill(Colour c)
{
    // The large layers start from a fill: one pixel is copied out over the
    // whole buffer rather than set one by one.
    if (std::optional<std::uint8_t> byte = repeatedChannelByte(c, m_iChannels)) {
        std::fill(m_aPixels.begin(), m_aPixels.end(), *byte);
        return;
    }
    const std::uint8_t pixel[4] = {c.r, c.g, c.b, c.a};
    const std::size_t stride = static_cast<std::size_t>(m_iChannels);
    // With three channels the stride leaves out the fourth byte, alpha. The buffer is a whole
    // number of strides, so the last copy ends exactly at its end.
    for (std::size_t at = 0; at < m_aPixels.size(); at += stride) std::copy_n(pixel, stride, m_aPixels.begin() + at);
}

void Image::fillRect(int x0, int y0, int x1, int y1, Colour c)
{
    for (int y = std::max(0, y0); y < std::min(m_iHeight, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(m_iWidth, x1); ++x) set(x, y, c);
}

void Image::frameRect(int x0, int y0, int x1, int y1, int thickness, Colour c)
{
    // The bands lie inside the rectangle and overlap at the corners, which does no harm because
    // set replaces a pixel rather than blending it twice.
    fillRect(x0, y0, x1, y0 + thickness, c);
    fillRect(x0, y1 - thickness, x1, y1, c);
    fillRect(x0, y0, x0 + thickness, y1, c);
    fillRect(x1 - thickness, y0, x1, y1, c);
}

void Image::fillCircle(float cx, float cy, float r, Colour c)
{
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The edge fades over one pixel: for r = 5, coverage is 1 at distance 4.5, 0.5 at 5
            // and 0 at 5.5. The box above is a pixel wider to hold that fade.
            blend(x, y, c, std::clamp(r - d + 0.5f, 0.0f, 1.0f));
        }
}

void Image::ring(float cx, float cy, float r, float thickness, Colour c)
{
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            // r is the outer edge. With r = 10 and thickness 4 the band is centred on 8 and spans
            // 6 to 10.
            const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - (r - thickness / 2));
            blend(x, y, c, std::clamp(thickness / 2 - d + 0.5f, 0.0f, 1.0f));
        }
}

void Image::line(float x0, float y0, float x1, float y1, float width, Colour c)
{
    const float half = width / 2;
    const int left = static_cast<int>(std::min(x0, x1) - half - 1),
              right = static_cast<int>(std::max(x0, x1) + half + 1);
    const int top = static_cast<int>(std::min(y0, y1) - half - 1),
              bottom = static_cast<int>(std::max(y0, y1) + half + 1);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            const float d = distanceToSegment(x + 0.5f, y + 0.5f, x0, y0, x1, y1);
            blend(x, y, c, std::clamp(half - d + 0.5f, 0.0f, 1.0f));
        }
}

void Image::fillPolygon(const std::vector<float>& xy, Colour c)
{
    const std::size_t n = xy.size() / 2;
    if (n < 3) return;
    // Only the polygon's bounding box can be inside it.
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (std::size_t i = 1; i < n; ++i) {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    const int top = std::max(0, static_cast<int>(std::floor(minY)) - 1);
    const int bottom = std::min(m_iHeight - 1, static_cast<int>(std::ceil(maxY)) + 1);
    const int left = std::max(0, static_cast<int>(std::floor(minX)) - 1);
    const int right = std::min(m_iWidth - 1, static_cast<int>(std::ceil(maxX)) + 1);
    for (int y = top; y <= bottom; ++y) {
        const float py = y + 0.5f;
        for (int x = left; x <= right; ++x) {
            const float px = x + 0.5f;
            bool inside = false;
            // j trails i and starts at the last point, so the closing edge is tested without
            // repeating the first point.
            for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
                const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                // Counts the edges crossed by a ray towards +x. The first test skips horizontal
                // edges, so the division never meets zero, and counts a vertex level with the ray
                // consistently for its two edges.
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            if (inside) set(x, y, c);
        }
    }
}

} // namespace content
