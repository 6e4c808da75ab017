#include <gtest/gtest.h>

#include <vector>

#include "core/random.h"
#include "tests/support/headless_map_view.h"
#include "world/nav/road_wear.h"

namespace {

bool holds(const RoadLink& l, const vec3& a, const vec3& b) { return (l.a == a && l.b == b) || (l.a == b && l.b == a); }

// The slot a plain scan of the table picks for the link: its own, else the
// lowest free one, else the next new one.
int slotByScan(const uiMapView& w, const vec3& a, const vec3& b)
{
    for (int i = 0; i < w.m_iLinksCount; ++i)
        if (holds(w.m_aLinks[i], a, b)) return i;
    for (int i = 0; i < w.m_iLinksCount; ++i)
        if (w.m_aLinks[i].alpha == 0.0f && w.m_aLinks[i].wear == 0.0) return i;
    return w.m_iLinksCount;
}

} // namespace

// Many uses over a small road net amid fading passes that free slots, and
// table changes made behind the wear code's back: every use lands on the
// slot a plain scan would choose, and no link ever holds two slots.
TEST(RoadWear, UsesPickTheSlotsAScanWould)
{
    headlessMapView h;
    uiMapView& w = h.world();
    resetRoadWearClock();
    seedGameRandom(5);
    std::vector<vec3> points;
    for (int i = 0; i < 40; ++i)
        points.push_back(vec3(static_cast<float>(i % 8) * 30.0f, 0, static_cast<float>(i / 8) * 30.0f));
    points.push_back(vec3(-0.0f, 0, 0)); // the same place as the first point
    double time = 1000.0;
    for (int step = 0; step < 3000; ++step) {
        if (step % 97 == 0) {
            // A long pause: unused links fade out and free their slots.
            time += 4000.0;
            h.setGameTime(time);
            for (int pass = 0; pass < 3; ++pass) decayRoadWear(w);
            continue;
        }
        if (step == 1500) {
            // The table is rewritten from outside (as a load does) with the same count.
            w.m_aLinks[0] = RoadLink{};
            w.m_aLinks[0].a = vec3(999, 0, 999);
            w.m_aLinks[0].b = vec3(998, 0, 999);
            w.m_aLinks[0].wear = 0.5;
            resetRoadWearClock();
        }
        const vec3& a = points[static_cast<size_t>(gameRandom() % points.size())];
        const vec3& b = points[static_cast<size_t>(gameRandom() % points.size())];
        if (a == b) continue;
        const int expected = slotByScan(w, a, b);
        addRoadWear(w, a, b, 5.0f);
        ASSERT_TRUE(holds(w.m_aLinks[expected], a, b)) << "step " << step;
        ASSERT_GT(w.m_aLinks[expected].wear, 0.0);
        time += 1.0;
        h.setGameTime(time);
    }
    for (int i = 0; i < w.m_iLinksCount; ++i)
        for (int j = i + 1; j < w.m_iLinksCount; ++j)
            ASSERT_FALSE(holds(w.m_aLinks[j], w.m_aLinks[i].a, w.m_aLinks[i].b)) << i << " " << j;
}
