// The carpentry and the vehicle places, per frame. Goals on the CI machine:
// - a carpentry's next-task planning (its update with an order waiting for a
//   draft horse, and a worker's next task, which scans the town for broken
//   and worn vehicles) in a town of 3,000 entities and 300 vehicles: at most
//   50 us;
// - the update and draw of five slot buttons: at most 20 us a frame (the
//   drawing calls stop at the UI system without a GL context).
#include <benchmark/benchmark.h>

#include "buildings/logistics/building_carpenter.h"
#include "buildings/logistics/building_cart_parking.h"
#include "ent/cart.h"
#include "ent/citizen.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/plough_wagon.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/app/ui/ui_world.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/hud_rig.h"
#include "world/vehicle_orders.h"

#include <vector>

namespace {

// A carpentry with its nodes on the world's graph, stocked for repairs.
ent::building_carpenter* benchCarpentry(headlessMapView& h)
{
    auto* b = h.spawn(new ent::building_carpenter(), false);
    b->m_eState = ent::building::ACTIVE;
    b->m_pEntrance = h.addNode(vec3(0, 0, 0));
    b->m_pWorkNode = h.addNode(vec3(-15, 0, -70));
    b->m_pRepairNode = h.addNode(vec3(0, 0, -60));
    b->m_aVehicleNodes.push(h.addNode(vec3(45, 0, -90)));
    b->m_aVehicleNodes.push(h.addNode(vec3(45, 0, -60)));
    b->ent::base::addResource(ent::resource::WOOD, 3000.0f);
    b->ent::base::addResource(ent::resource::METAL_PARTS, 30.0f);
    b->m_bPreventiveRepairs = true;
    return b;
}

void BM_CarpentryPlanningIn3000Entities(benchmark::State& state)
{
    headlessMapView h;
    ent::building_carpenter* carpentry = benchCarpentry(h);
    auto* worker = h.spawn(new ent::citizen(), false);
    worker->m_iSex = 1;
    carpentry->m_aWorkers.push(worker);
    auto* client = h.spawn(new ent::building(), false);
    client->m_eState = ent::building::ACTIVE;
    NavNode* home = h.addNode(vec3(300, 0, 300));
    // 300 vehicles in good repair: carts, horse wagons and ploughs.
    int vehicles = 0;
    for (int i = 0; i < 300; ++i, ++vehicles) {
        if (i % 3 == 0) {
            auto* c = h.spawn(new ent::cart(), false);
            c->m_pHomeNode = home;
        } else {
            ent::transport* t = i % 3 == 1 ? static_cast<ent::transport*>(new ent::horse_wagon())
                                           : static_cast<ent::transport*>(new ent::plough_wagon());
            h.spawn(t, false);
            t->m_pHomeNode = home;
            t->m_flCondition = 0.5f;
        }
    }
    // Horses that are no draft horses, cows and plain entities fill the rest.
    for (int i = 0; i < 200; ++i) {
        if (i % 2)
            h.spawn(new ent::horse(), false);
        else
            h.spawn(new ent::cow(), false);
    }
    while (h.world().m_aNewEnts.size() + h.world().m_aEnts.size() < 3000)
        h.spawn(new testEntity(testEntity::PLAIN), false);
    h.world().mergeNewEntities();
    requestVehicleConstruction(client, VEHICLE_WAGON);
    for (auto _ : state) {
        carpentry->update();
        benchmark::DoNotOptimize(carpentry->getNextTask(worker));
    }
    state.counters["entities"] = h.world().m_aEnts.size();
    state.counters["vehicles"] = vehicles;
    freeOrders(h.world());
}
BENCHMARK(BM_CarpentryPlanningIn3000Entities)->Unit(benchmark::kMicrosecond);

void BM_FiveSlotButtons(benchmark::State& state)
{
    hudRig rig;
    morvena& ui = rig.ui;
    {
        headlessMapView h;
        auto* parking = h.spawn(new ent::building_cart_parking(), false);
        auto* other = h.spawn(new ent::building_cart_parking(), false);
        h.world().mergeNewEntities();
        auto* c = h.spawn(new ent::cart());
        parking->m_aVehicleSlots[0].m_pVehicle = c;
        parking->m_aVehicleSlots[1].m_pOrder = requestVehicleConstruction(parking, VEHICLE_CART);
        parking->m_aVehicleSlots[2].m_bAwaitingVehicle = true;
        std::vector<uiVehicleSlotButton*> buttons;
        for (int i = 0; i < 5; ++i) {
            ent::building_cart_parking* owner = i < 4 ? parking : other;
            auto* b = new uiInventoryButton(vec2(100.0f + 68.0f * i, 200), vec2(62, 62), owner,
                                            &owner->m_aVehicleSlots[i % 4]);
            ui.m_pRoot->addChild(b);
            buttons.push_back(b);
        }
        for (auto _ : state)
            for (uiVehicleSlotButton* b : buttons) {
                b->update();
                b->draw();
            }
        state.counters["buttons"] = static_cast<double>(buttons.size());
        freeOrders(h.world());
        for (uiVehicleSlotButton* b : buttons) {
            ui.m_pRoot->removeChild(b);
            delete b;
        }
    }
}
BENCHMARK(BM_FiveSlotButtons)->Unit(benchmark::kMicrosecond);

} // namespace
