#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ent/task.h"
#include "tests/support/headless_world.h"

// Planners build and drop work plans all the time: 10,000 plans of twenty
// steps over a handful of nodes. (Stock reservations are left out: they cost
// what the entity's stock list costs, not what the plan costs.)
static void BM_BuildAndDestroyTasks(benchmark::State& state)
{
    headlessWorld h;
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
