// Levelling building sites. Goals on a 2-core machine of this class: one
// house-sized yard at most 2 ms; replaying 400 saved flatten records as a
// game load does at most 0.5 s.
#include <benchmark/benchmark.h>

#include <memory>

#include "tests/support/headless_map_view.h"
#include "world/map_view.h"
#include "world/placement/site_preparation.h"

namespace {

// Lays a tilted plane, height 20 + 0.01x - 0.02z: at (300, 200) it is 20 + 3 - 4 = 19, six below
// the house yard's level.
void rollingGround(uiMapView& w)
{
    w.m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
    for (int i = 0; i < terrain::GRID_VERTICES; ++i)
        for (int j = 0; j < terrain::GRID_VERTICES; ++j) {
            const float x = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i);
            const float z = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(j);
            w.m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition = vec3(x, 20.0f + 0.01f * x - 0.02f * z, z);
        }
}

// A 120 by 80 rectangle around (x, z). Only the first corner carries the level in its y; the
// others hold 0.
chunk_array<vec3> yard(float x, float z, float level)
{
    chunk_array<vec3> p;
    for (const vec3& c :
         {vec3(x - 60, level, z - 40), vec3(x - 60, 0, z + 40), vec3(x + 60, 0, z + 40), vec3(x + 60, 0, z - 40)})
        p.push(c);
    return p;
}

// Moves each corner to 1.5 times its offset from the centre, in the same order: x - 60 becomes x -
// 90, giving 180 by 120.
chunk_array<vec3> blendOf(const chunk_array<vec3>& p, float x, float z)
{
    chunk_array<vec3> b;
    for (const vec3& c : p) b.push(vec3(x + (c.x - x) * 1.5f, 0, z + (c.z - z) * 1.5f));
    return b;
}

void BM_LevelOneHouseYard(benchmark::State& state)
{
    headlessMapView h;
    rollingGround(h.world());
    const chunk_array<vec3> p = yard(300, 200, 25);
    const chunk_array<vec3> b = blendOf(p, 300, 200);
    float tolerance = 8.0f;
    // The ground is laid once, before the loop, so later passes start from what earlier ones left.
    for (auto _ : state) h.world().flattenTerrain(p, b, tolerance);
}
BENCHMARK(BM_LevelOneHouseYard)->Unit(benchmark::kMicrosecond);

void BM_ReplayFourHundredRecords(benchmark::State& state)
{
    headlessMapView h;
    uiMapView& w = h.world();
    rollingGround(w);
    w.m_bLoadingGame = true;
    for (int n = 0; n < 400; ++n) {
        // Centres stand 400 apart, so the blend areas never overlap; n = 45 gives x = -2000, z =
        // -3200.
        const float x = -4000.0f + 400.0f * static_cast<float>(n % 20);
        const float z = -4000.0f + 400.0f * static_cast<float>(n / 20);
        // A record is split over three arrays by index, so all three are pushed together.
        w.m_aFlattenAreas.push(yard(x, z, 20.0f));
        w.m_aFlattenBlendAreas.push(blendOf(w.m_aFlattenAreas.last(), x, z));
        w.m_aFlattenTolerances.push(8.0f);
    }
    for (auto _ : state) replayTerrainEdits(w);
}
BENCHMARK(BM_ReplayFourHundredRecords)->Unit(benchmark::kMillisecond);

} // namespace
