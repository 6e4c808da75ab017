// The world map's frame update with a busy trade: 30 deals and 60 journeys
// on the road (messengers and caravans). Goal on the CI machine: at most
// 20 µs a frame. The journeys keep moving and no deal ends while measured.
#include <benchmark/benchmark.h>

#include "tests/support/headless_world.h"
#include "tests/support/hud_rig.h"
#include "trade/ui_world_map.h"

namespace {

void BM_WorldMapFrameUpdate(benchmark::State& state)
{
    hudRig rig;
    headlessWorld h;
    h.setGameTime(3 * 20000.0 + 5 * 20000.0 / 12.0);
    uiWorldMap map(vec2(0, 0), vec2(1531, 886), h.world());
    for (int i = 0; i < 30; ++i) {
        deal* d = map.addDeal(1 + i % 5, ent::resource::SALT, 1000000, 1.0f, false, true, {});
        d->m_flDispatchTimer = 1.0f; // no new caravans while measured
    }
    for (int i = 0; i < 60; ++i) {
        worldMapTrip trip;
        trip.m_iRoute = i % 5;
        trip.m_flProgress = 0.5f;
        trip.m_bOutbound = i % 2 == 0;
        if (i >= 10) trip.m_pDeal = map.m_aDeals[i % 30];
        (i < 10 ? map.m_aMessengers : map.m_aCaravans).push(trip);
    }
    h.world().m_dFrameTime = 1e-6;
    for (auto _ : state) map.update();
    state.counters["deals"] = map.m_aDeals.size();
    state.counters["journeys"] = map.m_aMessengers.size() + map.m_aCaravans.size();
}
BENCHMARK(BM_WorldMapFrameUpdate);

} // namespace
