#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "ent/nav_wall.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/scoped_catalogue.h"
#include "world/nav/nav_thread.h"
#include "world/shore_snap.h"

namespace {

constexpr float kWallLength = 200.0f;

void post(uiMapView& w, NavRequest r)
{
    std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
    w.m_qNavRequests.push_back(std::move(r));
}

bool queueEmpty(uiMapView& w)
{
    std::lock_guard<std::mutex> lock(w.m_mtxNavQueue);
    return w.m_qNavRequests.empty();
}

// A copy is whole when both its ends come from one state of one wall: every
// wall the test makes is a 200-unit shore wall, turned or not.
bool whole(const NavWall& w)
{
    return w.bShore && std::fabs(w.p1.distance(w.p2) - kWallLength) < 0.05f && std::isfinite(w.p1.x) &&
           std::isfinite(w.p2.z);
}

} // namespace

// The navigation thread adds, turns and deletes shore walls while the main
// thread keeps taking snapshots and snapping a waterside ghost to them.
TEST(WallSnapshotThreads, SnapshotsHoldWholeWallsWhileTheNavigationThreadChangesThem)
{
    // The world's start-up builds the full catalogue; the other tests of this
    // program register kinds of their own.
    const scopedCatalogue catalogue;
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_fnProcessorCount = [] { return 2; };
    installNavThreads(w);
    w.init();
    w.m_vMouseTerrainPos = vec3(100, 0, 30);

    std::vector<NavWall*> standing;
    int snapshots = 0, withWalls = 0, snapped = 0;
    const auto snapshot = [&] {
        w.rebuildWallSnapshot();
        ++snapshots;
        withWalls += !w.m_aWallCopies.isEmpty();
        for (const NavWall* copy : w.m_aWallCopies) {
            ASSERT_NE(copy, nullptr);
            ASSERT_TRUE(whole(*copy)) << "snapshot " << snapshots << ": " << copy->p1.x << "," << copy->p1.z << " - "
                                      << copy->p2.x << "," << copy->p2.z;
        }
        vec3 at;
        float angle = 0.0f;
        if (snapToShore(at, angle)) ++snapped;
    };
    for (int i = 0; i < 400; ++i) {
        auto* wall =
            new NavWall(vec3(0, 0, static_cast<float>(i % 50)), vec3(kWallLength, 0, static_cast<float>(i % 50)));
        wall->bShore = true;
        NavRequest add;
        add.m_pWallAdd = std::make_unique<wallAddRequest>(wallAddRequest{wall, false});
        post(w, std::move(add));
        standing.push_back(wall);
        if (i % 7 == 3) {
            // A mill turns its walls about the middle of the first one.
            NavRequest turn;
            turn.m_pWindmillUpdate = std::make_unique<windmillUpdateRequest>();
            turn.m_pWindmillUpdate->m_aWalls.push(standing.front());
            turn.m_pWindmillUpdate->m_mRotation.setRotation(0.0f, 30.0f, 0.0f);
            turn.m_pWindmillUpdate->m_vPivot = vec3(100, 0, 0);
            post(w, std::move(turn));
        }
        if (standing.size() > 12) {
            NavRequest remove;
            remove.m_pWallsDelete = std::make_unique<chunk_array<NavWall*>>();
            remove.m_pWallsDelete->push(standing.front());
            standing.erase(standing.begin());
            post(w, std::move(remove));
        }
        snapshot();
        if (HasFatalFailure()) return;
        // Every so often the snapshots run until the thread has caught up.
        for (int spin = 0; i % 25 == 24 && spin < 20000 && !queueEmpty(w); ++spin) {
            snapshot();
            if (HasFatalFailure()) return;
        }
    }
    for (int i = 0; i < 20000 && !queueEmpty(w); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(queueEmpty(w));
    // The last request taken may still be running: it ends with the count.
    const auto live = [&] {
        std::lock_guard<std::mutex> lock(w.m_mtxWalls);
        return w.m_aWalls.size();
    };
    for (int i = 0; i < 20000 && live() != static_cast<int>(standing.size()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(live(), static_cast<int>(standing.size()));
    w.rebuildWallSnapshot();
    EXPECT_EQ(w.m_aWallCopies.size(), static_cast<int>(standing.size()));
    EXPECT_GT(withWalls, 0);
    EXPECT_GT(snapped, 0);
}
