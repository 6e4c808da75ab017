// The town rules of one tick on a town of 1,500 citizens and 400 buildings.
// Goals on a 2-core machine of this class: the marriage step at its worst
// (600 grown children of whom no pair may marry, 20 free houses) at most
// 1 ms per unpaused tick; all town-rule steps of one tick together (the
// migration conditions with the market over every food, the vacancy list,
// wages and taxes) at most 1 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/world/town_life.h"
#include "world/town_marriages.h"

namespace {

using ent::resource;

// 400 buildings: 20 free houses, 300 houses with families, shops, wells,
// workplaces with open posts; 1,500 citizens of whom `children` are grown
// children of the housed families, all of one sex when `oneSex` is set and
// otherwise all in one family, so that no pair may marry.
struct benchTown : townLife {
    benchTown(int children, bool oneSex) : townLife(5)
    {
        w().m_bMigrationAllowed = false; // every free house is searched
        for (int i = 0; i < 20; ++i) hata();
        std::vector<ent::family*> families;
        for (int i = 0; i < 300; ++i) {
            townHouse* home = hata();
            ent::family* f = family(50.0f, i % 2);
            home->m_pFamily = f;
            f->m_pDwelling = home;
            families.push_back(f);
        }
        for (int i = 0; i < 30; ++i) {
            townHouse* shop = build("building_shop", 0);
            shop->m_bShop = true;
            shop->stock(resource::FLOUR, 20.0f);
            shop->stock(resource::BEER, 5.0f);
        }
        for (int i = 0; i < 20; ++i) build("building_well", townHouse::WELL)->stock(resource::DRINKING_WATER, 10.0f);
        for (int i = 0; i < 30; ++i) {
            townHouse* work = build("building_smithy", 0);
            work->m_iWantedWorkers = 3;
            work->m_iLaborerVacancies = 1;
            work->m_bManagerVacant = i % 3 == 0;
        }
        for (int i = 0; i < children; ++i) {
            ent::family* f = oneSex ? families[static_cast<size_t>(i) % families.size()] : families[0];
            child(f, oneSex ? MALE : i % 2, 18.0f + static_cast<float>(i % 40));
        }
        while (w().m_aCitizens.size() < 1500) citizen(w().m_aCitizens.size() % 2, 40.0f);
    }
};

void BM_MarriageStepNoPairMayMarry(benchmark::State& state)
{
    benchTown town(600, state.range(0) != 0);
    for (auto _ : state) town.w().updateFamilyArrivals(300.0f);
    state.counters["families"] = town.w().m_aFamilies.size();
}
BENCHMARK(BM_MarriageStepNoPairMayMarry)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The plain pair loop over the same 600 candidates, for one free house.
void BM_PlainPairLoopOneHouse(benchmark::State& state)
{
    benchTown town(600, true);
    chunk_array<ent::citizen*> candidates;
    for (ent::base* e : town.w().m_aCitizens) {
        auto* c = static_cast<ent::citizen*>(e);
        if (c->m_pFamily) candidates.push(c);
    }
    for (auto _ : state) benchmark::DoNotOptimize(findMarriagePairPlain(candidates));
}
BENCHMARK(BM_PlainPairLoopOneHouse)->Unit(benchmark::kMicrosecond);

void BM_AllTownRulesOfATick(benchmark::State& state)
{
    benchTown town(600, true);
    uiMapView& w = town.w();
    w.m_dFrameTime = 1.0;
    for (auto _ : state) {
        // Wages and taxes fall due on every tick measured.
        w.m_dLastWageTime = w.getGameTime() - 60.0;
        w.updateTownRulesBeforeMerge();
        w.updateTownRulesAfterEntities();
    }
    state.counters["posts"] = w.m_iVacancyCount;
}
BENCHMARK(BM_AllTownRulesOfATick)->Unit(benchmark::kMicrosecond);

} // namespace
