// The statistics panels' per-frame work on the 1,500-citizen town, without
// a GL context (drawing stops at the UI system; everything a draw counts
// runs). Goals on the CI machine: the economy page with all statistics
// lists full, the population page and the population popup at most 0.5 ms
// a draw each; the minimap's ground of 2,000 buildings built in well under
// a millisecond (it is one draw call).
#include <benchmark/benchmark.h>

#include "bench/headless_town.h"
#include "hud/ui_control_panel.h"
#include "hud/ui_state_popups.h"
#include "render/minimap.h"
#include "tests/app/ui/ui_world.h"

namespace {

struct statisticsRig {
    morvena ui;
    headlessMapView h;
    statisticsRig()
    {
        gpMorvena = &ui;
        ui.m_iScreenWidth = 1920;
        ui.m_iScreenHeight = 1080;
        ui.m_flUIScale = 1.0f;
        loadTestFont(ui.m_fontSmall, 12, 12);
        loadTestFont(ui.m_fontBig, 17, 15);
        loadTestFont(ui.m_fontTitle, 20, 18);
        ui.m_pRoot = new uiMainFrame(vec2(0, 0), vec2(1920, 1080));
        buildHeadlessTown(h);
        // Every statistics list full: a record for every resource.
        uiMapView& w = h.world();
        for (chunk_array<resourceStat>* tables : {w.m_aProductionStats, w.m_aSpentStats, w.m_aSoldStats,
                                                  w.m_aProducedStats, w.m_aExportedStats, w.m_aImportedStats})
            for (int year = 0; year < 2; ++year)
                for (int r = 1; r < ent::resource::COUNT; ++r)
                    tables[year].push(resourceStat{5.0f, static_cast<ent::resource::type>(r), 100.0f, 0.0f});
    }
    ~statisticsRig()
    {
        ui.m_pHovered = nullptr;
        delete ui.m_pRoot;
        ui.m_pRoot = nullptr;
        gpMorvena = nullptr;
    }
};

void drawPage(benchmark::State& state, int page)
{
    statisticsRig rig;
    auto* panel = new uiControlPanel(vec2(420, 200), vec2(1080, 700));
    panel->m_iPage = page;
    if (page == uiControlPanel::ECONOMY) panel->build();
    rig.ui.m_pRoot->addChild(panel);
    panel->setVisible(true);
    for (auto _ : state) panel->draw();
}

void BM_EconomyPageDraw(benchmark::State& state) { drawPage(state, uiControlPanel::ECONOMY); }
void BM_PopulationPageDraw(benchmark::State& state) { drawPage(state, uiControlPanel::POPULATION); }

void BM_PopulationPopupDraw(benchmark::State& state)
{
    statisticsRig rig;
    auto* popup = new uiPopulationPopup(vec2(400, 60), vec2(350, 240));
    rig.ui.m_pRoot->addChild(popup);
    for (auto _ : state) popup->draw();
}

void BM_MinimapGroundOf2000Buildings(benchmark::State& state)
{
    chunk_array<occupiedSpace> spaces;
    for (int i = 0; i < 2000; ++i) {
        occupiedSpace s;
        const float x = static_cast<float>(i % 50) * 150.0f - 3750.0f;
        const float z = static_cast<float>(i / 50) * 150.0f - 3000.0f;
        for (const vec3& p : {vec3(x, 0, z), vec3(x + 80, 0, z), vec3(x + 80, 0, z + 60), vec3(x, 0, z + 60)})
            s.m_aPolygon.push(p);
        spaces.push(s);
    }
    std::vector<minimapVertex> triangles;
    for (auto _ : state) {
        minimapOutlineTriangles(spaces, triangles);
        benchmark::DoNotOptimize(triangles.data());
    }
}

} // namespace

BENCHMARK(BM_EconomyPageDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopulationPageDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopulationPopupDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimapGroundOf2000Buildings)->Unit(benchmark::kMicrosecond);
