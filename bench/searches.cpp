// Nearest-supplier searches in a 400-building town whose path cache holds
// 20,000 paths gathered in the town's chunks. Goal on a 2-core machine of
// this class: at most 50 us per search with a warm cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tests/world/searches_town.h"
#include "world/searches.h"

namespace {

constexpr int BUILDINGS = 400;
constexpr int ASKERS = 50; // x 400 buildings = 20,000 cached paths
constexpr float TOWN = 4000.0f;

int chunkOf(const vec3& p)
{
    const int cx = static_cast<int>(std::floor((p.x + 10000.0f) / terrain::CHUNK_SIZE));
    const int cz = static_cast<int>(std::floor((p.z + 10000.0f) / terrain::CHUNK_SIZE));
    return cx * terrain::CHUNKS_PER_SIDE + cz;
}

vec3 spread(int k)
{
    const float u = std::fmod(k * 0.6180339f, 1.0f), v = std::fmod(k * 0.7548776f, 1.0f);
    return vec3((u - 0.5f) * TOWN, 0.0f, (v - 0.5f) * TOWN);
}

struct supplierTown {
    searchTown t;
    std::vector<NavNode*> askers;

    supplierTown()
    {
        std::vector<townBuilding*> town;
        for (int k = 0; k < BUILDINGS; ++k) {
            auto* b = static_cast<townBuilding*>(t.add("building_x", spread(k)));
            b->m_pEntrance->iChunk = chunkOf(b->m_vPos);
            if (k % 4 == 0) {
                b->m_aSources = {ent::resource::BRICK};
                b->stock(ent::resource::BRICK, 10.0f + k % 7);
            }
            town.push_back(b);
        }
        for (int a = 0; a < ASKERS; ++a) {
            NavNode* n = t.node(spread(BUILDINGS + a * 7));
            n->iChunk = chunkOf(n->vPos);
            askers.push_back(n);
            // Roads wind: 1.2 to 1.6 times the straight line.
            for (townBuilding* b : town)
                t.road(b->m_pEntrance, n, b->m_vPos.distance(n->vPos) * (1.2f + 0.4f * std::fmod(a * 0.37f, 1.0f)),
                       b->m_pEntrance->iChunk);
        }
    }
};

void BM_FindNearestSupplier(benchmark::State& state)
{
    supplierTown town;
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(findNearestSupplier(ent::resource::BRICK, town.askers[k], nullptr, 0, 1.0f, false));
        k = (k + 1) % town.askers.size();
    }
    if (!town.t.w.m_qNavRequests.empty()) state.SkipWithError("a warm cache should answer every pair");
}
BENCHMARK(BM_FindNearestSupplier)->Unit(benchmark::kMicrosecond);

} // namespace
