// One frame of the building update over 2,000 buildings in mixed states:
// working buildings, fading ones, and construction sites of 100 steps that
// rebuild their material needs every frame. Goal on the CI machine: under
// 1 ms a frame.
#include <benchmark/benchmark.h>

#include "assets/model.h"
#include "buildings/building.h"
#include "ent/building_part.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::building;
using ent::resource;

// Of every ten buildings two are sites, one fades in, one fades out and six are active: 400, 200,
// 200 and 1,200 in all. Only the update loop is timed, and each pass works on the same buildings,
// so changes carry over from pass to pass.
void BM_BuildingUpdateFrame(benchmark::State& state)
{
    headlessMapView h;
    // The build steps point into this array, so it has to stay in place while the sites are
    // updated.
    buildStage stages[3];
    const resource::type materials[3] = {resource::WOOD, resource::CLAY, resource::THATCH};
    for (int i = 0; i < 3; ++i) {
        stages[i].m_iResource = materials[i];
        stages[i].m_flAmount = 30.0f;
    }
    chunk_array<building*> all;
    for (int i = 0; i < 2000; ++i) {
        building* b = nullptr;
        switch (i % 10) {
        case 0:
        case 1: {
            auto* s = new building();
            s->m_eState = building::CONSTRUCTION;
            auto* part = new buildingPart(0, -1, 1, vec3(), 0.0f, -1);
            for (int k = 0; k < 100; ++k) {
                buildStep step;
                step.m_pStage = &stages[k % 3];
                // Steps 0 to 39 are built, 40 to 44 are rising and the other 55 are not built. As
                // the stages alternate by k % 3, the unfinished steps need all three materials.
                step.m_iState = k < 40 ? buildStep::BUILT : (k < 45 ? buildStep::RISING : buildStep::NOT_BUILT);
                part->m_aBuildSteps.push(step);
            }
            s->m_aParts.push(part);
            b = s;
            break;
        }
        case 2:
            b = new building();
            b->m_eState = building::FADE_IN;
            b->m_flFadeEndTime = 1e9f;
            break;
        case 3:
            b = new building();
            b->m_eState = building::FADE_OUT;
            b->m_bFadeHeld = true;
            break;
        default:
            b = new building();
            b->m_eState = building::ACTIVE;
            b->m_iMaxWorkers = 3;
            b->m_bEmptying = i % 7 == 0;
            // The qualified name calls the base version directly, even if building overrides it.
            b->ent::base::addResource(resource::WOOD, 50.0f);
            break;
        }
        all.push(h.spawn(b, false));
    }
    // One merge after the loop takes in all the spawned buildings before timing begins.
    h.world().mergeNewEntities();
    for (auto _ : state)
        for (building* b : all) b->update();
    state.counters["buildings"] = all.size();
}
BENCHMARK(BM_BuildingUpdateFrame)->Unit(benchmark::kMicrosecond);

} // namespace
