// Snapping a fence run's start (every pointer move while a fence is placed)
// in a town of 2,000 buildings holding 5,000 fence sections and the posts of
// arches. Goal on the CI machine: under 0.2 ms a call.
#include <benchmark/benchmark.h>

#include "buildings/building.h"
#include "buildings/town/building_fence.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::building;

void BM_SnapToFences(benchmark::State& state)
{
    headlessMapView h;
    int sections = 0;
    for (int i = 0; i < 2000; ++i) {
        auto* b = new building();
        const float x = float(i % 50) * 150.0f - 3700.0f;
        const float z = float(i / 50) * 150.0f - 3000.0f;
        const int runs = i % 5 == 4 ? 1 : (sections + 3 <= 5000 ? 3 : 0);
        for (int k = 0; k < runs && sections < 5000; ++k, ++sections) {
            fence_section f;
            f.m_vStart = vec3(x + 30.0f * float(k), 0.0f, z);
            f.m_vEnd = vec3(x + 30.0f * float(k + 1), 0.0f, z);
            b->m_aFenceSections.push(f);
        }
        if (i % 5 == 4) b->m_aSnapPoints.push(vec3(x, 0.0f, z + 40.0f));
        h.spawn(b, false);
    }
    auto* ghost = new ent::building_fence();
    ghost->setFenceModel(str("fence4.tst"));
    h.spawn(ghost, false);
    h.world().mergeNewEntities();
    int move = 0;
    for (auto _ : state) {
        const vec3 pointer(float(move % 97) * 41.0f - 2000.0f, 0.0f, float(move % 89) * 37.0f - 1500.0f);
        benchmark::DoNotOptimize(ghost->snapToFences(pointer, false));
        ++move;
    }
    state.counters["fence_sections"] = sections;
}
BENCHMARK(BM_SnapToFences)->Unit(benchmark::kMicrosecond);

} // namespace
