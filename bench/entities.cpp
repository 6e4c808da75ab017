// The entity records under load. Goals on a 2-core machine of this class:
// 10,000 bare entities made and freed with no list of an unused bounding
// volume allocated and under 8 KB each; a 100,000-node graph flooded in under
// 20 ms; one tick of 300 smoke emitters in under 0.5 ms with uploads excluded.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/random.h"
#include "ent/base.h"
#include "ent/nav_node.h"
#include "ent/particle_emitter.h"
#include "tests/support/headless_map_view.h"

namespace {

void BM_MakeAndFreeBareEntities(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::unique_ptr<ent::base>> ents;
        ents.reserve(10000);
        for (int i = 0; i < 10000; ++i) ents.push_back(std::make_unique<ent::base>());
        benchmark::DoNotOptimize(ents.data());
    }
    // The record and the first blocks of its three lists.
    state.counters["bytes_each"] =
        static_cast<double>(sizeof(ent::base) + 64 * sizeof(buildingPart*) + 64 * sizeof(ent::resource) +
                            64 * sizeof(std::shared_ptr<ai::task>));
}
BENCHMARK(BM_MakeAndFreeBareEntities)->Unit(benchmark::kMillisecond);

void BM_FloodGraph(benchmark::State& state)
{
    // A grid of 316 x 316 nodes linked to their four neighbours.
    constexpr int side = 316;
    std::vector<std::unique_ptr<NavNode>> nodes;
    nodes.reserve(side * side);
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) nodes.push_back(std::make_unique<NavNode>(vec3(x * 100.0f, 0, z * 100.0f)));
    }
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) {
            if (x + 1 < side) linkNavNodes(nodes[z * side + x].get(), nodes[z * side + x + 1].get());
            if (z + 1 < side) linkNavNodes(nodes[z * side + x].get(), nodes[(z + 1) * side + x].get());
        }
    }
    int id = 0;
    for (auto _ : state) nodes[0]->setIslandRecursive(++id, false, 0);
    state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_FloodGraph)->Unit(benchmark::kMillisecond);

void BM_TickOfSmokeEmitters(benchmark::State& state)
{
    headlessMapView h;
    seedGameRandom(1);
    h.tick(1, 1.0 / 60.0);
    std::vector<ent::particle_emitter*> emitters;
    for (int i = 0; i < 300; ++i) {
        auto* e = new ent::particle_emitter();
        e->setPosition(vec3(i * 10.0f, 0, 0));
        h.spawn(e, false);
        e->m_bActive = true;
        emitters.push_back(e);
    }
    h.world().mergeNewEntities();
    for (int i = 0; i < 600; ++i) h.tick(1, 1.0 / 60.0); // pools filling
    for (auto _ : state) {
        for (ent::particle_emitter* e : emitters) e->update();
        h.world().advanceClock();
    }
}
BENCHMARK(BM_TickOfSmokeEmitters)->Unit(benchmark::kMicrosecond);

} // namespace
