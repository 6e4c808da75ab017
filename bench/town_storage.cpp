// The storage kinds at town scale. One frame of update over 1,000 harvest
// piles in winter (goal: under 0.3 ms), and a granary choosing its next task
// with 40 staffed stalls in reach and every road length already known (goal:
// under 0.1 ms).
#include <benchmark/benchmark.h>

#include "buildings/building_resource.h"
#include "buildings/town/building_granary.h"
#include "buildings/town/building_shop.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/path_cache.h"

namespace {

using ent::building;
using ent::resource;

void BM_HarvestPilesWinterFrame(benchmark::State& state)
{
    headlessMapView h;
    h.world().m_dYearTime = 0.5 / 0.0006; // January
    h.world().m_dFrameTime = 1.0 / 60.0;
    chunk_array<ent::building_resource*> piles;
    for (int i = 0; i < 1000; ++i) {
        auto* pile = new ent::building_resource();
        pile->m_eState = building::ACTIVE;
        pile->m_flDecayRate = 1e-6f;
        pile->ent::base::addResource(resource::POTATO_HARVEST, 1e6f);
        piles.push(h.spawn(pile, false));
    }
    h.world().mergeNewEntities();
    for (auto _ : state)
        for (ent::building_resource* pile : piles) pile->update();
    state.counters["piles"] = piles.size();
}
BENCHMARK(BM_HarvestPilesWinterFrame)->Unit(benchmark::kMicrosecond);

void BM_GranaryNextTaskAmongStalls(benchmark::State& state)
{
    headlessMapView h;
    auto* granary = h.spawn(new ent::building_granary());
    granary->m_eState = building::ACTIVE;
    granary->m_pEntrance = h.addNode(vec3(0, 0, 0));
    granary->ent::base::addResource(resource::SALT, 500.0f);
    auto* worker = h.spawn(new ent::citizen());
    granary->m_aWorkers.push(worker);
    for (int i = 0; i < 40; ++i) {
        auto* stall = h.spawn(new ent::building_shop());
        stall->m_eState = building::ACTIVE;
        const vec3 at(static_cast<float>(i % 8) * 60.0f, 0.0f, static_cast<float>(i / 8) * 60.0f);
        stall->setPosition(at);
        stall->m_pEntrance = h.addNode(at);
        stall->m_aWorkers.push(worker);
        stall->m_aSaleSlots[0] = resource::POTATO; // wanted, but the granary has none
        // Roads wind a little: the length is known before the question.
        chunk_array<pathPoint> road;
        for (const vec3& p : {at, at * 0.5f + vec3(0, 0, 10), vec3()}) {
            pathPoint point;
            point.m_vPos = p;
            road.push(point);
        }
        cachePath(h.world(), stall->m_pEntrance, granary->m_pEntrance, road, vec2(0, 0), vec2(at.x, at.z + 10),
                  at.length() * 1.2f + 1.0f);
    }
    for (auto _ : state) {
        std::shared_ptr<ai::task> plan = granary->getNextTask(worker);
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_GranaryNextTaskAmongStalls)->Unit(benchmark::kMicrosecond);

} // namespace
