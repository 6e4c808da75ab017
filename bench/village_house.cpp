// Village houses: the update of a town's houses in one frame (chimney and
// garden calendar), and laying out and planting one garden.

#include <benchmark/benchmark.h>

#include "buildings/town/building_hata.h"
#include "core/random.h"
#include "ent/family.h"
#include "tests/support/headless_map_view.h"
#include "world/map_view.h"

namespace {

// Sets the position before spawning, and runs updateYard while the state is still PLACING; the
// house becomes ACTIVE only after that.
ent::building_hata* standingHouse(headlessMapView& hw, const vec3& at)
{
    auto* house = new ent::building_hata();
    house->setPosition(at);
    hw.spawn(house);
    house->m_eState = ent::building::PLACING;
    house->updateYard();
    house->m_eState = ent::building::ACTIVE;
    return house;
}

void BM_UpdateOfFiveHundredVillageHouses(benchmark::State& state)
{
    headlessMapView hw;
    // A fixed seed makes the game's random sequence start the same in each run.
    seedGameRandom(3);
    hw.setGameTime(20000.0 + 4 * 1666.67);
    std::vector<ent::building_hata*> houses;
    for (int i = 0; i < 500; ++i) {
        // Rows of 25 houses, 250 units apart: house 30 stands at x = 1250, z = 250, and 500 houses
        // fill 20 rows.
        ent::building_hata* house =
            standingHouse(hw, vec3(static_cast<float>(i % 25) * 250.0f, 0, static_cast<float>(i / 25) * 250.0f));
        auto* f = new ent::family();
        hw.world().m_aFamilies.push(f);
        f->m_bMovingOut = true; // the calendar and chimney only, no chores
        house->setFamily(f);
        houses.push_back(house);
    }
    for (auto _ : state)
        for (ent::building_hata* house : houses) house->update();
    // One iteration updates the whole town, so the reported time is for 500 houses while the item
    // rate counts single houses.
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_UpdateOfFiveHundredVillageHouses)->Unit(benchmark::kMicrosecond);

void BM_LayOutAndPlantOneGarden(benchmark::State& state)
{
    headlessMapView hw;
    seedGameRandom(5);
    ent::building_hata* house = standingHouse(hw, vec3(500, 0, 500));
    for (auto _ : state) {
        house->createGarden();
        // Emptying the beds and zeroing the world's two counts is left out of the timing. Without
        // it each garden would be added to what the previous pass left behind.
        state.PauseTiming();
        house->m_aGardenBeds.clear();
        hw.world().m_iPlowedLinksCount = 0;
        hw.world().m_iFieldInstanceCount = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayOutAndPlantOneGarden)->Unit(benchmark::kMicrosecond);

} // namespace
