// One frame of the town's animal buildings: 20 cowsheds of 30 animals, 10
// sheep farms of 30 sheep, 10 hay dryers, 10 stables of 12 horses and 5
// wagon sheds, each kept within its limit and stocked with hay, grain,
// potatoes and water, in January when the herds stand at home and eat.
// Goal on a 2-core machine of this class: the whole frame at most 0.2 ms in
// the release build.
#include <benchmark/benchmark.h>

#include <vector>

#include "buildings/farming/building_cowshed.h"
#include "buildings/farming/building_sheep_farm.h"
#include "buildings/logistics/building_stable.h"
#include "ent/livestock_animal.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/town_record_fixture.h"

namespace {

constexpr int kCowsheds = 20, kSheepFarms = 10, kDryers = 10, kStables = 10, kWagonSheds = 5;
constexpr int kHerd = 30, kHorses = 12;
constexpr double kFrameSeconds = 0.25;

struct herdTown {
    townRecordRoom room;
    std::vector<ent::building*> buildings;
    int animals = 0;

    herdTown()
    {
        uiMapView& w = room.hw.world();
        w.m_dYearTime = 0.5 * 20000.0 / 12.0;
        int row = 0;
        for (int i = 0; i < kCowsheds; ++i) {
            auto* shed = placeAt<ent::building_cowshed>("building_cowshed", row, i);
            shed->m_iLivestockLimit = kHerd;
            for (int a = 0; a < kHerd; ++a) shed->addCow(grown(new ent::cow(), a));
        }
        ++row;
        for (int i = 0; i < kSheepFarms; ++i) {
            auto* farm = placeAt<ent::building_sheep_farm>("building_sheep_farm", row, i);
            farm->m_iLivestockLimit = kHerd;
            for (int a = 0; a < kHerd; ++a) farm->arriveAnimal(grown(new ent::sheep(), a));
        }
        ++row;
        for (int i = 0; i < kDryers; ++i) placeAt<ent::building>("building_hay_dryer", row, i);
        ++row;
        for (int i = 0; i < kStables; ++i) {
            auto* stable = placeAt<ent::building_stable>("building_stable", row, i);
            for (int a = 0; a < kHorses; ++a) stable->addHorse(grown(new ent::horse(), a));
        }
        ++row;
        for (int i = 0; i < kWagonSheds; ++i) placeAt<ent::building>("building_wagon_shed", row, i);
        w.mergeNewEntities();
    }

    template <typename Kind>
    Kind* placeAt(const char* kind, int row, int column)
    {
        const vec3 at(-6000.0f + 400.0f * static_cast<float>(column), 0.0f,
                      -3000.0f + 600.0f * static_cast<float>(row));
        auto* b = placeKind<Kind>(room.hw, kind, at);
        using ent::resource;
        for (resource::type feed :
             {resource::HAY, resource::WHEAT, resource::BUCKWHEAT, resource::POTATO, resource::WATER})
            b->addResource(feed, 100000.0f);
        buildings.push_back(b);
        return b;
    }

    // Adults of both sexes, far from old age.
    template <typename Animal>
    Animal* grown(Animal* animal, int index)
    {
        room.hw.spawn(animal);
        animal->m_flAge = 3.0f;
        animal->m_flLifeSpan = 20.0f;
        animal->m_bMale = index % 10 == 0;
        ++animals;
        return animal;
    }

    void frame()
    {
        uiMapView& w = room.hw.world();
        w.m_dFrameTime = kFrameSeconds;
        for (ent::building* b : buildings) b->update();
        w.m_dFrameTime = 0.0;
    }
};

void BM_HerdBuildingsFrame(benchmark::State& state)
{
    herdTown town;
    for (auto _ : state) town.frame();
    state.counters["buildings"] = static_cast<double>(town.buildings.size());
    state.counters["animals"] = static_cast<double>(town.animals);
}
BENCHMARK(BM_HerdBuildingsFrame)->Unit(benchmark::kMicrosecond);

} // namespace
