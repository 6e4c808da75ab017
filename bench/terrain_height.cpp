// Ground height queries over a full terrain grid. Goals on a 2-core machine
// of this class: a plain query at most 50 ns; with the floors of a
// 400-building town at most three times the plain query.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "buildings/building.h"
#include "tests/support/headless_map_view.h"
#include "world/terrain/terrain_grid.h"

namespace {

// A building with a square floor 40 units across around its position.
class squareFloor : public ent::building {
public:
    explicit squareFloor(const vec3& centre) : m_vCentre(centre) {}
    float getFloorHeight(const vec3& p) override
    {
        if (std::fabs(p.x - m_vCentre.x) > 20.0f || std::fabs(p.z - m_vCentre.z) > 20.0f) return -1e9f;
        return m_vCentre.y;
    }
    bool getFloorBounds(vec2& lo, vec2& hi) override
    {
        lo = vec2(m_vCentre.x - 20.0f, m_vCentre.z - 20.0f);
        hi = vec2(m_vCentre.x + 20.0f, m_vCentre.z + 20.0f);
        return true;
    }
    vec3 m_vCentre;
};

void fillGrid(uiMapView& world)
{
    world.m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
    for (int i = 0; i < terrain::GRID_VERTICES; ++i)
        for (int j = 0; j < terrain::GRID_VERTICES; ++j) {
            const float x = terrain::GRID_ORIGIN + terrain::CELL_SIZE * i;
            const float z = terrain::GRID_ORIGIN + terrain::CELL_SIZE * j;
            world.m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition =
                vec3(x, 30.0f * std::sin(x * 0.01f) + 20.0f * std::cos(z * 0.013f), z);
        }
}

// Points spread over the town by golden-ratio steps.
std::vector<vec3> queryPoints(int count, float extent)
{
    std::vector<vec3> points;
    for (int k = 0; k < count; ++k) {
        const float u = std::fmod(k * 0.6180339f, 1.0f), v = std::fmod(k * 0.7548776f, 1.0f);
        points.emplace_back((u - 0.5f) * extent, 0.0f, (v - 0.5f) * extent);
    }
    return points;
}

void BM_TerrainHeight(benchmark::State& state)
{
    headlessMapView h;
    fillGrid(h.world());
    const std::vector<vec3> points = queryPoints(4096, 4000.0f);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.world().getTerrainHeight(points[k], false));
        k = (k + 1) & 4095;
    }
}
BENCHMARK(BM_TerrainHeight)->Unit(benchmark::kNanosecond);

void BM_TerrainHeightWithFloors(benchmark::State& state)
{
    headlessMapView h;
    fillGrid(h.world());
    std::vector<std::unique_ptr<squareFloor>> town;
    for (const vec3& p : queryPoints(400, 4000.0f)) {
        town.push_back(std::make_unique<squareFloor>(vec3(p.x, 60.0f, p.z)));
        h.world().m_aBuildings.push(town.back().get());
    }
    const std::vector<vec3> points = queryPoints(4096, 4000.0f);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(h.world().getTerrainHeight(points[k], true));
        k = (k + 1) & 4095;
    }
    h.world().m_aBuildings.clear();
}
BENCHMARK(BM_TerrainHeightWithFloors)->Unit(benchmark::kNanosecond);

} // namespace
