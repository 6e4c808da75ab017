#include "render/water_scissor.h"

#include <algorithm>
#include <cmath>

bool gbClipWater = true;

namespace {

constexpr int SIDE = terrain::CHUNKS_PER_SIDE;
// The clip-space w below which a point counts as behind the eye.
constexpr float NEAR_W = 1e-3f;

// The screen bounds in normalised device coordinates of what was added.
struct screenBounds {
    float m_flLowX = 1.0f, m_flLowY = 1.0f, m_flHighX = -1.0f, m_flHighY = -1.0f;
    bool m_bAny = false;

    void add(const vec4& p)
    {
        const float x = p.x / p.w, y = p.y / p.w;
        m_flLowX = m_bAny ? std::min(m_flLowX, x) : x;
        m_flHighX = m_bAny ? std::max(m_flHighX, x) : x;
        m_flLowY = m_bAny ? std::min(m_flLowY, y) : y;
        m_flHighY = m_bAny ? std::max(m_flHighY, y) : y;
        m_bAny = true;
    }
};

vec4 between(const vec4& a, const vec4& b, float t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// How far inside each side of the view a clip-space point lies: the four
// edges of the window and the eye's plane.
constexpr int CLIP_PLANES = 5;
float inside(const vec4& p, int plane)
{
    switch (plane) {
    case 0: return p.w - p.x;
    case 1: return p.w + p.x;
    case 2: return p.w - p.y;
    case 3: return p.w + p.y;
    default: return p.w - NEAR_W;
    }
}

// The water level's rectangle from (x0, z0) to (x1, z1), cut to the view,
// added to the bounds.
void addRectangle(screenBounds& bounds, const mat4& viewProj, float x0, float z0, float x1, float z1)
{
    // Each plane adds a vertex at most.
    constexpr int MOST = 4 + CLIP_PLANES;
    vec4 polygon[MOST] = {viewProj.transform(vec3(x0, 0.0f, z0)), viewProj.transform(vec3(x1, 0.0f, z0)),
                          viewProj.transform(vec3(x1, 0.0f, z1)), viewProj.transform(vec3(x0, 0.0f, z1))};
    int count = 4;
    for (int plane = 0; plane < CLIP_PLANES && count > 0; ++plane) {
        vec4 cut[MOST];
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const vec4& a = polygon[i];
            const vec4& b = polygon[(i + 1) % count];
            const float da = inside(a, plane), db = inside(b, plane);
            if (da >= 0.0f) cut[kept++] = a;
            if ((da >= 0.0f) != (db >= 0.0f)) cut[kept++] = between(a, b, da / (da - db));
        }
        std::copy(cut, cut + kept, polygon);
        count = kept;
    }
    for (int i = 0; i < count; ++i) bounds.add(polygon[i]);
}

int pixelAt(float ndc, int size, bool high)
{
    const float at = (std::clamp(ndc, -1.0f, 1.0f) + 1.0f) * 0.5f * static_cast<float>(size);
    // A pixel of margin either side covers the rasteriser's rounding.
    return std::clamp(high ? static_cast<int>(std::ceil(at)) + 1 : static_cast<int>(std::floor(at)) - 1, 0, size);
}

} // namespace

waterRect waterScreenRect(const chunk_array<terrainChunk>& chunks, const mat4& viewProj, int width, int height)
{
    const waterRect whole;
    // A grid not laid out yet holds no heights to go by.
    if (chunks.size() != terrain::CHUNK_COUNT) return whole;
    std::bitset<terrain::CHUNK_COUNT> wet;
    for (const terrainChunk& c : chunks) {
        if (c.m_iCellX < 0 || c.m_iCellX >= SIDE || c.m_iCellZ < 0 || c.m_iCellZ >= SIDE) return whole;
        if (!(c.m_flLowestGround > 0.0f)) wet.set(static_cast<size_t>(c.m_iCellX * SIDE + c.m_iCellZ));
    }
    screenBounds bounds;
    // The plane beyond the grid, whose ground is the background's: at the
    // horizon, a band of the window at most.
    const float edge = terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * SIDE;
    const float inner = terrain::GRID_ORIGIN;
    addRectangle(bounds, viewProj, -WATER_PLANE_HALF_SIDE, -WATER_PLANE_HALF_SIDE, inner, WATER_PLANE_HALF_SIDE);
    addRectangle(bounds, viewProj, edge, -WATER_PLANE_HALF_SIDE, WATER_PLANE_HALF_SIDE, WATER_PLANE_HALF_SIDE);
    addRectangle(bounds, viewProj, inner, -WATER_PLANE_HALF_SIDE, edge, inner);
    addRectangle(bounds, viewProj, inner, edge, edge, WATER_PLANE_HALF_SIDE);
    for (int x = 0; x < SIDE; ++x)
        for (int z = 0; z < SIDE; ++z) {
            bool near = false;
            for (int dx = -1; dx <= 1 && !near; ++dx)
                for (int dz = -1; dz <= 1 && !near; ++dz) {
                    const int nx = x + dx, nz = z + dz;
                    near = nx >= 0 && nz >= 0 && nx < SIDE && nz < SIDE && wet[static_cast<size_t>(nx * SIDE + nz)];
                }
            if (!near) continue;
            const float x0 = terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * static_cast<float>(x);
            const float z0 = terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * static_cast<float>(z);
            addRectangle(bounds, viewProj, x0, z0, x0 + terrain::CHUNK_SIZE, z0 + terrain::CHUNK_SIZE);
        }
    waterRect rect;
    rect.m_bWhole = false;
    if (!bounds.m_bAny) return rect;
    rect.m_iX = pixelAt(bounds.m_flLowX, width, false);
    rect.m_iY = pixelAt(bounds.m_flLowY, height, false);
    rect.m_iWidth = pixelAt(bounds.m_flHighX, width, true) - rect.m_iX;
    rect.m_iHeight = pixelAt(bounds.m_flHighY, height, true) - rect.m_iY;
    if (rect.m_iX == 0 && rect.m_iY == 0 && rect.m_iWidth == width && rect.m_iHeight == height) return whole;
    return rect;
}
