// The forestry's and the thatchery's searches over a level's worth of trees
// and shore plants. Goals on a 2-core machine of this class:
// - a waiting pair of woodcutters with no tree to fell among 50,000 trees
//   costs their forestry under 20 us a frame (the pair's waiting step asks
//   for a tree every frame);
// - 500 new entities in one frame with three thatcheries standing cost under
//   5 ms of reed-point work (every new ground outline may cover shore plants).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "buildings/production/building_thatchery.h"
#include "tests/buildings/town/forestry_world.h"

namespace {

constexpr int kTrees = 50000;
constexpr int kShorePlants = 20000;
constexpr int kNewEntities = 500;
constexpr int kThatcheries = 3;
// Land nodes of the town's island, as a level's graph has them.
constexpr int kLandNodes = 20000;

// Points spread over the play area by golden-ratio steps.
vec3 spreadPoint(int k)
{
    const float u = std::fmod(static_cast<float>(k) * 0.6180339f, 1.0f);
    const float v = std::fmod(static_cast<float>(k) * 0.7548776f, 1.0f);
    return vec3((u - 0.5f) * 9800.0f, 0.0f, (v - 0.5f) * 9800.0f);
}

void BM_WaitingPairAmongYoungTrees(benchmark::State& state)
{
    forestryTown town;
    uiMapView& w = town.world();
    // A forest of the town's island that is all too young to fell.
    for (int k = 0; k < kTrees; ++k) town.tree(spreadPoint(k), forestryTown::BIRCH, 1000.0f);
    ent::building_forestry& forestry = *town.forestry;
    ent::citizen* pair[2] = {town.hire(forestry), town.hire(forestry)};
    // Frames as the game runs them at normal speed.
    constexpr double frame = 1.0 / 60.0;
    for (auto _ : state) {
        // One frame of the pair's waiting step.
        for (ent::citizen* worker : pair)
            if (forestry.addIdleWorker(worker)) forestry.chooseHarvestSite();
        town.w.hw.setGameTime(w.getGameTime() + frame);
    }
    state.counters["felling_sites"] = static_cast<double>(town.forestry->m_pFellingSite != nullptr);
    state.counters["trees"] = w.m_aTrees.size();
}
BENCHMARK(BM_WaitingPairAmongYoungTrees)->Unit(benchmark::kMicrosecond);

// Shore plants along a river through the middle of the map.
void plantTheShore(uiMapView& w)
{
    for (int k = 0; k < kShorePlants; ++k) {
        vec3 at = spreadPoint(k);
        at.z = 40.0f * std::sin(at.x / 300.0f) + (k % 2 ? 60.0f : -60.0f);
        plantInstance p;
        p.m_vPos = at;
        const int chunk = w.getTerrainChunkIndex(at);
        if (chunk >= 0) w.m_aChunks[chunk].m_aPlantGroups[PLANTS_SHORE].push(p);
    }
}

void layTheGraph(forestryTown& town)
{
    for (int k = 0; k < kLandNodes; ++k) {
        const vec3 at = spreadPoint(k * 7 + 3);
        town.w.hw.addNode(at, forestryTown::ISLAND)->iChunk = town.world().getTerrainChunkIndex(at);
    }
}

void BM_NewEntitiesWithThreeThatcheries(benchmark::State& state)
{
    forestryTown town;
    uiMapView& w = town.world();
    town.w.hw.buildGround([](float, float) { return 10.0f; });
    plantTheShore(w);
    layTheGraph(town);
    std::vector<ent::building_thatchery*> thatcheries;
    for (int k = 0; k < kThatcheries; ++k)
        thatcheries.push_back(placeKind<ent::building_thatchery>(
            town.w.hw, "building_thatchery", vec3(-2000.0f + 2000.0f * static_cast<float>(k), 0.0f, 300.0f)));
    for (auto _ : state) {
        // Each new entity's ground outline asks every thatchery again; the
        // frame then runs the thatcheries.
        for (int k = 0; k < kNewEntities; ++k) w.reconsiderAllReedPoints();
        for (ent::building_thatchery* t : thatcheries) t->update();
    }
    state.counters["reed_points"] = thatcheries.front()->reedPointCount();
}
BENCHMARK(BM_NewEntitiesWithThreeThatcheries)->Unit(benchmark::kMillisecond);

} // namespace
