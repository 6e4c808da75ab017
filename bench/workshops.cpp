// Every workshop of a large town asking for its next step in one frame:
// 500 workshops of the six kinds, each with 20 stock records (inputs,
// products, reserved and announced ones), goal under 0.5 ms a frame in the
// release build.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "buildings/production/workshop.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::resource;

constexpr const char* kBenchKinds[] = {"building_weaver",   "building_tailor",       "building_shoemaker",
                                       "building_saddlery", "building_oil_workshop", "building_smithy"};
constexpr int kWorkshops = 500;
constexpr int kRecords = 20;

// Twenty records: the kind's inputs and products in small lots, some set
// aside or on their way, and goods it has nothing to do with.
void fillStock(ent::workshop& w, int seed)
{
    const resource::type others[] = {resource::WOOD, resource::CLAY, resource::FLOUR, resource::BEER};
    int made = 0;
    for (int i = 0; made < kRecords; ++i) {
        const bool input = i % 3 != 2 && !w.m_aSupplyRequests.isEmpty();
        const resource::type type = input ? w.m_aSupplyRequests[i % w.m_aSupplyRequests.size()].m_eType
                                    : i % 3 == 2 && !w.m_aStockLimits.isEmpty()
                                        ? w.m_aStockLimits[i % w.m_aStockLimits.size()].m_eType
                                        : others[i % 4];
        w.m_aResources.push(resource{type, static_cast<float>(3 + (seed + i) % 17), i % 5 == 1, i % 7 == 3});
        ++made;
    }
}

void BM_WorkshopPlansOneFrame(benchmark::State& state)
{
    townRecordRoom room;
    std::vector<ent::workshop*> shops;
    std::vector<ent::citizen*> workers;
    for (int i = 0; i < kWorkshops; ++i) {
        const vec3 at(-4000.0f + 160.0f * static_cast<float>(i % 50), 0.0f, -4000.0f + 160.0f * (i / 50));
        auto* w = placeKind<ent::workshop>(room.hw, kBenchKinds[i % 6], at);
        fillStock(*w, i);
        shops.push_back(w);
        workers.push_back(hireWorker(room.hw, *w));
    }
    // The town's totals, as the running game keeps them between its recounts:
    // the carriers read them instead of counting every building again.
    uiMapView& world = room.hw.world();
    world.m_aResourceTotals.resize(resource::COUNT);
    for (int i = 0; i < resource::COUNT; ++i) world.m_aResourceTotals[i] = resourceTotal{i, 0.0f};
    world.recountResourceTotals();
    int steps = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < shops.size(); ++i) {
            std::shared_ptr<ai::task> plan = shops[i]->getNextTask(workers[i]);
            steps += plan && plan->m_iType != ai::PLAN_SUPPLY ? 1 : 0;
            benchmark::DoNotOptimize(plan);
        }
    }
    state.counters["steps"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WorkshopPlansOneFrame)->Unit(benchmark::kMillisecond);

} // namespace
