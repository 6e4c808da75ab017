/*
 * Times adding up the integers 0 to 1023 from a vector; the long long start value keeps 64-bit
 * sums.
 */
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

static void BM_SumVector(benchmark::State& state)
{
    std::vector<int> values(static_cast<size_t>(state.range(0)));
    std::iota(values.begin(), values.end(), 0);
    for (auto _ : state) benchmark::DoNotOptimize(std::accumulate(values.begin(), values.end(), 0LL));
}
BENCHMARK(BM_SumVector)->Arg(1024);
