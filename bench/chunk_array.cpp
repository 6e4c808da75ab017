// chunk_array beside std::vector at 1k to 50k elements. Goal: push within 3x
// of the vector at 10k. Insert and erase rebuild the block by design, so
// they are measured as one change on an array of the given size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "core/chunk_array.h"

namespace {

void sizes(benchmark::internal::Benchmark* b)
{
    for (int n : {1000, 10000, 50000}) b->Arg(n);
}

void BM_ChunkArrayPush(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        chunk_array<int> a;
        for (int i = 0; i < n; ++i) a.push(i);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_VectorPush(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<int> v;
        for (int i = 0; i < n; ++i) v.push_back(i);
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

chunk_array<int> filled(int n)
{
    chunk_array<int> a;
    a.resize(n);
    for (int i = 0; i < n; ++i) a[i] = i;
    return a;
}

void BM_ChunkArrayInsertErase(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    chunk_array<int> a = filled(n);
    for (auto _ : state) {
        a.insert(n / 2, -1);
        a.erase(n / 2, 1);
    }
}

void BM_VectorInsertErase(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    std::vector<int> v(static_cast<size_t>(n));
    for (auto _ : state) {
        v.insert(v.begin() + n / 2, -1);
        v.erase(v.begin() + n / 2);
        benchmark::DoNotOptimize(v.data());
    }
}

// Four matches, two of them adjacent, put back after every pass.
void BM_ChunkArrayRemoveAll(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    chunk_array<int> a = filled(n);
    for (auto _ : state) {
        for (int at : {0, n / 3, n / 3 + 1, n - 1}) a[at] = -1;
        a.removeAll(-1);
        state.PauseTiming();
        for (int at : {0, n / 3, n / 3 + 1, n - 4}) a.insert(at, 0);
        state.ResumeTiming();
    }
}

void BM_VectorRemoveAll(benchmark::State& state)
{
    int n = static_cast<int>(state.range(0));
    std::vector<int> v(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int at : {0, n / 3, n / 3 + 1, n - 1}) v[static_cast<size_t>(at)] = -1;
        v.erase(std::remove(v.begin(), v.end(), -1), v.end());
        state.PauseTiming();
        v.resize(static_cast<size_t>(n));
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_ChunkArrayPush)->Apply(sizes);
BENCHMARK(BM_VectorPush)->Apply(sizes);
BENCHMARK(BM_ChunkArrayInsertErase)->Apply(sizes);
BENCHMARK(BM_VectorInsertErase)->Apply(sizes);
BENCHMARK(BM_ChunkArrayRemoveAll)->Apply(sizes);
BENCHMARK(BM_VectorRemoveAll)->Apply(sizes);
