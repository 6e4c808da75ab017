// The stone mining camp's trip planning over 40 deposits (goal on the CI
// machine: under 50 microseconds a plan), and a clay pit's frame, which
// writes its pit patches only when its depth changes.
#include <benchmark/benchmark.h>

#include "buildings/production/building_infinite_deposit_stone.h"
#include "ent/task.h"
#include "tests/buildings/production/mining_world.h"
#include "world/gpu_seam.h"

namespace {

using ent::building;
using ent::resource;

void BM_MiningTripPlan(benchmark::State& state)
{
    miningWorld m;
    auto* camp = m.place<ent::building_stone_mining_camp>("building_stone_mining_camp", vec3());
    ent::stone_cart* cart = m.cartIn(*camp, 0);
    chunk_array<ent::building_base_deposit*> deposits;
    for (int i = 0; i < 40; ++i) {
        const vec3 at(-2000.0f + 100.0f * static_cast<float>(i), 0.0f, 1500.0f);
        // The ground there is the town's: a node of its island stands by.
        NavNode* land = m.room.hw.addNode(at + vec3(0.0f, 0.0f, 40.0f), kMiningIsland);
        land->iChunk = m.world().getTerrainChunkIndex(land->vPos);
        deposits.push(m.levelDeposit<ent::building_base_deposit>("building_infinite_deposit_stone", at));
    }
    // The first round fills the path cache; the rounds measured find it warm.
    std::shared_ptr<ai::task> warm = camp->planMiningTrip(resource::STONE);
    int planned = 0;
    for (auto _ : state) {
        for (ent::building_base_deposit* d : deposits)
            for (NavNode* spot : d->m_apMiningSpots) d->releaseSpot(spot);
        if (warm) warm->releaseReservations();
        cart->m_eState = ent::base_cart::IDLE;
        warm = camp->planMiningTrip(resource::STONE);
        planned += warm ? 1 : 0;
    }
    if (warm) warm->releaseReservations();
    state.counters["planned"] = planned;
}
BENCHMARK(BM_MiningTripPlan)->Unit(benchmark::kMicrosecond);

void BM_ClayPitFrame(benchmark::State& state)
{
    recordingGpuSeam gpu;
    miningWorld m;
    scopedSeam<gpuSeam> inUse(m.world().m_seams, gpu);
    auto* pit = m.place<ent::building_clay_pit>("building_clay_pit", vec3(), building::PLACING);
    pit->startConstruction();
    releaseQueuedRequests(m.world());
    pit->m_eState = building::ACTIVE;
    pit->update();
    const size_t before = gpu.m_aCalls.size();
    for (auto _ : state) pit->update();
    state.counters["patch_writes"] = static_cast<double>(gpu.m_aCalls.size() - before);
}
BENCHMARK(BM_ClayPitFrame)->Unit(benchmark::kMicrosecond);

} // namespace
