// Grain fields and the grain farm. The furrow refresh of a 40-row field under
// a moving plough (goal: under 20 us a frame, one range upload), the layout
// of a largest field when its last corner is fixed (goal: under 5 ms), and a
// farm planning its laborers' work over 20 fields and 30 piles (goal: under
// 50 us).
#include <benchmark/benchmark.h>

#include "buildings/building_resource.h"
#include "buildings/entity_creators.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::building_grain_farm;
using ent::building_grain_field;

// Returns the four corners in order around the edge, starting at the lowest x and z. square(0,
// 300, 420) covers x 0 to 420 and z 300 to 720.
chunk_array<vec3> square(float x, float z, float side)
{
    chunk_array<vec3> c;
    for (const vec3& v : {vec3(x, 0, z), vec3(x + side, 0, z), vec3(x + side, 0, z + side), vec3(x, 0, z + side)})
        c.push(v);
    return c;
}

// Makes a field through the registered creator and takes it through placement. The polygon has to
// be set before finishPlacement, which lays the field out from it, and the field becomes active
// only afterwards.
building_grain_field* laidOutField(headlessMapView& h, const chunk_array<vec3>& corners)
{
    auto* f = static_cast<building_grain_field*>(findEntityCreator("building_grain_field")());
    h.spawn(f);
    f->m_aAreaPolygon = corners;
    f->finishPlacement();
    f->m_eState = ent::building::ACTIVE;
    return f;
}

void BM_FurrowRefreshUnderAMovingPlough(benchmark::State& state)
{
    headlessMapView h;
    building_grain_field* f = laidOutField(h, square(0, 300, 420));
    float progress = 0.0f;
    for (auto _ : state) {
        // Each round moves the plough a thousandth of the field, starting over after about a
        // thousand rounds, so a refresh sees the small advance of a single frame.
        progress = progress >= 1.0f ? 0.0f : progress + 0.001f;
        f->m_flPloughProgress = progress;
        f->updatePlowedLinks();
    }
    state.counters["furrows"] = f->m_aPlowedRowLengths.size();
}
BENCHMARK(BM_FurrowRefreshUnderAMovingPlough)->Unit(benchmark::kMicrosecond);

void BM_LayOutALargestField(benchmark::State& state)
{
    headlessMapView h;
    seedGameRandom(5);
    for (auto _ : state) {
        state.PauseTiming();
        // Every round adds another field to the same world, so the instance and link counts go
        // back to zero; otherwise they would carry over from one round to the next.
        h.world().m_iFieldInstanceCount = 0;
        h.world().m_iPlowedLinksCount = 0;
        auto* f = static_cast<building_grain_field*>(findEntityCreator("building_grain_field")());
        h.spawn(f, false);
        f->m_aAreaPolygon = square(0, 300, 500);
        state.ResumeTiming();
        // Only the layout is on the clock; creating, spawning and outlining the field happen while
        // timing is paused.
        f->finishPlacement();
        benchmark::DoNotOptimize(f->m_iPlantCount);
    }
}
BENCHMARK(BM_LayOutALargestField)->Unit(benchmark::kMillisecond);

void BM_FarmPlansOverTwentyFieldsAndThirtyPiles(benchmark::State& state)
{
    headlessMapView h;
    auto* farm = static_cast<building_grain_farm*>(findEntityCreator("building_grain_farm")());
    h.spawn(farm);
    farm->m_eState = ent::building::ACTIVE;
    for (int i = 0; i < 20; ++i) {
        // Five fields to a row at a spacing of 200 with sides of 160, which leaves gaps of 40.
        // Field 7 starts at x 400, z 500.
        auto* f = laidOutField(h, square(float(i % 5) * 200.0f, 300.0f + float(i / 5) * 200.0f, 160.0f));
        f->assignToFarm(farm);
        f->m_bActive = true;
        f->m_ePhase = ent::PHASE_GROWTH;
    }
    // Nineteen fields are growing and only the last in the farm's list is being harvested, so a
    // search from the front passes all the others first.
    farm->m_aFields.last()->m_ePhase = ent::PHASE_HARVESTING;
    for (int i = 0; i < 30; ++i) {
        auto* pile = h.spawn(new ent::building_resource());
        pile->setPosition(vec3(float(i) * 30.0f, 0.0f, 3000.0f));
        pile->ent::base::addResource(ent::resource::WHEAT_HARVEST, 10.0f);
        farm->m_aHarvestStacks.push(pile);
    }
    auto* laborer = h.spawn(new ent::citizen());
    for (auto _ : state) {
        // Clearing the started work units and releasing the plan's reservations below undo what a
        // round claimed, so the next one plans from the same state. The plan may be null.
        farm->m_aFields.last()->m_iWorkUnitsStarted = 0;
        std::shared_ptr<ai::task> plan = farm->getTransportTask(laborer);
        if (plan) plan->releaseReservations();
        benchmark::DoNotOptimize(plan);
    }
}
BENCHMARK(BM_FarmPlansOverTwentyFieldsAndThirtyPiles)->Unit(benchmark::kMicrosecond);

} // namespace
