// A large town's slaughterhouse: 400 buildings, among them 300 animal
// buildings keeping 600 animals within their limits, so that no animal is
// ready and every source is peeked. Next-task planning and a fresh status
// line each stay under 0.1 ms in the release build; a status line asked for
// again in the same frame is the one already worked out.
#include <benchmark/benchmark.h>

#include <vector>

#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_pigsty.h"
#include "buildings/farming/building_sheep_farm.h"
#include "buildings/farming/building_slaughterhouse.h"
#include "ent/livestock_animal.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

namespace {

constexpr int kEachKind = 100;
constexpr int kAnimalsEach = 2;

struct slaughterTown {
    townRecordRoom room;
    ent::building_slaughterhouse* house = nullptr;
    ent::citizen* worker = nullptr;

    slaughterTown()
    {
        const char* kinds[] = {"building_cowshed", "building_sheep_farm", "building_pigsty", "building_well"};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < kEachKind; ++i) {
                const vec3 at(-5000.0f + 100.0f * static_cast<float>(i), 0.0f, -2000.0f + 1000.0f * k);
                auto* b = placeKind<ent::building>(room.hw, kinds[k], at);
                for (int a = 0; a < kAnimalsEach && k < 3; ++a) addAnimal(*b, k);
            }
        house = placeKind<ent::building_slaughterhouse>(room.hw, "building_slaughterhouse", vec3());
        worker = hireWorker(room.hw, *house);
    }

    void addAnimal(ent::building& b, int kind)
    {
        ent::livestock_animal* animal = kind == 0   ? static_cast<ent::livestock_animal*>(new ent::cow())
                                        : kind == 1 ? static_cast<ent::livestock_animal*>(new ent::sheep())
                                                    : new ent::pig();
        room.hw.spawn(animal);
        animal->m_flAge = 3.0f;
        animal->m_flLifeSpan = 20.0f;
        if (kind == 0) static_cast<ent::building_cowshed&>(b).addCow(animal);
        if (kind == 1) b.arriveAnimal(animal);
        if (kind == 2) b.arriveAnimal(animal);
    }
};

void BM_SlaughterhouseNextTask(benchmark::State& state)
{
    slaughterTown town;
    for (auto _ : state) benchmark::DoNotOptimize(town.house->getNextTask(town.worker));
}
BENCHMARK(BM_SlaughterhouseNextTask)->Unit(benchmark::kMicrosecond);

void BM_SlaughterhouseStatusLine(benchmark::State& state)
{
    slaughterTown town;
    for (auto _ : state) {
        town.house->forgetStatus();
        benchmark::DoNotOptimize(town.house->getStatusText());
    }
}
BENCHMARK(BM_SlaughterhouseStatusLine)->Unit(benchmark::kMicrosecond);

// Drawn ten times in one frame: worked out once.
void BM_SlaughterhouseStatusDrawnTenTimes(benchmark::State& state)
{
    slaughterTown town;
    for (auto _ : state) {
        town.house->forgetStatus();
        for (int i = 0; i < 10; ++i) benchmark::DoNotOptimize(town.house->getStatusText());
    }
    state.counters["workings_per_frame"] =
        benchmark::Counter(static_cast<double>(town.house->statusWorkings()) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SlaughterhouseStatusDrawnTenTimes)->Unit(benchmark::kMicrosecond);

} // namespace
