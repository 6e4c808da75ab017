#pragma once
// Whole pictures of tileable value noise, made a row at a time. The large
// terrain layers need several noise fields each; evaluating the hash for every
// pixel would make the generator slow in the sanitiser build, so the lattice
// is hashed once per cell and the pixels only interpolate.

#include <cstdint>
#include <vector>

namespace content {

class NoiseField {
public:
    NoiseField(int width, int height) : m_iWidth(width), m_iHeight(height), m_aValues(std::size_t(width) * height) {}

    // Sum of `octaves` layers of value noise, the first with cells of `cell`
    // pixels, each next one half the size and half the weight. The picture
    // repeats across its width and height (both multiples of `cell`).
    static NoiseField fractal(int width, int height, int cell, int octaves, std::uint32_t seed);

    int width() const { return m_iWidth; }
    int height() const { return m_iHeight; }
    float at(int x, int y) const { return m_aValues[std::size_t(wrap(y, m_iHeight)) * m_iWidth + wrap(x, m_iWidth)]; }
    float& at(int x, int y) { return m_aValues[std::size_t(wrap(y, m_iHeight)) * m_iWidth + wrap(x, m_iWidth)]; }

    // Stretches the values to fill 0..1 exactly, so a noise alpha spans its range.
    void normalise();

private:
    // Reads at small offsets are the common case; they avoid the divisions.
    static int wrap(int v, int n)
    {
        if (v >= 0 && v < n) return v;
        if (v >= n && v < 2 * n) return v - n;
        return ((v % n) + n) % n;
    }

    int m_iWidth;
    int m_iHeight;
    std::vector<float> m_aValues;
};

} // namespace content
