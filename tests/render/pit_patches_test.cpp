// The pit table on a small world with ground: which cells a pit takes at
// each heading, the vertices it marks and the texels and records it sends up
// (through the GPU seam), consecutive runs, removal and a full table.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/model.h"
#include "core/log.h"
#include "render/terrain/pit_patches.h"
#include "tests/support/headless_map_view.h"
#include "world/gpu_seam.h"

namespace {

constexpr float CELL = terrain::CELL_SIZE;

// A pit building that keeps its run as the pits of the game do.
class testPit : public testEntity {
public:
    testPit() : testEntity(BUILDING) {}
    bool isPit() const override { return true; }
    void onPitPatchesRemoved(int first, int count) override
    {
        if (m_iFirst > first) m_iFirst -= count;
    }
    int m_iFirst = 0;
    int m_iCount = 0;
};

class PitPatches : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_world.buildGround([](float, float) { return 10.0f; });
        // The hole model: four cells along x, two along z.
        auto* hole = new model(0, 0, 0, str(""), str("pit_hole.tst"));
        for (const vec2& c :
             {vec2(-2 * CELL, -CELL), vec2(2 * CELL, -CELL), vec2(2 * CELL, CELL), vec2(-2 * CELL, CELL)}) {
            modelVertex v;
            v.position = vec3(c.x, 0.0f, c.y);
            hole->m_aVertices.push(v);
        }
        w().m_assets.m_aModels.push(hole);
    }
    uiMapView& w() { return m_world.world(); }
    float holeAt(float x, float z) const
    {
        const int r = static_cast<int>(std::lround(x / CELL)) + 512, c = static_cast<int>(std::lround(z / CELL)) + 512;
        return m_world.world().m_pTerrain[terrain::vertexIndex(r, c)].m_flPitHole;
    }
    // Texels rewritten, each counted once however often it went up.
    int texelsWritten() const
    {
        std::set<std::pair<int, int>> texels;
        for (const auto& c : m_gpu.m_aCalls)
            if (c.m_eKind == recordingGpuSeam::call::TEXEL) texels.insert({c.m_iX, c.m_iY});
        return static_cast<int>(texels.size());
    }
    int calls(recordingGpuSeam::call::kind kind) const
    {
        int n = 0;
        for (const auto& c : m_gpu.m_aCalls) n += c.m_eKind == kind;
        return n;
    }
    testPit* dig(const vec3& at, float angle)
    {
        auto* pit = m_world.spawn(new testPit());
        pit->m_iFirst = w().m_iTextureMapRecords;
        pit->m_iCount = digTerrainPit(w(), at, angle);
        return pit;
    }

    mutable headlessMapView m_world;
    recordingGpuSeam m_gpu;
    scopedSeam<gpuSeam> m_scope{m_world.world().m_seams, m_gpu};
};

