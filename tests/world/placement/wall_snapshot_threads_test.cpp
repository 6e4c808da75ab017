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
        for (const NavWall* copy : w.m_aWallCopies) {
            ASSERT_NE(copy, nullptr);
            ASSERT_TRUE(whole(*copy)) << "snapshot " << snapshots << ": " << copy->p1.x << "," << copy->p1.z << " - "
                                      << copy->p2.x << "," << copy->p2.z;
        }
    };
    const auto live = [&] {
        std::lock_guard<std::mutex> lock(w.m_mtxWalls);
        return w.m_aWalls.size();
    };
    // Snapshots go on while the thread works through the queue; then, once
    // it has applied everything (each round ends with a delete, so the count
    // is right only after the last request), one snapshot shows the walls
    // that stand and the ghost snaps to them. What the snapshots taken on
    // the way see depends on the thread's pace; these do not.
    const auto catchUp = [&] {
        const auto start = std::chrono::steady_clock::now();
        while (!queueEmpty(w) || live() != static_cast<int>(standing.size())) {
            // A stuck thread ends the test; a slow one only makes it longer.
            ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(4))
                << "the navigation thread did not take its requests";
            snapshot();
            if (testing::Test::HasFatalFailure()) return;
            std::this_thread::yield();
        }
        w.rebuildWallSnapshot();
        ASSERT_EQ(w.m_aWallCopies.size(), static_cast<int>(standing.size()));
        withWalls += !w.m_aWallCopies.isEmpty();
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
        if (i % 25 == 24) {
            catchUp();
            if (HasFatalFailure()) return;
        }
    }
    catchUp();
    if (HasFatalFailure()) return;
    const int rounds = 400 / 25 + 1;
    EXPECT_EQ(withWalls, rounds);
    EXPECT_EQ(snapped, rounds) << "the ghost snaps to the walls standing after each round";
}
