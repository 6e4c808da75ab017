// Tree lookups over a forest the size of a large level. Goals on a 2-core
// machine of this class: isTreeNear among 80,000 trees at most 20 us a call
// (orchards ask it for every point of their grid); addLevelTrees for 80,000
// points at most 200 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/random.h"
#include "save/level_settings.h"
#include "tests/support/headless_map_view.h"
#include "world/map_view.h"

namespace {

constexpr int kForest = 80000;

// Points spread over the play area by golden-ratio steps, every seventh a
// thin-forest point.
std::vector<vec3> forestPoints(int count)
{
    std::vector<vec3> points;
    for (int k = 0; k < count; ++k) {
        const float u = std::fmod(static_cast<float>(k) * 0.6180339f, 1.0f);
        const float v = std::fmod(static_cast<float>(k) * 0.7548776f, 1.0f);
        points.emplace_back((u - 0.5f) * 9800.0f, k % 7 == 0 ? -1005.0f : 20.0f, (v - 0.5f) * 9800.0f);
    }
    return points;
}

void plantForest(uiMapView& w, const std::vector<vec3>& points)
{
    w.clearTreeInstances();
    w.m_pLevelTreePoints = std::make_unique<vec3[]>(points.size());
    for (size_t i = 0; i < points.size(); ++i) w.m_pLevelTreePoints[i] = points[i];
    w.m_iTreeCount = static_cast<int>(points.size());
    seedGameRandom(123456789);
    w.addLevelTrees();
}

void BM_AddLevelTrees(benchmark::State& state)
{
    headlessMapView hw;
    hw.buildGround();
    hw.world().m_pLevel->m_iOption = 0;
    const std::vector<vec3> points = forestPoints(kForest);
    for (auto _ : state) {
        plantForest(hw.world(), points);
        benchmark::DoNotOptimize(hw.world().m_iTreeCount);
    }
}
BENCHMARK(BM_AddLevelTrees)->Unit(benchmark::kMillisecond);

// The forest the lookups ask.
struct forest {
    headlessMapView hw;

    forest()
    {
        hw.buildGround();
        hw.world().m_pLevel->m_iOption = 1;
        plantForest(hw.world(), forestPoints(kForest));
    }
};

// Planted at the first call: the library calls a benchmark again with more
// iterations until it has run long enough, and planting 80,000 trees takes far
// longer than a short run's lookups.
headlessMapView& plantedForest()
{
    static forest f;
    return f.hw;
}

void BM_IsTreeNear(benchmark::State& state)
{
    headlessMapView& hw = plantedForest();
    const std::vector<vec3> asks = forestPoints(997);
    size_t i = 0;
    long near = 0;
    for (auto _ : state) {
        const vec3& p = asks[i++ % asks.size()];
        near += hw.world().isTreeNear(vec3(p.x + 13.0f, 0.0f, p.z - 7.0f), 10.0f);
    }
    benchmark::DoNotOptimize(near);
}
BENCHMARK(BM_IsTreeNear)->Unit(benchmark::kMicrosecond);

} // namespace
