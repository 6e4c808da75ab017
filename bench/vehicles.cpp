// One frame of the vehicles' own update over a level's terrain. Goal on a
// 2-core machine of this class: 1,000 parked carts and 100 driving wagons
// and ploughs together within 0.5 ms; parked vehicles take no ground sample,
// so their share stays small.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ent/cart.h"
#include "ent/horse_wagon.h"
#include "ent/plough_wagon.h"
#include "tests/support/headless_map_view.h"

namespace {

struct vehicleTown {
    headlessMapView h;
    std::vector<ent::base*> m_aVehicles;

    vehicleTown(int parkedCarts, int drivingWagons)
    {
        h.buildGround([](float x, float z) { return 30.0f * std::sin(x * 0.01f) + 20.0f * std::cos(z * 0.013f); });
        h.setGameTime(5000.0);
        h.world().m_dFrameTime = 0.02;
        for (int i = 0; i < parkedCarts; ++i) {
            auto* cart = h.spawn(new ent::cart());
            cart->setupVisuals(vec3(static_cast<float>(i % 40) * 20.0f, 0.0f, static_cast<float>(i / 40) * 20.0f),
                               nullptr);
            m_aVehicles.push_back(cart);
        }
        for (int i = 0; i < drivingWagons; ++i) {
            ent::transport* t = i % 2 ? static_cast<ent::transport*>(h.spawn(new ent::horse_wagon()))
                                      : static_cast<ent::transport*>(h.spawn(new ent::plough_wagon()));
            t->setPosition(vec3(static_cast<float>(i) * 30.0f, 0.0f, 500.0f));
            t->m_flCurSpeed = 3.0f;
            t->m_bVisible = true;
            t->m_flCameraDistance = 500.0f;
            m_aVehicles.push_back(t);
        }
    }
};

void BM_VehicleFrame(benchmark::State& state)
{
    vehicleTown town(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        for (ent::base* v : town.m_aVehicles) v->update();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(town.m_aVehicles.size()));
}
BENCHMARK(BM_VehicleFrame)->Args({1000, 0})->Args({0, 100})->Args({1000, 100})->Unit(benchmark::kMicrosecond);

} // namespace
