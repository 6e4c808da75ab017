// Fenced yards. One frame of an orchard ghost: the preview's planting
// positions, the way to the gate and the placement test (goal: under 0.5 ms);
// a finished hopyard's stakes near the camera handed to the renderer (goal:
// under 0.2 ms of draw submission).
#include <benchmark/benchmark.h>

#include "buildings/building_placement.h"
#include "buildings/entity_creators.h"
#include "buildings/farming/building_hopyard.h"
#include "buildings/farming/building_orchard.h"
#include "core/random.h"
#include "tests/support/headless_map_view.h"

namespace {

template <class Kind>
Kind* yardAt(headlessMapView& h, const char* kind, const vec3& at)
{
    auto* b = static_cast<Kind*>(findEntityCreator(kind)());
    b->setPosition(at);
    h.spawn(b);
    b->m_eState = ent::building::PLACING;
    b->setDefaultCorners();
    b->layYard();
    return b;
}

void BM_OrchardGhostFrame(benchmark::State& state)
{
    headlessMapView h;
    auto* ghost = yardAt<ent::building_orchard>(h, "building_orchard", vec3(500, 0, 500));
    // Neighbours to snap against.
    for (int i = 0; i < 20; ++i) yardAt<ent::building_orchard>(h, "building_orchard", vec3(300.0f * i, 0, 1500));
    int positions = 0;
    for (auto _ : state) {
        ghost->setDefaultCorners();
        ghost->snapCorners();
        ghost->layYard();
        positions = ghost->previewPositions().size();
        bool ok = false;
        benchmark::DoNotOptimize(ghost->buildGatePath(ok));
        placementFlags flags;
        flags.clear();
        benchmark::DoNotOptimize(ghost->checkPlacement(flags));
    }
    state.counters["positions"] = positions;
}
BENCHMARK(BM_OrchardGhostFrame)->Unit(benchmark::kMicrosecond);

void BM_HopyardStakesNearTheCamera(benchmark::State& state)
{
    headlessMapView h;
    seedGameRandom(3);
    auto* yard = yardAt<ent::building_hopyard>(h, "building_hopyard", vec3(500, 0, 500));
    yard->layPlants();
    yard->m_eState = ent::building::ACTIVE;
    yard->m_flCameraDistance = 100.0f;
    const mat4 none;
    for (auto _ : state) yard->draw(none, none);
    state.counters["stakes"] = yard->m_aPlants.size();
}
BENCHMARK(BM_HopyardStakesNearTheCamera)->Unit(benchmark::kMicrosecond);

} // namespace
