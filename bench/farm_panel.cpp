// The grain farm panel's per-frame work: update and draw of a field list of
// 20 rows (each with its crop plan, switches, nutrients and bar) and the
// three plough places. Goal on the CI machine: at most 50 us a frame, with
// no heap allocation in the list's rows once warm (the `allocs` counter is
// the allocations of the rows' frames; the slot buttons' tooltips are the
// base buttons' own).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "ent/plough_wagon.h"
#include "hud/ui_field_list.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "tests/support/headless_world.h"
#include "tests/support/hud_rig.h"
#include "world/vehicle_orders.h"

namespace {

std::atomic<long> gFarmBenchAllocs{0};

} // namespace

void* operator new(std::size_t size)
{
    gFarmBenchAllocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_FarmPanelFrame(benchmark::State& state)
{
    hudRig rig;
    headlessWorld h;
    auto* farm = h.spawn(new ent::building_grain_farm());
    farm->m_eState = ent::building::ACTIVE;
    for (int i = 0; i < 20; ++i) {
        auto* f = h.spawn(new ent::building_grain_field());
        f->m_eState = ent::building::ACTIVE;
        f->assignToFarm(farm);
        f->m_bActive = i % 3 != 0;
        f->m_ePhase = i % 5;
        f->m_aRotation.push(87);
        f->m_vNutrients = vec3(0.8f, 0.5f, 0.3f);
    }
    order taken;
    taken.m_iKind = VEHICLE_PLOUGH;
    taken.m_bTaken = true;
    farm->m_aVehicleSlots[1].m_pOrder = &taken;
    auto* plough = h.spawn(new ent::plough_wagon());
    plough->m_aflHarnessedAge[0] = plough->m_aflHarnessedAge[1] = 3.0f;
    farm->m_aVehicleSlots[2].m_pVehicle = plough;

    auto* panel = new uiBox(vec2(1502, 190), vec2(418, 781));
    rig.ui.m_pRoot->addChild(panel);
    auto* list = new uiFieldList(vec2(1542, 340), vec2(340, 245), farm);
    panel->addChild(list);
    list->fill();
    uiVehicleSlotButton* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new uiFarmInventoryButton(vec2(1542.0f + 44.0f * static_cast<float>(i), 295), vec2(40, 40), farm,
                                               &farm->m_aVehicleSlots[i]);
        panel->addChild(buttons[i]);
    }
    for (int warm = 0; warm < 3; ++warm) {
        list->update();
        list->draw();
    }
    long rowAllocs = 0;
    for (auto _ : state) {
        const long before = gFarmBenchAllocs.load(std::memory_order_relaxed);
        list->update();
        list->draw();
        rowAllocs += gFarmBenchAllocs.load(std::memory_order_relaxed) - before;
        for (uiVehicleSlotButton* b : buttons) {
            b->update();
            b->draw();
        }
        benchmark::DoNotOptimize(list->m_aItems.size());
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(rowAllocs), benchmark::Counter::kAvgIterations);
    farm->m_aVehicleSlots[1].m_pOrder = nullptr;
}
BENCHMARK(BM_FarmPanelFrame)->Unit(benchmark::kMicrosecond);

} // namespace
