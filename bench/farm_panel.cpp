// The grain farm panel's per-frame work: update and draw of a field list of
// 20 rows (each with its crop plan, switches, nutrients and bar) and the
// three plough places, on an offscreen GL context. Goal on the CI machine:
// at most 50 us a frame. The rows make their texts only when what they
// show changes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/morvena.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "ent/plough_wagon.h"
#include "hud/hud_drawing.h"
#include "hud/ui_field_list.h"
#include "hud/ui_vehicle_slot_buttons.h"
#include "platform/gl_functions.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/offscreen_context.h"
#include "tests/support/test_paths.h"
#include "world/vehicle_orders.h"

namespace {

// The toolkit's widgets draw only on a GL context: an offscreen one, with
// the interface and its fonts loaded from the game folder.
class farmPanelRig {
public:
    bool build(std::string& error)
    {
        if (const std::string glError = m_gl.open(1920, 1080); !glError.empty()) {
            error = glError;
            return false;
        }
        m_previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(testGameDir());
        gpMorvena = &m_ui;
        m_ui.m_iScreenWidth = m_ui.m_iRenderWidth = 1920;
        m_ui.m_iScreenHeight = m_ui.m_iRenderHeight = 1080;
        m_ui.m_flUIScale = 1.0f;
        m_ui.m_dFrameTime = 1.0 / 60.0;
        m_ui.createInterface();
        m_world = std::make_unique<headlessMapView>();
        return true;
    }
    ~farmPanelRig()
    {
        m_world.reset();
        hud::forgetTextures();
        gpMorvena = nullptr;
        if (!m_previousFolder.empty()) std::filesystem::current_path(m_previousFolder);
        m_gl.close();
    }
    headlessMapView& world() { return *m_world; }

private:
    offscreenGLContext m_gl;
    std::filesystem::path m_previousFolder;
    morvena m_ui;
    std::unique_ptr<headlessMapView> m_world;
};

void BM_FarmPanelFrame(benchmark::State& state)
{
    farmPanelRig rig;
    std::string error;
    if (!rig.build(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    headlessMapView& h = rig.world();
    h.world().createStripProgram();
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
    h.world().addChild(panel);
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
    // Range 0: the update alone (the panel's own work); 1: with the draw
    // calls, whose cost is mostly the GL driver's.
    const bool draw = state.range(0) != 0;
    for (auto _ : state) {
        list->update();
        if (draw) list->draw();
        for (uiVehicleSlotButton* b : buttons) {
            b->update();
            if (draw) b->draw();
        }
        if (draw) glFinish();
    }
    state.counters["rows"] = static_cast<double>(list->m_aItems.size());
    farm->m_aVehicleSlots[1].m_pOrder = nullptr;
}
BENCHMARK(BM_FarmPanelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
