// The world map's frame update with a busy trade: 30 deals and 60 journeys
// on the road (messengers and caravans). Goal on the CI machine: at most
// 20 µs a frame. The journeys keep moving and no deal ends while measured.
// The deal dialog's counts of our livestock and export stock, taken once a
// frame while it is open, over 5,000 agents and 400 buildings: at most 0.3 ms.
#include <benchmark/benchmark.h>

#include "bench/headless_town.h"
#include "ent/livestock_animal.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/hud_rig.h"
#include "trade/ui_deal_dialog.h"
#include "trade/ui_world_map.h"

namespace {

void BM_WorldMapFrameUpdate(benchmark::State& state)
{
    hudRig rig;
    headlessMapView h;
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

// Cattle bought from Balakliya: every agent is looked at for our cows, bulls
// and oxen, every building for export stock and a cowshed.
void BM_DealDialogFigures(benchmark::State& state)
{
    hudRig rig;
    headlessMapView h;
    buildHeadlessTown(h); // 400 houses, 1,500 citizens
    uiMapView& w = h.world();
    for (int i = 0; i < 3500; ++i) {
        ent::livestock_animal* animal = nullptr;
        switch (i % 4) {
        case 0: animal = new ent::cow(); break;
        case 1: animal = new ent::horse(); break;
        case 2: animal = new ent::sheep(); break;
        default: animal = new ent::pig(); break;
        }
        animal->m_bMale = i % 3 == 0;
        h.spawn(animal, false);
    }
    w.mergeNewEntities();
    uiWorldMap map(vec2(0, 0), vec2(1531, 886), w);
    ent::resource cattle;
    cattle.m_eType = ent::resource::COW;
    cattle.m_flAmount = 20.0f;
    map.m_pDealDialog->open(2, cattle, true);
    int counted = 0;
    for (auto _ : state) {
        const dealDialogFigures f = map.m_pDealDialog->figures();
        counted = f.m_aiOurs[0] + f.m_aiOurs[1] + f.m_aiOurs[2];
        benchmark::DoNotOptimize(counted);
    }
    state.counters["agents"] = w.m_aAgents.size();
    state.counters["buildings"] = w.m_aBuildings.size();
    state.counters["cattle"] = counted;
}
BENCHMARK(BM_DealDialogFigures)->Unit(benchmark::kMicrosecond);

} // namespace
