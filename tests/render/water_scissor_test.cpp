#include <gtest/gtest.h>

#include "render/camera.h"
#include "render/water_scissor.h"
#include "world/terrain/view_matrices.h"

namespace {

constexpr int kSide = 100;

// The whole grid of chunks, its ground 10 above the water but in the chunks
// listed, which dip into it.
chunk_array<terrainChunk> grid(std::initializer_list<vec3> wetPoints)
{
    chunk_array<terrainChunk> chunks;
    for (int x = 0; x < terrain::CHUNKS_PER_SIDE; ++x)
        for (int z = 0; z < terrain::CHUNKS_PER_SIDE; ++z) {
            terrainChunk c;
            c.m_iCellX = x;
            c.m_iCellZ = z;
            c.m_flLowestGround = 10.0f;
            for (const vec3& p : wetPoints)
                if (static_cast<int>((p.x - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE) == x &&
                    static_cast<int>((p.z - terrain::GRID_ORIGIN) / terrain::CHUNK_SIZE) == z)
                    c.m_flLowestGround = -5.0f;
            chunks.push(c);
        }
    return chunks;
}

mat4 view(const vec3& eye, const vec3& at, const vec3& up)
{
    mat4 look;
    makeLookAt(&look, eye, at, up);
    return camera::perspective(camera::FIELD_OF_VIEW, 1.0f) * look;
}

bool holds(const waterRect& r, int x, int y)
{
    return r.m_bWhole || (x >= r.m_iX && x < r.m_iX + r.m_iWidth && y >= r.m_iY && y < r.m_iY + r.m_iHeight);
}

// The water's rectangle holds the chunks that dip into the water and the
// plane beyond the grid, cut to the view (a chunk behind the eye adds
// nothing), and nothing where only dry ground lies below.
TEST(WaterScissor, TheRectangleHoldsTheWetChunksAndThePlaneBeyondTheGridAsTheViewSeesThem)
{
    const mat4 down = view(vec3(0, 1000, 0), vec3(0, 0, 0), vec3(0, 0, -1));
    const mat4 ahead = view(vec3(0, 300, 0), vec3(0, 300, 1000), vec3(0, 1, 0));

    const waterRect dry = waterScreenRect(grid({}), down, kSide, kSide);
    EXPECT_FALSE(dry.m_bWhole);
    EXPECT_TRUE(dry.m_iWidth == 0 || dry.m_iHeight == 0) << "dry ground below, the grid's rim out of view";

    const waterRect below = waterScreenRect(grid({vec3(0, 0, 0)}), down, kSide, kSide);
    EXPECT_FALSE(below.m_bWhole);
    EXPECT_TRUE(holds(below, kSide / 2, kSide / 2)) << "the wet chunk below the eye";
    EXPECT_LT(below.m_iWidth * below.m_iHeight, kSide * kSide);

    const waterRect behind = waterScreenRect(grid({vec3(0, 0, -2000)}), ahead, kSide, kSide);
    const waterRect beyond = waterScreenRect(grid({}), ahead, kSide, kSide);
    EXPECT_EQ(behind.m_iY, beyond.m_iY) << "a wet chunk behind the eye adds nothing";
    EXPECT_EQ(behind.m_iHeight, beyond.m_iHeight);
    EXPECT_FALSE(beyond.m_bWhole);
    EXPECT_TRUE(holds(beyond, kSide / 2, kSide / 2 - 1)) << "the plane beyond the grid, just below the horizon";
    EXPECT_LT(beyond.m_iHeight, kSide / 4);

    EXPECT_TRUE(waterScreenRect(chunk_array<terrainChunk>(), down, kSide, kSide).m_bWhole)
        << "no grid to go by: the whole target";
}

} // namespace
