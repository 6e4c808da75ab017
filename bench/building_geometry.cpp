// Floor and picking queries over a town of 2,000 buildings. Goals on a 2-core
// machine of this class: a floor query asked of every building (what the
// ground height with floors does) under 20 us; a pick against every building
// (each pointer move) under 1 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "assets/model.h"
#include "buildings/building.h"
#include "ent/building_part.h"
#include "tests/support/headless_map_view.h"
#include "world/terrain/ray_tests.h"

namespace {

class house : public ent::building {
public:
    const char* className() const override { return "bench_house"; }
};

// A 40 x 40 house: floor at 3, walls and a roof of 12 triangles.
int addHouseModel(uiMapView& world)
{
    auto* m = new model(0, 0, 0, str(""), str("bench_house.tst"));
    const float s = 20.0f;
    m->m_aMaskTriangles = {vec3(-s, 3, -s), vec3(s, 3, -s), vec3(s, 3, s),
                           vec3(-s, 3, -s), vec3(s, 3, s),  vec3(-s, 3, s)};
    m->m_aGroundOutlines = {{vec3(-s, 0, -s), vec3(s, 0, -s), vec3(s, 0, s), vec3(-s, 0, s)}};
    const vec3 corners[8] = {vec3(-s, 0, -s),  vec3(s, 0, -s),  vec3(s, 0, s),  vec3(-s, 0, s),
                             vec3(-s, 30, -s), vec3(s, 30, -s), vec3(s, 30, s), vec3(-s, 30, s)};
    m->m_aVertices.resize(8);
    for (int i = 0; i < 8; ++i) m->m_aVertices[i].position = corners[i];
    const int faces[12][3] = {{0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6},
                              {3, 0, 4}, {3, 4, 7}, {4, 5, 6}, {4, 6, 7}, {0, 2, 1}, {0, 3, 2}};
    m->m_aTriangles.resize(12);
    for (int t = 0; t < 12; ++t) {
        modelTriangle& tri = m->m_aTriangles[t];
        tri.a = &m->m_aVertices[faces[t][0]];
        tri.b = &m->m_aVertices[faces[t][1]];
        tri.c = &m->m_aVertices[faces[t][2]];
        vec3 n = cross(tri.b->position - tri.a->position, tri.c->position - tri.a->position);
        n.normalize();
        tri.normal = n;
    }
    world.m_assets.m_aModels.push(m);
    return world.m_assets.m_aModels.size() - 1;
}

struct town {
    headlessMapView h;
    std::vector<ent::building*> houses;

    town()
    {
        const int model = addHouseModel(h.world());
        for (int i = 0; i < 2000; ++i) {
            auto* b = h.spawn(new house(), false);
            b->m_vPos = vec3(-4000.0f + 180.0f * static_cast<float>(i % 45), 0.0f,
                             -4000.0f + 180.0f * static_cast<float>(i / 45));
            b->m_eState = ent::building::ACTIVE;
            b->m_aParts.push(new buildingPart(model, -1, 1, vec3(), 0.0f, -1));
            b->updateTransforms();
            b->updateFootprint();
            houses.push_back(b);
        }
        // One merge for the whole town: merging after each house would make
        // building the town quadratic.
        h.world().mergeNewEntities();
    }
};

// Both benchmarks read one town, built at the first call: the library calls a
// benchmark again with more iterations until it has run long enough, and
// building 2,000 houses takes far longer than a short run's queries.
town& sharedTown()
{
    static town t;
    return t;
}

void BM_FloorScanOfEveryBuilding(benchmark::State& state)
{
    town& t = sharedTown();
    // Half the points inside a house, half between houses.
    std::vector<vec3> points;
    for (int k = 0; k < 64; ++k) {
        const vec3 at = t.houses[(k * 37) % t.houses.size()]->m_vPos;
        points.push_back(k % 2 ? at + vec3(5, 0, -7) : at + vec3(90, 0, 90));
    }
    size_t k = 0;
    for (auto _ : state) {
        float highest = -1e9f;
        for (ent::building* b : t.houses) highest = std::max(highest, b->getFloorHeight(points[k]));
        benchmark::DoNotOptimize(highest);
        k = (k + 1) % points.size();
    }
}
BENCHMARK(BM_FloorScanOfEveryBuilding)->Unit(benchmark::kMicrosecond);

void BM_PickEveryBuilding(benchmark::State& state)
{
    town& t = sharedTown();
    std::vector<std::pair<vec3, vec3>> rays;
    for (int k = 0; k < 64; ++k) {
        const vec3 at = t.houses[(k * 53) % t.houses.size()]->m_vPos;
        rays.emplace_back(at + vec3(-600, 500, -400), at + vec3(600, -500, 400));
    }
    size_t k = 0;
    for (auto _ : state) {
        float nearest = 1e9f;
        for (ent::building* b : t.houses) {
            float d = 0.0f;
            if (b->intersectsRay(rays[k].first, rays[k].second, d)) nearest = std::min(nearest, d);
        }
        benchmark::DoNotOptimize(nearest);
        k = (k + 1) % rays.size();
    }
}
BENCHMARK(BM_PickEveryBuilding)->Unit(benchmark::kMicrosecond);

} // namespace
