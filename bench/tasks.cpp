#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/citizen_records.h"
#include "ent/task.h"
#include "tests/support/headless_map_view.h"
#include "world/map_view.h"

// Planners build and drop work plans all the time: 10,000 plans of twenty
// steps over a handful of nodes. (Stock reservations are left out: they cost
// what the entity's stock list costs, not what the plan costs.)
static void BM_BuildAndDestroyTasks(benchmark::State& state)
{
    headlessMapView h;
    auto* site = h.spawn(new testEntity(testEntity::BUILDING));
    std::vector<NavNode*> nodes;
    for (int i = 0; i < 8; ++i) nodes.push_back(h.addNode(vec3(static_cast<float>(i * 50), 0, 0)));
    std::vector<std::shared_ptr<ai::task>> tasks(10000);
    for (auto _ : state) {
        for (auto& t : tasks) {
            t = std::make_shared<ai::task>();
            for (int s = 0; s < 20; ++s) {
                NavNode* node = nodes[static_cast<size_t>(s % 8)];
                if (s % 5 == 4)
                    t->addAction(node, 0.0f, site, ai::action::WORK_LOOP, false, -1, site, 0.0f);
                else
                    t->addWalkAndWait(node, 1.0f, -1);
            }
        }
        for (auto& t : tasks) t.reset();
        benchmark::ClobberMemory();
    }
    state.counters["steps"] = 10000 * 20;
}
BENCHMARK(BM_BuildAndDestroyTasks)->Unit(benchmark::kMillisecond);

// Laborers looking for work: each finishes its seek-labor step, walks the
// world's open jobs and takes the first one a building has a task for. Most
// buildings have none to give, as on a busy day.
namespace {

class jobSite : public ent::building {
public:
    std::shared_ptr<ai::task> getTransportTask(ent::citizen*) override
    {
        if (!m_bHasWork) return nullptr;
        auto job = std::make_shared<ai::task>();
        job->addWalkAndWait(m_pEntrance, 0.0f, -1);
        return job;
    }
    bool m_bHasWork = false;
};

} // namespace

static void BM_LaborersSeekWork(benchmark::State& state)
{
    headlessMapView h;
    NavNode* node = h.addNode(vec3(0, 0, 0));
    std::vector<jobSite*> sites;
    for (int i = 0; i < 300; ++i) {
        auto* b = h.spawn(new jobSite());
        b->m_eState = ent::building::ACTIVE;
        b->m_pEntrance = node;
        b->m_bHasWork = i % 10 == 9;
        sites.push_back(b);
    }
    std::vector<ent::citizen*> laborers;
    for (int i = 0; i < 200; ++i) laborers.push_back(h.spawn(new ent::citizen()));
    for (auto _ : state) {
        state.PauseTiming();
        h.world().m_aEntStats.clear();
        for (jobSite* b : sites) h.world().m_aEntStats.push(entStatRecord{2, b, true, false, 0, 0});
        for (ent::citizen* c : laborers) {
            c->m_pWorkplace = nullptr;
            auto seek = std::make_shared<ai::task>();
            seek->addEntAction(nullptr, ai::action::SEEK_LABOR);
            c->setTask(seek, false);
        }
        for (jobSite* b : sites) b->m_aLaborers.clear();
        state.ResumeTiming();
        for (ent::citizen* c : laborers) c->getTask()->finishAction(c);
    }
    for (NavRequest& r : h.world().m_qNavRequests) delete r.m_pPath;
    h.world().m_qNavRequests.clear();
    state.counters["laborers"] = 200;
}
BENCHMARK(BM_LaborersSeekWork)->Unit(benchmark::kMillisecond);

// One transfer step built and completed: its reservation, the stock change
// and its statistics.
static void BM_FinishTransferStep(benchmark::State& state)
{
    headlessMapView h;
    NavNode* node = h.addNode(vec3(0, 0, 0));
    auto* store = h.spawn(new ent::building());
    store->addResource(ent::resource::WOOD, 1e6f);
    ent::citizen* carrier = h.spawn(new ent::citizen());
    const ent::resource wood{ent::resource::WOOD, 0.0f, false, false};
    ai::task plan;
    for (auto _ : state) {
        plan.addResourceTransfer(node, 0.0f, -1, store, wood, -1.0f, 2.0f, ai::action::STAT_PRODUCED);
        plan.finishAction(carrier);
    }
}
BENCHMARK(BM_FinishTransferStep)->Unit(benchmark::kMicrosecond);
