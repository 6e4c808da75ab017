// The fishing dock's spot choice and its path refresh. Goals on the CI
// machine:
// - one spot choice over 500 fishing spots whose paths the cache knows:
//   at most 100 us;
// - the path refresh after construction sorts the spot list once per
//   request, not once per spot (measured here with its path requests).
#include <benchmark/benchmark.h>

#include <cmath>

#include "buildings/production/building_fishery.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/path_cache.h"
#include "world/world_state.h"

namespace {

constexpr int kSpots = 500;
constexpr int kWater = 3;

// A dock on open water among 500 spots, each path from its boat place known.
struct fisheryBench {
    headlessMapView h;
    ent::building_fishery* dock = nullptr;

    fisheryBench()
    {
        h.buildChunks();
        uiMapView& w = h.world();
        dock = h.spawn(new ent::building_fishery(), false);
        dock->m_eState = ent::building::ACTIVE;
        NavNode* boatPlace = h.addNode(vec3(0, 0, 0), kWater);
        boatPlace->iChunk = w.getTerrainChunkIndex(boatPlace->vPos);
        dock->m_aVehicleNodes.push(boatPlace);
        for (int i = 0; i < kSpots; ++i) {
            const float angle = static_cast<float>(i) * 0.37f;
            const float radius = 200.0f + static_cast<float>(i % 50) * 60.0f;
            const vec3 at(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
            NavNode* node = h.addNode(at, kWater);
            node->iChunk = w.getTerrainChunkIndex(at);
            w.m_aFishingSpots.push(fishingSpot{fishingSpot::READY, at, node});
            chunk_array<pathPoint> points;
            for (const vec3& p : {at, (at + boatPlace->vPos) * 0.5f + vec3(10, 0, 10), boatPlace->vPos})
                points.push(pathPoint{p});
            cachePath(w, node, boatPlace, points, vec2(-4000, -4000), vec2(4000, 4000), radius * 1.1f);
        }
    }
};

void BM_SpotChoiceOver500Spots(benchmark::State& state)
{
    fisheryBench b;
    for (auto _ : state) benchmark::DoNotOptimize(b.dock->chooseFishingSpot());
}
BENCHMARK(BM_SpotChoiceOver500Spots);

void BM_SpotPathRefreshOver500Spots(benchmark::State& state)
{
    fisheryBench b;
    for (auto _ : state) {
        b.dock->m_bRefreshSpotPaths = true;
        b.dock->refreshSpotPaths();
        // The requests the refresh queued are the navigation threads' work.
        b.h.world().m_qNavRequests.clear();
    }
}
BENCHMARK(BM_SpotPathRefreshOver500Spots);

} // namespace
