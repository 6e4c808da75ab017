// Planning calls the builder update and idle carriers make for every project
// and building: the next builder step, the needs and the open steps of a
// site of 500 steps with 50 stock records, and a carrying task chosen among
// 20 supply requests. Goal on the CI machine: each call under 50 us.
#include <benchmark/benchmark.h>

#include "assets/model.h"
#include "buildings/building.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"

namespace {

using ent::building;
using ent::resource;

// Road distances the searches asked for wait in the queue unanswered, since
// no navigation thread runs here.
void dropPathRequests(headlessMapView& h)
{
    for (NavRequest& r : h.world().m_qNavRequests) delete r.m_pPath;
    h.world().m_qNavRequests.clear();
}

const resource::type kMaterials[] = {resource::WOOD,  resource::CLAY,  resource::THATCH,
                                     resource::BRICK, resource::STONE, resource::NONE};

struct benchSite {
    headlessMapView h;
    building* site = nullptr;

    benchSite()
    {
        auto* stages = new model(0, 0, 0, str(""), str("bench.build"));
        for (int i = 0; i < 500; ++i) {
            buildStage stage;
            stage.m_iResource = kMaterials[i % 6];
            stage.m_flAmount = 40.0f + float(i % 7);
            stage.m_bBarrier = i % 97 == 96;
            stage.m_vWorkPos = vec3(float(i % 20) * 10.0f, 0.0f, float(i / 20) * 10.0f);
            stages->m_aBuildStages.push(stage);
        }
        h.world().m_assets.m_aModels.push(stages);
        site = h.spawn(new building());
        site->m_eState = building::CONSTRUCTION;
        site->m_aParts.push(new buildingPart(0, h.world().m_assets.m_aModels.size() - 1, 1, vec3(), 0.0f, -1));
        site->m_iBuildStepCount = 500;
        for (int i = 0; i < 500; ++i)
            site->m_aParts[0]->m_aBuildSteps[i].m_iState = i < 150 ? buildStep::BUILT : buildStep::NOT_BUILT;
        for (int i = 0; i < 50; ++i)
            site->m_aResources.push(resource{kMaterials[i % 5], 10.0f + float(i), i % 5 == 4, i % 7 == 6});
        site->m_aResources.push(resource{resource::NAIL, 1.0f, false, false});
        site->m_aResources.push(resource{resource::LIME, 1.0f, false, false});
    }
};

void BM_NextBuilderStep(benchmark::State& state)
{
    benchSite b;
    auto* c = b.h.spawn(new ent::citizen());
    for (auto _ : state) {
        std::shared_ptr<ai::task> plan = b.site->getNextTask(c);
        benchmark::DoNotOptimize(plan.get());
        state.PauseTiming();
        // Give the step back so every round plans the same one.
        for (buildingPart* part : b.site->m_aParts)
            for (buildStep& step : part->m_aBuildSteps)
                if (step.m_iState == buildStep::BUILDING) step.m_iState = buildStep::NOT_BUILT;
        plan.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NextBuilderStep)->Unit(benchmark::kMicrosecond);

void BM_RebuildNeededResources(benchmark::State& state)
{
    benchSite b;
    for (auto _ : state) {
        b.site->rebuildNeededResources();
        benchmark::DoNotOptimize(b.site->m_aNeededResources.size());
    }
}
BENCHMARK(BM_RebuildNeededResources)->Unit(benchmark::kMicrosecond);

void BM_CountOpenBuildSteps(benchmark::State& state)
{
    benchSite b;
    for (auto _ : state) benchmark::DoNotOptimize(b.site->countOpenBuildSteps());
}
BENCHMARK(BM_CountOpenBuildSteps)->Unit(benchmark::kMicrosecond);

// A supplier of every requested type; the workplace asks for 20 of them.
struct supplier : building {
    bool isSourceOf(const resource::type& type) override { return type >= resource::WHEAT && type < 26; }
};

void BM_CreateTransportTask(benchmark::State& state)
{
    headlessMapView h;
    for (int i = 0; i < 10; ++i) {
        auto* s = h.spawn(new supplier());
        s->m_eState = building::ACTIVE;
        s->m_pEntrance = h.addNode(vec3(100.0f * float(i), 0.0f, 50.0f));
        for (int t = resource::WHEAT; t < 26; ++t)
            s->m_aResources.push(resource{static_cast<resource::type>(t), 500.0f, false, false});
    }
    auto* workplace = h.spawn(new building());
    workplace->m_eState = building::ACTIVE;
    workplace->m_pEntrance = h.addNode(vec3(0.0f, 0.0f, 0.0f));
    workplace->m_bWorkerByHands = true;
    for (int t = resource::WHEAT; t < resource::WHEAT + 20; ++t)
        workplace->m_aSupplyRequests.push(supply_request{static_cast<resource::type>(t), 300.0f, 0.0f, 0.0f});
    auto* c = h.spawn(new ent::citizen());
    workplace->m_aWorkers.push(c);
    for (auto _ : state) {
        std::shared_ptr<ai::task> plan = workplace->getTransportTask(c);
        benchmark::DoNotOptimize(plan.get());
    }
    dropPathRequests(h);
}
BENCHMARK(BM_CreateTransportTask)->Unit(benchmark::kMicrosecond);

} // namespace
