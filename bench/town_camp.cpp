// The camp fire's frame in a town of 2,000 buildings whose only tent stands
// last in the list, so the fire looks at every building. Goal on the CI
// machine: under 20 microseconds a frame.
#include <benchmark/benchmark.h>

#include "buildings/entity_creators.h"
#include "buildings/town/building_camp_fire.h"
#include "ent/particle_emitter.h"
#include "tests/support/headless_map_view.h"
#include "world/camp.h"

namespace {

using ent::building;

void BM_CampFireFrame(benchmark::State& state)
{
    headlessMapView h;
    for (int i = 0; i < 1998; ++i) {
        auto* b = new building();
        b->m_eState = i % 5 == 0 ? building::CONSTRUCTION : building::ACTIVE;
        h.spawn(b, false);
    }
    building* tent = settlers::makeBuilding("building_tent");
    tent->m_eState = building::ACTIVE;
    h.spawn(tent, false);
    auto* fire = dynamic_cast<ent::building_camp_fire*>(findEntityCreator(str("building_camp_fire"))());
    h.spawn(fire, false);
    fire->startConstruction();
    h.world().mergeNewEntities();
    fire->m_eState = building::ACTIVE;
    for (auto _ : state) fire->update();
    const auto* smoke = dynamic_cast<const ent::particle_emitter*>(fire->m_pEmitter);
    state.counters["smoking"] = smoke && smoke->m_bActive ? 1 : 0;
    state.counters["buildings"] = h.world().m_aBuildings.size();
}
BENCHMARK(BM_CampFireFrame)->Unit(benchmark::kMicrosecond);

} // namespace
