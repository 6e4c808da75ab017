// The selection panels' per-frame work. Goals on the CI machine:
// - every alert box of a 400-building town evaluated with the Problems
//   overlay on: at most 1 ms a frame;
// - the building panel's update, icon refill, own drawing and hit test with
//   30 stock records and full worker lists: at most 0.2 ms a frame (the
//   toolkit's widgets draw only with a GL context and are left out here).
// The stock icons are kept and refilled between frames, not made anew.
#include <benchmark/benchmark.h>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_info_box.h"
#include "tests/app/ui/ui_world.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/hud_rig.h"

#include <memory>
#include <vector>

namespace {

using ent::building;
using ent::resource;

void addStock(building& b, int type, float amount, bool reserved = false)
{
    resource r;
    r.m_eType = static_cast<resource::type>(type);
    r.m_flAmount = amount;
    r.m_bReserved = reserved;
    b.m_aResources.push(r);
}

// A town of 400 buildings: dwellings with families in every state of need,
// stores near and over capacity, workshops with stock and emptied ones.
void BM_AlertBoxesOfATown(benchmark::State& state)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.aOverlays[uiMapView::OVERLAY_PROBLEMS] = true;
    std::vector<std::unique_ptr<ent::family>> families;
    chunk_array<uiInfoBox*> boxes;
    for (int i = 0; i < 400; ++i) {
        auto* b = h.spawn(new building());
        b->m_eState = building::ACTIVE;
        b->m_flStorageCapacity = 100.0f;
        for (int k = 0; k < 8 + i % 8; ++k)
            addStock(*b, 1 + (i * 7 + k * 13) % 100, 3.0f + static_cast<float>(k), k % 3 == 0);
        if (i % 3 == 0) {
            families.push_back(std::make_unique<ent::family>());
            families.back()->m_flMoney = static_cast<float>(i % 50);
            b->m_pFamily = families.back().get();
        }
        b->m_bEmptying = i % 17 == 0;
        auto* box = new uiInfoBox(b);
        b->m_pInfoBox = box;
        boxes.push(box);
    }
    w.m_flZoom = w.m_flZoomGoal = 100.0f;
    h.tick();
    for (auto _ : state) {
        for (uiInfoBox* box : boxes) box->update();
        benchmark::DoNotOptimize(boxes[0]->m_iProblem);
    }
    for (ent::base* e : w.m_aBuildings) static_cast<building*>(e)->m_pFamily = nullptr;
    for (uiInfoBox* box : boxes) {
        box->m_pBuilding->m_pInfoBox = nullptr;
        delete box;
    }
}
BENCHMARK(BM_AlertBoxesOfATown)->Unit(benchmark::kMicrosecond);

void BM_BuildingPanelFrame(benchmark::State& state)
{
    hudRig rig;
    morvena& ui = rig.ui;
    {
        headlessMapView h;
        auto* store = h.spawn(new building());
        store->m_sTypeName = "building_warehouse";
        store->m_eState = building::ACTIVE;
        store->m_iMaxWorkers = 8;
        store->m_iWantedWorkers = 8;
        std::vector<std::unique_ptr<ent::citizen>> people;
        for (int i = 0; i < 8; ++i) {
            people.push_back(std::make_unique<ent::citizen>());
            store->m_aWorkers.push(people.back().get());
        }
        for (int t = 0; t < 30; ++t) addStock(*store, 16 + t, static_cast<float>(t + 1), t % 4 == 0);
        auto* panel = new uiBuildingProperties(vec2(1502, 190), vec2(418, 781));
        ui.m_pRoot->addChild(panel);
        panel->setBuilding(store, true);
        panel->setVisible(true);
        ui.m_dFrameTime = 1.0 / 60.0;
        ui.m_vPointer = vec2(1560, 600);
        for (auto _ : state) {
            panel->update();
            panel->drawOwn();
            benchmark::DoNotOptimize(panel->iconAt(ui.m_vPointer));
        }
        panel->setBuilding(nullptr, false);
        for (ent::citizen* c : store->m_aWorkers) c->m_pWorkplace = nullptr;
        store->m_aWorkers.clear();
    }
}
BENCHMARK(BM_BuildingPanelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
