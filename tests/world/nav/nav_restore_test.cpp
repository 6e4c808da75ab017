/*
 * Feeds damaged saved data to the restore functions and checks what survives. Link counts are set
 * straight on a headless world and corrected in place, the return value telling whether they were
 * fine already. Cached paths all go into one world, so the accepted one is still there when the
 * lists are counted at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ent/nav_node.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/nav_restore.h"
#include "world/nav/path_cache.h"
#include "world/nav/road_wear.h"

// Counts from a damaged save are clamped into their regions; counts in range
// are kept as they are.
TEST(NavRestore, RoadLinkCountsAreClampedIntoTheirRegions)
{
    struct {
        int regular, paved, plowed;
        bool fine;
        int keptRegular, keptPaved, keptPlowed;
    } cases[] = {
        {12, 3, 7, true, 12, 3, 7},
        {30000, 2000, 8000, true, 30000, 2000, 8000},
        {30001, 2001, 8001, false, 30000, 2000, 8000},
        {-5, -1, -2000000000, false, 0, 0, 0},
    };
    // The limits themselves pass untouched; one above each, such as 30001, is cut back and the
    // result turns false.
    for (const auto& c : cases) {
        headlessMapView h;
        uiMapView& w = h.world();
        w.m_iLinksCount = c.regular;
        w.m_iPavedLinksCount = c.paved;
        w.m_iPlowedLinksCount = c.plowed;
        EXPECT_EQ(checkRoadLinkCounts(w), c.fine);
        EXPECT_EQ(w.m_iLinksCount, c.keptRegular);
        EXPECT_EQ(w.m_iPavedLinksCount, c.keptPaved);
        EXPECT_EQ(w.m_iPlowedLinksCount, c.keptPlowed);
    }
}

TEST(NavRestore, DamagedCachedPathsAreDropped)
{
    headlessMapView h;
    uiMapView& w = h.world();
    NavNode* a = h.addNode(vec3(0, 0, 0));
    NavNode* b = h.addNode(vec3(300, 0, 0));
    NavNode* nowhere = h.addNode(vec3(100, 0, 0));
    a->iChunk = 5;
    b->iChunk = 6;
    // The bad value lands in the second point only: 100 + NAN is NAN, while both ends look sound.
    const auto pathOf = [](int count, float bad = 0.0f) {
        chunk_array<pathPoint> points;
        for (int i = 0; i < count; ++i) {
            pathPoint p;
            p.m_vPos = vec3(static_cast<float>(i) * 100.0f + (i == 1 ? bad : 0.0f), 0, 0);
            points.push(p);
        }
        return points;
    };
    struct {
        const char* what;
        NavNode *from, *to;
        chunk_array<pathPoint> points;
        bool kept;
    } cases[] = {
        {"sound", a, b, pathOf(3), true},
        {"no start", nullptr, b, pathOf(3), false},
        {"no end", a, nullptr, pathOf(3), false},
        {"start in no chunk", nowhere, b, pathOf(3), false},
        {"more points than nodes", a, b, pathOf(6), false},
        {"not a number", a, b, pathOf(3, NAN), false},
        {"infinite", a, b, pathOf(3, INFINITY), false},
    };
    int kept = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(restoreCachedPath(w, c.from, c.to, c.points, vec2(), vec2(300, 0), 300.0f), c.kept) << c.what;
        kept += c.kept;
    }
    // Summing every list also catches a refused path filed under another chunk. The sound one
    // belongs in list 5, its start node's chunk, not its end's 6.
    int cached = 0;
    for (const auto& list : w.m_aPathCache) cached += list.size();
    EXPECT_EQ(cached, kept);
    ASSERT_EQ(w.m_aPathCache[5].size(), 1);
    EXPECT_EQ(w.m_aPathCache[5][0]->pTo, b);
}
