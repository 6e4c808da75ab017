// Starting and clearing levels. Goals on a 2-core machine of this class:
// - a new game on level06, headless (map decode, grid, terrain nodes, trees,
//   level file), at most 3 s;
// - clearing a town of 1,500 citizens, the threads' restart included, at
//   most 300 ms;
// - reading level06's file with its fishing spots linked into the graph of
//   a started level at most 20 ms.
#include <benchmark/benchmark.h>

#include "buildings/building.h"
#include "ent/family.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/test_paths.h"

namespace {

void prepare(headlessMapView& h)
{
    uiMapView& w = h.world();
    w.m_sMapFolder = testMapFolder();
    w.m_fnProcessorCount = [] { return 2; };
    w.m_fnLevelSeed = [] { return 7u; };
}

void BM_NewGameOnLevel06(benchmark::State& state)
{
    headlessMapView h;
    prepare(h);
    for (auto _ : state) {
        const bool started = h.world().startLevel("level06", true, 1);
        benchmark::DoNotOptimize(started);
    }
}
BENCHMARK(BM_NewGameOnLevel06)->Unit(benchmark::kMillisecond);

void BM_ClearTownOf1500(benchmark::State& state)
{
    headlessMapView h;
    prepare(h);
    uiMapView& w = h.world();
    w.startLevel("level06", true, 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 1500; ++i) {
            auto* c = h.spawn(new testEntity(testEntity::CITIZEN), false);
            c->m_vPos = vec3(static_cast<float>(i % 40) * 10.0f, 30.0f, static_cast<float>(i / 40) * 10.0f);
            if (i % 5 == 0) w.m_aFamilies.push(new ent::family());
        }
        w.mergeNewEntities();
        state.ResumeTiming();
        w.clearLevel();
    }
}
BENCHMARK(BM_ClearTownOf1500)->Unit(benchmark::kMillisecond);

void BM_ReadLevelFileWithSpots(benchmark::State& state)
{
    headlessMapView h;
    prepare(h);
    uiMapView& w = h.world();
    w.startLevel("level06", true, 1);
    // Each read adds its objects and spot nodes to the same level; the
    // graph grows by a dozen nodes a read.
    for (auto _ : state) w.loadLevel(false);
}
BENCHMARK(BM_ReadLevelFileWithSpots)->Unit(benchmark::kMillisecond);

} // namespace