// Off the grid lines by 5 units, the 4 x 2 cell outline overlaps 5 x 3
// cells at every right angle (3 x 5 turned a quarter).
TEST_F(PitPatches, APitTakesTheCellsUnderItsOutline)
{
    const struct {
        float angle;
        int cells;
        int marked;
    } cases[] = {{0.0f, 15, 8}, {90.0f, 15, 8}, {180.0f, 15, 8}, {270.0f, 15, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        m_gpu.m_aCalls.clear();
        w().m_iTextureMapRecords = 0;
        const int taken = digTerrainPit(w(), vec3(5.0f, 0.0f, 5.0f), c.angle);
        EXPECT_EQ(taken, c.cells);
        EXPECT_EQ(w().m_iTextureMapRecords, c.cells);
        EXPECT_EQ(texelsWritten(), c.marked);
        ASSERT_EQ(calls(recordingGpuSeam::call::BUFFER), c.cells);
        // One record at a time, each at its own place.
        int i = 0;
        for (const auto& call : m_gpu.m_aCalls) {
            if (call.m_eKind != recordingGpuSeam::call::BUFFER) continue;
            EXPECT_EQ(call.m_iOffset, static_cast<size_t>(i++) * sizeof(pitPatch));
            EXPECT_EQ(call.m_aBytes.size(), sizeof(pitPatch));
        }
        const pitPatch& first = w().aTextureMapRecords[0];
        EXPECT_FLOAT_EQ(first.m_flAngle, c.angle * 0.017453292519943295f);
        EXPECT_EQ(first.m_flAmount, 0.0f);
        EXPECT_FLOAT_EQ(first.m_aTexOffset[0], 5.0f - first.m_aCorner[0]);
        removePitPatches(w(), 0, taken);
    }
}

TEST_F(PitPatches, InnerVerticesSinkAndTheirTexelsSayIt)
{
    dig(vec3(5.0f, 0.0f, 5.0f), 0.0f);
    // Strictly inside: x from -34 to 44, z from -14.5 to 24.5.
    for (float x : {-CELL, 0.0f, CELL, 2 * CELL})
        for (float z : {0.0f, CELL}) EXPECT_EQ(holeAt(x, z), 1.0f) << x << "," << z;
    EXPECT_EQ(holeAt(-2 * CELL, 0.0f), 0.0f); // its cell is patched, it is not inside
    EXPECT_EQ(holeAt(0.0f, -CELL), 0.0f);
    for (const auto& call : m_gpu.m_aCalls) {
        if (call.m_eKind != recordingGpuSeam::call::TEXEL) continue;
        float rgba[4];
        std::memcpy(rgba, call.m_aBytes.data(), sizeof(rgba));
        EXPECT_EQ(call.m_iTarget, w().m_iElevationTexture);
        EXPECT_EQ(rgba[2], 1.0f);
        EXPECT_NEAR(rgba[0], (10.0f + 50.0f) / 350.0f, 1e-5f);
    }
}

TEST_F(PitPatches, RunsFollowEachOtherAndRemovalMovesTheLaterOnesDown)
{
    testPit* a = dig(vec3(5.0f, 0.0f, 5.0f), 0.0f);
    testPit* b = dig(vec3(1005.0f, 0.0f, 5.0f), 90.0f);
    EXPECT_EQ(a->m_iFirst, 0);
    EXPECT_EQ(b->m_iFirst, a->m_iCount);
    const pitPatch firstOfB = w().aTextureMapRecords[b->m_iFirst];

    m_gpu.m_aCalls.clear();
    setPitPatchAmount(w(), b->m_iFirst, b->m_iCount, 0.5f);
    ASSERT_EQ(m_gpu.m_aCalls.size(), 1u);
    EXPECT_EQ(m_gpu.m_aCalls[0].m_iOffset, static_cast<size_t>(b->m_iFirst) * sizeof(pitPatch));
    EXPECT_EQ(m_gpu.m_aCalls[0].m_aBytes.size(), static_cast<size_t>(b->m_iCount) * sizeof(pitPatch));
    EXPECT_EQ(w().aTextureMapRecords[a->m_iFirst].m_flAmount, 0.0f);

    m_gpu.m_aCalls.clear();
    removePitPatches(w(), a->m_iFirst, a->m_iCount);
    EXPECT_EQ(b->m_iFirst, 0);
    EXPECT_EQ(b->m_iCount, 15);
    EXPECT_EQ(w().m_iTextureMapRecords, 15);
    EXPECT_EQ(w().aTextureMapRecords[0].m_aCorner[0], firstOfB.m_aCorner[0]);
    EXPECT_EQ(w().aTextureMapRecords[0].m_flAmount, 0.5f);
    EXPECT_EQ(holeAt(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(holeAt(1005.0f - 5.0f, 0.0f), 1.0f);
    // The moved records go up in one piece from the removed run's place.
    EXPECT_EQ(calls(recordingGpuSeam::call::BUFFER), 1);
}

TEST_F(PitPatches, APitThatDoesNotFitIsRefusedWithAWarning)
{
    w().m_iTextureMapRecords = PIT_PATCH_CAPACITY - 10;
    gbVerbose = true;
    testing::internal::CaptureStdout();
    const int taken = digTerrainPit(w(), vec3(5.0f, 0.0f, 5.0f), 0.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    gbVerbose = false;
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(w().m_iTextureMapRecords, PIT_PATCH_CAPACITY - 10);
    EXPECT_TRUE(m_gpu.m_aCalls.empty());
    EXPECT_EQ(holeAt(0.0f, 0.0f), 0.0f);
    EXPECT_NE(log.find("WARNING: "), std::string::npos) << log;

    // Exactly the room it needs is enough.
    w().m_iTextureMapRecords = PIT_PATCH_CAPACITY - 15;
    EXPECT_EQ(digTerrainPit(w(), vec3(5.0f, 0.0f, 5.0f), 0.0f), 15);
    EXPECT_EQ(w().m_iTextureMapRecords, PIT_PATCH_CAPACITY);
}

// At the corner of the grid only the cells of the grid are looked at.
TEST_F(PitPatches, APitAtTheGridsEdgeTakesOnlyCellsOfTheGrid)
{
    const float edge = terrain::GRID_ORIGIN + terrain::GRID_CELLS * CELL;
    const int taken = digTerrainPit(w(), vec3(edge - 5.0f, 0.0f, edge - 5.0f), 0.0f);
    EXPECT_GT(taken, 0);
    EXPECT_LT(taken, 15);
    for (int k = 0; k < taken; ++k)
        for (int v : w().aTextureMapRecords[k].m_aiVertices) EXPECT_LT(v, terrain::VERTEX_COUNT);
}

} // namespace
