#include <benchmark/benchmark.h>

#include "app/morvena.h"
#include "app/ui/ui_main_frame.h"

// A tree like a busy screen: 50 panels of 10 rows of 9 cells plus the row
// boxes (5,000 boxes and more), hit-tested at a point that moves as the pointer
// would. With the argument 1 no box limits the search to its own rectangle, so
// every box of the tree is visited on every move.
static void BM_FindBoxAt(benchmark::State& state)
{
    morvena ui;
    gpMorvena = &ui;
    ui.m_iScreenWidth = 1920;
    ui.m_iScreenHeight = 1080;
    ui.m_pRoot = new uiMainFrame(vec2(0, 0), vec2(1920, 1080));
    int boxes = 1;
    for (int p = 0; p < 50; ++p) {
        const vec2 origin(static_cast<float>((p % 10) * 190), static_cast<float>((p / 10) * 210));
        auto* panel = new uiBox(origin, vec2(180, 200));
        ui.m_pRoot->addChild(panel);
        ++boxes;
        for (int r = 0; r < 10; ++r) {
            auto* row = new uiBox(origin + vec2(0, static_cast<float>(r * 20)), vec2(180, 20));
            panel->addChild(row);
            ++boxes;
            for (int c = 0; c < 9; ++c) {
                row->addChild(new uiBox(row->m_vPosition + vec2(static_cast<float>(c * 20), 0), vec2(18, 18)));
                ++boxes;
            }
        }
    }
    if (state.range(0) == 1) {
        ui.m_pRoot->m_bClipHitTest = false;
        for (int p = 0; p < ui.m_pRoot->m_aChildren.size(); ++p) {
            uiBox* panel = ui.m_pRoot->m_aChildren[p];
            panel->m_bClipHitTest = false;
            for (int r = 0; r < panel->m_aChildren.size(); ++r) panel->m_aChildren[r]->m_bClipHitTest = false;
        }
    }
    float x = 0;
    for (auto _ : state) {
        x = x > 1900 ? 0 : x + 7;
        uiBox* best = ui.m_pRoot;
        ui.m_pRoot->findBoxAt(vec2(x, x * 0.5f), best);
        benchmark::DoNotOptimize(best);
    }
    state.counters["boxes"] = boxes;
    gpMorvena = nullptr;
}
BENCHMARK(BM_FindBoxAt)->Arg(0)->Arg(1);
