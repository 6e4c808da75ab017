// The cart shed's planning as its drivers ask for it: the regular-delivery
// scan over a town of 400 buildings of which every fourth has its carter
// fetch inputs and none lacks anything a supplier could bring (the scan's
// longest walk), and the construction supply for the first of 30 projects.
// The wagon shed's scan over the same town, its buildings supplied by wagon.
// Goals on the CI machine: the scans under 1 ms, the supply under 50 us.
#include <benchmark/benchmark.h>

#include "buildings/logistics/building_cart_shed.h"
#include "buildings/logistics/building_wagon_shed.h"
#include "ent/horse_wagon.h"
#include "tests/buildings/construction_site.h"

namespace {

using ent::building;
using ent::resource;

struct deliveryTown {
    constructionWorld cw;
    ent::building_cart_shed* shed = nullptr;
    testCart* cart = nullptr;

    deliveryTown()
    {
        shed = cw.building<ent::building_cart_shed>(building::ACTIVE);
        shed->m_pEntrance = cw.hw.addNode(vec3(-300, 0, 0));
        for (int i = 0; i < ent::building_cart_shed::SLOTS; ++i)
            shed->m_aVehicleNodes.push(cw.hw.addNode(vec3(-320, 0, float(i) * 20.0f)));
        cart = cw.cart(ent::base_cart::IDLE, vec3(-320, 0, 0));
        shed->arriveEnt(cart, shed->m_aVehicleNodes[0]);
    }
};

// 400 buildings, every fourth asking for its inputs the way given.
void fillDeliveryTown(constructionWorld& cw, bool byWagon)
{
    for (int i = 0; i < 400; ++i) {
        testSite* b = cw.building<testSite>(building::ACTIVE);
        b->m_pEntrance = cw.hw.addNode(vec3(float(i % 20) * 60.0f, 0, float(i / 20) * 60.0f));
        b->setPosition(b->m_pEntrance->vPos);
        if (i % 4 == 0) {
            (byWagon ? b->m_bByWagon : b->m_bByCarter) = true;
            b->m_aSupplyRequests.push(supply_request{resource::WOOD, 500.0f, 0.0f, 0.0f});
            b->m_aSupplyRequests.push(supply_request{resource::CLAY, 500.0f, 0.0f, 0.0f});
        } else {
            // Stores that hold too little for a worthwhile load.
            b->m_aSources.push(resource::WOOD);
            b->ent::base::addResource(resource::WOOD, 100.0f);
        }
    }
    cw.hw.world().mergeNewEntities();
}

void BM_RegularDeliveryScan(benchmark::State& state)
{
    deliveryTown t;
    fillDeliveryTown(t.cw, false);
    t.shed->m_bSpecialDeliveries = false;
    t.shed->m_bRegularDeliveries = true;
    for (auto _ : state) {
        t.shed->m_flNextDeliveryScan = -1.0f;
        std::shared_ptr<ai::task> trip = t.shed->planCartTask(nullptr, t.cart);
        benchmark::DoNotOptimize(trip.get());
    }
    releaseQueuedRequests(t.cw.hw.world());
}
BENCHMARK(BM_RegularDeliveryScan)->Unit(benchmark::kMicrosecond);

void BM_WagonShedRegularDeliveryScan(benchmark::State& state)
{
    constructionWorld cw;
    auto* shed = cw.building<ent::building_wagon_shed>(building::ACTIVE);
    shed->createNodes();
    releaseQueuedRequests(cw.hw.world());
    auto* wagon = cw.hw.spawn(new ent::horse_wagon());
    wagon->m_aflHarnessedAge[0] = 5.0f;
    shed->arriveEnt(wagon, shed->m_aVehicleNodes[0]);
    fillDeliveryTown(cw, true);
    shed->m_bSupplyConstruction = false;
    shed->m_bSpecialDeliveries = false;
    for (auto _ : state) {
        shed->m_flNextDeliveryScan = -1.0f;
        std::shared_ptr<ai::task> trip = shed->getNextTask(nullptr);
        benchmark::DoNotOptimize(trip.get());
    }
    releaseQueuedRequests(cw.hw.world());
}
BENCHMARK(BM_WagonShedRegularDeliveryScan)->Unit(benchmark::kMicrosecond);

void BM_ConstructionSupplyPlanning(benchmark::State& state)
{
    deliveryTown t;
    uiMapView& world = t.cw.hw.world();
    for (int p = 0; p < 30; ++p) {
        testSite* site = t.cw.site({{stageSpec{resource::CLAY, 100.0f + float(p)},
                                     stageSpec{resource::WOOD, 2000.0f, false, 0.0f, vec3(10, 0, 0)},
                                     stageSpec{resource::THATCH, 300.0f, false, 0.0f, vec3(20, 0, 0)}}});
        site->rebuildNeededResources();
        world.m_aProjects.push(site);
    }
    for (int s = 0; s < 10; ++s) t.cw.supplier(resource::WOOD, 20000.0f, vec3(400.0f + 50.0f * float(s), 0, 300));
    world.mergeNewEntities();
    for (auto _ : state) {
        std::shared_ptr<ai::task> trip = t.shed->planConstructionSupply(t.cart);
        benchmark::DoNotOptimize(trip.get());
        state.PauseTiming();
        // Let the trip go so every round plans the same one.
        trip.reset();
        t.cart->m_eState = ent::base_cart::IDLE;
        releaseQueuedRequests(world);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConstructionSupplyPlanning)->Unit(benchmark::kMicrosecond);

} // namespace
