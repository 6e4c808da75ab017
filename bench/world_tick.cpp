// The world's own share of a tick: merging, kind views, trash, doors, view
// flags, seasons and the clock over a headless world whose entities do
// nothing in their updates. Goals on a 2-core machine of this class: the
// world's share with 1,500 citizens, 400 buildings and their carts and
// animals at most 1 ms; a tick that frees 1,000 of 5,000 small entities at
// most 2 ms; the full tick with the game's citizens, families and buildings
// (the houses, the batch and burn works and the staffed workshops) at most
// 2 ms.
#include <benchmark/benchmark.h>

#include <iterator>
#include <vector>

#include "bench/headless_town.h"
#include "buildings/building.h"
#include "buildings/entity_creators.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "tests/support/headless_map_view.h"

namespace {

void populate(headlessMapView& h, int citizens, int buildings, int carts, int animals)
{
    for (int i = 0; i < citizens; ++i) h.spawn(new testEntity(testEntity::CITIZEN), false);
    for (int i = 0; i < buildings; ++i) h.spawn(new testEntity(testEntity::BUILDING), false);
    for (int i = 0; i < carts; ++i) h.spawn(new testEntity(testEntity::CART), false);
    for (int i = 0; i < animals; ++i) h.spawn(new testEntity(testEntity::AGENT), false);
    for (int i = 0; i < buildings * 2; ++i) {
        DoorInstance d;
        d.m_iIndex = h.world().m_aDoors.size();
        h.world().m_aDoors.push(d);
    }
    h.world().mergeNewEntities();
}

void BM_WorldShareOfATick(benchmark::State& state)
{
    headlessMapView h;
    populate(h, 1500, 400, 200, 600);
    for (auto _ : state) h.tick();
    state.counters["entities"] = h.world().m_aEnts.size();
}
BENCHMARK(BM_WorldShareOfATick)->Unit(benchmark::kMicrosecond);

void BM_TickFreeingAFifth(benchmark::State& state)
{
    headlessMapView h;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 5000; ++i) {
            auto* e = h.spawn(new testEntity(testEntity::PLAIN), false);
            e->m_bTrash = i % 5 == 0;
        }
        h.world().mergeNewEntities();
        state.ResumeTiming();
        h.tick();
        state.PauseTiming();
        for (ent::base* e : h.world().m_aEnts) e->m_bTrash = true;
        h.tick();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TickFreeingAFifth)->Unit(benchmark::kMicrosecond);

// The batch and burn works standing in the town, a few of each kind, with
// their charges and batches under way.
void addBurnWorks(headlessMapView& h, const std::vector<NavNode*>& grid)
{
    const char* kinds[] = {"building_charcoal_pile", "building_lime_kiln", "building_brickworks", "building_tannery",
                           "building_distillery"};
    constexpr int kindCount = static_cast<int>(std::size(kinds));
    for (int i = 0; i < 30; ++i) {
        auto* b = static_cast<ent::building*>(findEntityCreator(str(kinds[i % kindCount]))());
        NavNode* entrance = grid[static_cast<size_t>(i * 4 + 2)];
        b->setPosition(entrance->vPos);
        b->m_pEntrance = entrance;
        // The batches of the tannery and the distillery are queued there.
        if (!b->m_pWorkNode) b->m_pWorkNode = entrance;
        h.spawn(b, false);
        b->m_eState = ent::building::ACTIVE;
        b->addResource(ent::resource::FIREWOOD, 10000.0f);
        b->addResource(ent::resource::CHARCOAL, 3000.0f);
    }
    h.world().mergeNewEntities();
}

// Workshops of every kind with two of the town's citizens hired in each,
// their inputs in stock, so that their workers plan steps and fetch.
void addStaffedWorkshops(headlessMapView& h, const std::vector<NavNode*>& grid)
{
    const char* kinds[] = {"building_weaver",       "building_tailor", "building_shoemaker", "building_saddlery",
                           "building_oil_workshop", "building_smithy", "building_limeworks"};
    constexpr int kindCount = static_cast<int>(std::size(kinds));
    constexpr int workshops = 35;
    constexpr int workersEach = 2;
    uiMapView& w = h.world();
    // Men suit every workshop; they are taken in the town's list order.
    std::vector<ent::citizen*> men;
    for (ent::base* e : w.m_aCitizens)
        if (auto* c = dynamic_cast<ent::citizen*>(e); c && c->isMale()) men.push_back(c);
    size_t hired = 0;
    for (int i = 0; i < workshops; ++i) {
        auto* b = static_cast<ent::building*>(findEntityCreator(str(kinds[i % kindCount]))());
        NavNode* entrance = grid[static_cast<size_t>(i * 4 + 3)];
        b->setPosition(entrance->vPos);
        b->m_pEntrance = entrance;
        if (!b->m_pWorkNode) b->m_pWorkNode = entrance;
        h.spawn(b, false);
        b->m_eState = ent::building::ACTIVE;
        for (const supply_request& r : b->m_aSupplyRequests) b->addResource(r.m_eType, 200.0f);
        b->m_iWantedWorkers = workersEach;
        for (int k = 0; k < workersEach && hired < men.size(); ++k) {
            ent::citizen* c = men[hired++];
            c->m_pWorkplace = b;
            b->addWorker(c);
        }
    }
    w.mergeNewEntities();
}

// The full tick with the game's own classes over the headless town.
void BM_FullTick(benchmark::State& state)
{
    headlessMapView h;
    uiMapView& w = h.world();
    const std::vector<NavNode*> grid = buildHeadlessTown(h);
    addBurnWorks(h, grid);
    addStaffedWorkshops(h, grid);
    for (auto _ : state) h.tick();
    state.counters["entities"] = w.m_aEnts.size();
}
BENCHMARK(BM_FullTick)->Unit(benchmark::kMicrosecond);

} // namespace
