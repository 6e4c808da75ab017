// The household step of a town's dwellings in one frame, and one shopping
// decision among many stalls with their roads already known.

#include <benchmark/benchmark.h>

#include "tests/buildings/town/dwelling_town.h"

namespace {

void BM_HouseholdStepsOfAThousandDwellings(benchmark::State& state)
{
    dwellingTown t;
    std::vector<fixtureDwelling*> homes;
    // The homes stand 50 units apart in rows of 40, so number 999 lands in column 39, row 24, at
    // (1950, 0, 1200).
    for (int i = 0; i < 1000; ++i) {
        fixtureDwelling* d =
            t.dwelling(vec3(static_cast<float>(i % 40) * 50.0f, 0, static_cast<float>(i / 40) * 50.0f));
        ent::family* f = t.family(d, {35, 33, 12, 6}, 150.0f);
        f->m_flNextHouseholdTime = 1e9f; // the supply times and clothes only
        for (ent::resource::type r : {ent::resource::POTATO, ent::resource::FLOUR, ent::resource::MILK,
                                      ent::resource::DRINKING_WATER, ent::resource::FIREWOOD})
            d->m_aResources.push(ent::resource{r, 50, false, false});
        homes.push_back(d);
    }
    // The homes are set up once, so whatever a step changes carries over into the next iteration.
    // One iteration covers the whole town.
    for (auto _ : state)
        for (fixtureDwelling* d : homes) d->runHouseholdStep();
    // The factor must match the number of homes built above, or the rate per dwelling is wrong.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_HouseholdStepsOfAThousandDwellings)->Unit(benchmark::kMicrosecond);

void BM_GoShoppingAmongFortyStalls(benchmark::State& state)
{
    dwellingTown t;
    fixtureDwelling* d = t.dwelling();
    ent::family* f = t.family(d, {35, 33}, 1000.0f);
    const chunk_array<ent::resource::type> foods = ent::resource::getFoodTypes();
    for (int i = 0; i < 40; ++i) {
        fixtureSupplier* s = t.supplier(vec3(100.0f + 30.0f * i, 0, 200.0f), d);
        // Foods are dealt out in turn and wrap around, so the list must not be empty: with 8
        // foods, stalls 0 and 8 would sell the same one.
        const ent::resource::type r = foods[i % foods.size()];
        s->m_aSells.insert(r);
        s->stock(r, 1e6f);
    }
    for (auto _ : state) {
        std::shared_ptr<ai::task> none;
        d->goShopping(none);
        // Undoing the decision is kept off the clock, and gives the next iteration a family with
        // no tasks and its full money again.
        state.PauseTiming();
        for (ent::citizen* c : f->m_aMembers) {
            // Reservations are released first, while the task can still be reached through the
            // pointer.
            if (c->m_pTask) c->m_pTask->releaseReservations();
            c->m_pTask.reset();
            for (auto& q : c->m_aTaskQueue) q->releaseReservations();
            c->m_aTaskQueue.clear();
        }
        d->clearResources(false);
        f->m_flMoney = 1000.0f;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GoShoppingAmongFortyStalls)->Unit(benchmark::kMicrosecond);

} // namespace
