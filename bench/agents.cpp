#include <benchmark/benchmark.h>

#include <vector>

#include "ent/agent.h"
#include "tests/support/headless_map_view.h"

namespace {

class walker : public ent::agent {
public:
    const char* className() const override { return "walker"; }
};

// A fresh answer of ten corners, as a path worker leaves it.
chunk_array<pathPoint> zigzag(const vec3& from)
{
    chunk_array<pathPoint> path;
    for (int i = 0; i < 10; ++i) {
        pathPoint p;
        p.m_vPos = from + vec3(static_cast<float>(i * 40), 0, (i % 2) * 30.0f);
        path.push(p);
    }
    return path;
}

} // namespace

// One frame of 2,000 walking agents, each taking a fresh path answer (which
// it rounds and measures) before it walks.
static void BM_TickWalkingAgents(benchmark::State& state)
{
    headlessMapView h;
    h.setGameTime(5000.0);
    h.world().m_dFrameTime = 0.1;
    std::vector<walker*> agents;
    for (int i = 0; i < 2000; ++i) {
        auto* a = h.spawn(new walker());
        a->setPosition(vec3(static_cast<float>(i % 50) * 60.0f, 0, static_cast<float>(i / 50) * 60.0f));
        a->m_aPathResult = zigzag(a->m_vPos);
        agents.push_back(a);
    }
    for (auto _ : state) {
        for (walker* a : agents) {
            a->m_bPathRequested = true;
            a->update();
        }
        benchmark::ClobberMemory();
    }
    state.counters["agents"] = 2000;
}
BENCHMARK(BM_TickWalkingAgents)->Unit(benchmark::kMillisecond);
