#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "buildings/production/dock_layout.h"
#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/scoped_catalogue.h"
#include "world/map_view.h"
#include "world/nav/nav_thread.h"
#include "world/spatial_records.h"

namespace {

bool dockNavQueueEmpty(uiMapView& w)
{
    std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
    return w.m_qNavRequests.empty();
}

} // namespace

// A fishing dock's ghost looks for fishing spots on the water under its pier
// from the main thread while the navigation thread files the nodes of
// buildings going up into the same node list.
TEST(DockLayoutThreads, TheGhostFindsItsWaterWhileTheNavigationThreadAddsNodes)
{
    // The world's start-up, which starts the threads, builds the full
    // catalogue; the other tests of this program register kinds of their own.
    const scopedCatalogue catalogue;
    headlessMapView h;
    h.buildChunks();
    uiMapView& w = h.world();
    NavNode* water = h.addNode(vec3(310, -2, 310), 9);
    water->bWater = true;
    water->iChunk = w.getTerrainChunkIndex(water->vPos);
    w.m_aFishingSpots.push(fishingSpot{fishingSpot::READY, water->vPos, water});
    w.m_fnProcessorCount = [] { return 2; };
    installNavThreads(w);
    w.init();

    int looks = 0, found = 0;
    constexpr int kNodes = 3000;
    for (int i = 0; i < kNodes; ++i) {
        NavRequest add;
        add.m_pNodeAdd = std::make_unique<nodeAddRequest>(
            nodeAddRequest{new NavNode(vec3(-3000.0f + static_cast<float>(i % 60) * 10.0f, 0, -3000.0f)), false, true});
        {
            std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
            w.m_qNavRequests.push_back(std::move(add));
        }
        found += dockPier::fishingSpotsOnWaterAt(vec3(320, 0, 320));
        ++looks;
    }
    for (int i = 0; i < 20000 && !dockNavQueueEmpty(w); ++i) {
        found += dockPier::fishingSpotsOnWaterAt(vec3(320, 0, 320));
        ++looks;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    ASSERT_TRUE(dockNavQueueEmpty(w));
    EXPECT_EQ(found, looks) << "a look-up missed the water";
}
