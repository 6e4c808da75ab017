// The HUD's per-frame work without a GL context (the drawing calls stop at
// the UI system, the rest of each draw runs). Goals on the CI machine:
// - update and draw of a 100-item build queue: at most 0.3 ms a frame;
// - an open build-bar page with its information panel: at most 0.2 ms (the
//   page's update and the hovered button's drawing with the panel);
// - 1,000 messages posted in one frame: at most 1 ms.
#include <benchmark/benchmark.h>

#include "buildings/building.h"
#include "hud/ui_build_bar.h"
#include "hud/ui_build_queue.h"
#include "hud/ui_message_queue.h"
#include "tests/app/ui/ui_world.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/hud_rig.h"

#include <vector>

namespace {

void BM_BuildQueueOf100(benchmark::State& state)
{
    hudRig rig;
    headlessMapView h;
    auto* queue = new uiBuildQueue(vec2(1810, 10), vec2(84, 84));
    rig.ui.m_pRoot->addChild(queue);
    const char* types[] = {"building_hata", "building_well", "building_smithy", "building_granary"};
    for (int i = 0; i < 100; ++i) {
        auto* site = h.spawn(new ent::building());
        site->m_sTypeName = types[i % 4];
        site->m_eState = ent::building::CLEARING_TREES; // under way, not finished
        site->m_bPaused = i % 5 == 0;
        h.world().m_aProjects.push(site);
        queue->addItem(site);
    }
    queue->update();
    state.counters["items"] = queue->itemCount();
    for (auto _ : state) {
        queue->update();
        for (int i = 0; i < queue->itemCount(); ++i) queue->item(i)->draw();
    }
    rig.ui.m_pRoot->removeChild(queue);
    delete queue;
}
BENCHMARK(BM_BuildQueueOf100)->Unit(benchmark::kMicrosecond);

void BM_OpenBuildBarPage(benchmark::State& state)
{
    hudRig rig;
    headlessMapView h;
    auto* bar = new uiBuildBar(vec2(960 - 375, 1080 - 87), vec2(751, 87));
    rig.ui.m_pRoot->addChild(bar);
    bar->addCategories();
    bar->selectCategory(2);
    for (int i = 0; i < 60; ++i) bar->update(); // the popup slides up
    uiBuildingButton* hovered = bar->m_aPages[2][0][13];
    rig.ui.m_vPointer = hovered->m_vPosition + vec2(20, 20);
    rig.ui.m_pHovered = hovered;
    for (auto _ : state) {
        bar->update();
        hovered->draw();
    }
    bar->selectCategory(-1);
    rig.ui.m_pRoot->removeChild(bar);
    delete bar;
}
BENCHMARK(BM_OpenBuildBarPage)->Unit(benchmark::kMicrosecond);

void BM_ThousandMessagesInAFrame(benchmark::State& state)
{
    hudRig rig;
    headlessMapView h;
    const wstr text(u"Construction completed: Well");
    for (auto _ : state) {
        state.PauseTiming();
        auto* messages = new uiMessageQueue(vec2(760, 50), vec2(400, 0));
        messages->m_fnNow = [] { return 100.0f; };
        rig.ui.m_pRoot->addChild(messages);
        state.ResumeTiming();
        for (int i = 0; i < 1000; ++i) messages->addMessage(i % 3, text, nullptr, -1);
        messages->update();
        state.PauseTiming();
        rig.ui.m_pRoot->removeChild(messages);
        delete messages;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ThousandMessagesInAFrame)->Unit(benchmark::kMicrosecond);

} // namespace
