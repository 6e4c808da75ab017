// A large town's windmills in one frame: 50 working mills with their sails
// set, grinding, among 200 tall structures that shade their wind; goal under
// 0.2 ms a frame in the release build.
#include <benchmark/benchmark.h>

#include <vector>

#include "buildings/production/building_windmill.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::resource;

constexpr int kMills = 50;
constexpr int kTallStructures = 200;

void BM_WindmillsUpdateOneFrame(benchmark::State& state)
{
    townRecordRoom room;
    uiMapView& world = room.hw.world();
    for (int i = 0; i < kTallStructures; ++i)
        world.addTallStructure(vec3(-4000.0f + 40.0f * static_cast<float>(i), 170.0f, 100.0f * (i % 7)));
    std::vector<ent::building_windmill*> mills;
    for (int i = 0; i < kMills; ++i) {
        const vec3 at(-4000.0f + 160.0f * static_cast<float>(i), 0.0f, 50.0f * (i % 5));
        auto* mill = placeKind<ent::building_windmill>(room.hw, "building_windmill", at);
        mill->addResource(resource::WHEAT, 500.0f);
        mill->m_bSailsSet = true;
        mill->m_flCapAngle = static_cast<float>(i % 30);
        mills.push_back(mill);
    }
    world.m_dFrameTime = 0.05;
    world.m_flWindAngle = 10.0f;
    for (auto _ : state) {
        for (ent::building_windmill* mill : mills) {
            mill->update();
            benchmark::DoNotOptimize(mill->m_flWingAngle);
        }
    }
}
BENCHMARK(BM_WindmillsUpdateOneFrame)->Unit(benchmark::kMillisecond);

} // namespace
