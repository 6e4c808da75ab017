#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/support/headless_map_view.h"
#include "world/gpu_seam.h"
#include "world/nav/road_wear.h"

// Wear builds on one slot per link either way round, fades fast on unused
// links and slowly on used ones, frees slots for reuse, and the alpha
// follows the wear one small step per pass.
TEST(RoadWear, WearDecayAndSlotReuse)
{
    headlessMapView h;
    uiMapView& w = h.world();
    resetRoadWearClock();
    h.setGameTime(5 * uiMapView::YEAR_LENGTH + 1000.0);
    const vec3 a(0, 1, 0), b(30, 2, 40), c(100, 0, 0);
    addRoadWear(w, a, b, 10.0f);
    addRoadWear(w, b, a, 10.0f);
    addRoadWear(w, c, a, 5.0f);
    ASSERT_EQ(w.m_iLinksCount, 2);
    const RoadLink& ab = w.m_aLinks[0];
    const RoadLink& ca = w.m_aLinks[1]; // a new link never shares the fresh slot before it
    EXPECT_DOUBLE_EQ(ab.wear, 0.2);
    EXPECT_FLOAT_EQ(ab.length, 50.0f);
    EXPECT_FLOAT_EQ(ab.x, 0.0f);
    EXPECT_NEAR(ab.angle, std::atan2(40.0f, 30.0f), 1e-5);
    EXPECT_EQ(ca.a, c);
    for (int i = 0; i < 100; ++i) addRoadWear(w, a, b, 10.0f);
    EXPECT_DOUBLE_EQ(ab.wear, 0.8);

    decayRoadWear(w); // first pass: no time has passed
    EXPECT_DOUBLE_EQ(ab.wear, 0.8);
    EXPECT_EQ(ab.alpha, 0.0f);
    EXPECT_TRUE(w.m_bRoadWearUpdated.load());

    // Over a new year's start, and long after the link c-a was last used.
    w.m_aLinks[1].lastUse = 0.0f;
    h.setGameTime(6 * uiMapView::YEAR_LENGTH - 10.0);
    resetRoadWearClock();
    decayRoadWear(w);
    h.setGameTime(6 * uiMapView::YEAR_LENGTH + 10.0);
    w.m_aLinks[0].lastUse = static_cast<float>(w.getGameTime());
    decayRoadWear(w);
    EXPECT_NEAR(ab.wear, 0.8 - 20 * 5e-6, 1e-9);
    EXPECT_NEAR(ab.alpha, 5e-5f, 1e-7); // one step per pass, however long the pass
    EXPECT_EQ(ca.wear, 0.0);            // faded out: the slot is free again
    EXPECT_EQ(ca.alpha, 0.0f);
    addRoadWear(w, c, b, 1.0f);
    EXPECT_EQ(w.m_iLinksCount, 2);
    EXPECT_EQ(ca.b, b);
}

TEST(RoadWear, FullRegionsRefuseNewEntries)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_iLinksCount = RoadLink::REGULAR_LIMIT;
    for (int i = 0; i < w.m_iLinksCount; ++i) w.m_aLinks[i].alpha = 1.0f;
    addRoadWear(w, vec3(1, 0, 1), vec3(2, 0, 2), 1.0f);
    EXPECT_EQ(w.m_iLinksCount, RoadLink::REGULAR_LIMIT);
    EXPECT_EQ(w.m_aLinks[RoadLink::REGULAR_LIMIT].wear, 0.0);

    EXPECT_EQ(addPlowedLink(w, vec3(5, 0, 6), 1.5f), 0);
    EXPECT_EQ(w.m_aLinks[RoadLink::REGULAR_SLOTS].x, 5.0f);
    EXPECT_EQ(w.m_aLinks[RoadLink::REGULAR_SLOTS].angle, 1.5f);
    w.m_iPlowedLinksCount = RoadLink::PLOWED_SLOTS;
    EXPECT_EQ(addPlowedLink(w, vec3(5, 0, 6), 1.5f), -1);
}

// A plowed mark goes up to its place in the instance buffer at once; a
// refused one sends nothing.
TEST(RoadWear, PlowedMarksUploadAtOnce)
{
    headlessMapView h;
    uiMapView& w = h.world();
    w.m_iRoadLinkVBO = 7;
    recordingGpuSeam seam;
    scopedSeam<gpuSeam> installed(w.m_seams, seam);
    w.m_iPlowedLinksCount = 3;
    ASSERT_EQ(addPlowedLink(w, vec3(5, 0, 6), 1.5f), 3);
    ASSERT_EQ(seam.m_aCalls.size(), 1u);
    EXPECT_EQ(seam.m_aCalls[0].m_iTarget, 7u);
    EXPECT_EQ(seam.m_aCalls[0].m_iOffset, (RoadLink::REGULAR_SLOTS + 3) * sizeof(RoadLink));
    ASSERT_EQ(seam.m_aCalls[0].m_aBytes.size(), sizeof(RoadLink));
    RoadLink sent;
    std::memcpy(&sent, seam.m_aCalls[0].m_aBytes.data(), sizeof sent);
    EXPECT_EQ(sent.x, 5.0f);
    EXPECT_EQ(sent.angle, 1.5f);
    w.m_iPlowedLinksCount = RoadLink::PLOWED_SLOTS;
    EXPECT_EQ(addPlowedLink(w, vec3(5, 0, 6), 1.5f), -1);
    EXPECT_EQ(seam.m_aCalls.size(), 1u);
}
