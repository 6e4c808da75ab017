// The selected building's worker arcs, built for a building with 60 workers
// (goal: under 100 us of CPU with the draw on a 2-core machine of this
// class; here the strip is built, the draw's share is the upload), and the
// snowfall's lattice for one frame (goal: under 20 us).
#include <benchmark/benchmark.h>

#include <cmath>

#include "ent/particle.h"
#include "render/camera.h"
#include "render/link_arcs.h"
#include "render/snowfall.h"
#include "world/terrain/view_matrices.h"

namespace {

void BM_ArcsOfABuildingWith60Workers(benchmark::State& state)
{
    chunk_array<vec3> points;
    points.push(vec3(0, 0, 0));
    for (int i = 0; i < 60; ++i) {
        const float a = static_cast<float>(i) * 0.37f;
        points.push(vec3(std::cos(a) * 800.0f, 0, std::sin(a) * 800.0f));
    }
    mat4 view;
    makeLookAt(&view, vec3(0, 900, 1200), vec3(0, 0, 0), vec3(0, 1, 0));
    const mat4 viewProj = camera::perspective(45.0f, 16.0f / 9.0f) * view;
    chunk_array<vec3> strip;
    for (auto _ : state) {
        buildLinkArcStrip(points, false, viewProj, vec2(1920, 1080), 3.0f, strip);
        benchmark::DoNotOptimize(strip.data());
    }
}
BENCHMARK(BM_ArcsOfABuildingWith60Workers)->Unit(benchmark::kMicrosecond);

void BM_SnowfallLattice(benchmark::State& state)
{
    particle flakes[kSnowflakeCount];
    double time = 18000.0;
    for (auto _ : state) {
        layOutSnowfall(vec3(100, 400, 600), vec3(0, 0, 0), time, flakes);
        time += 0.01;
        benchmark::DoNotOptimize(flakes);
    }
}
BENCHMARK(BM_SnowfallLattice)->Unit(benchmark::kMicrosecond);

} // namespace
