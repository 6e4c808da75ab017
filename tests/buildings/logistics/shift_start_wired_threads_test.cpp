#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

#include "buildings/building.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "tests/buildings/logistics/wired_camp.h"

namespace {

// A post the player opens in a new building's panel, and who was first seen
// working it.
struct openedPost {
    const char* m_sType;
    vec3 m_vAt;
    ent::building* m_pBuilding = nullptr;
    ent::citizen* m_pOnShift = nullptr;
    vec3 m_vShiftStart = vec3();
};

} // namespace

// The camp raises a market stall, a carpentry, a cart shed, a warehouse and
// a granary the player placed; the player opens one post in each panel.
// People of the camp take them through their own job search, and their
// daily plan walks each to his door, where his workplace sets him to work.
TEST(ShiftStartWiredThreads, WhoTakesAnOpenedPostStartsHisShiftThere)
{
    wired_test::wiredCampBase t(65);
    ASSERT_TRUE(t.runUntil([&] { return t.ofKind<ent::building>("building_construction_department") != nullptr; }, 600))
        << "the camp centre makes its department once it stands";
    // Only men work the carpentry and the shed: their posts open first, so
    // that the camp's few free men are not all gone to posts anyone takes.
    std::vector<openedPost> posts = {{"building_carpenter", vec3(400, 20, 300)},
                                     {"building_cart_shed", vec3(0, 20, 550)},
                                     {"building_shop", vec3(-400, 20, 300)},
                                     {"building_warehouse", vec3(-550, 20, -450)},
                                     {"building_granary", vec3(550, 20, -450)}};
    for (openedPost& p : posts)
        p.m_pBuilding = t.place<ent::building>(p.m_sType, p.m_vAt, {{ent::resource::WOOD, 40.0f}});
    const auto states = [&] {
        std::ostringstream out;
        for (const openedPost& p : posts) out << p.m_sType << " " << p.m_pBuilding->m_eState << "; ";
        return out.str();
    };
    ASSERT_TRUE(t.runUntil(
        [&] {
            return std::all_of(posts.begin(), posts.end(),
                               [](const openedPost& p) { return p.m_pBuilding->m_eState == ent::building::ACTIVE; });
        },
        20000))
        << states();

    for (openedPost& p : posts) ASSERT_EQ(t.hire(*p.m_pBuilding, 1).size(), 1u) << p.m_sType;
    const bool allOnShift = t.runUntil(
        [&] {
            for (openedPost& p : posts)
                for (ent::citizen* c : p.m_pBuilding->m_aWorkers)
                    if (!p.m_pOnShift && wired_test::onShiftAt(*c, *p.m_pBuilding)) {
                        p.m_pOnShift = c;
                        p.m_vShiftStart = c->m_vPos;
                    }
            return std::all_of(posts.begin(), posts.end(), [](const openedPost& p) { return p.m_pOnShift; });
        },
        3000);
    EXPECT_TRUE(allOnShift);
    for (const openedPost& p : posts) {
        SCOPED_TRACE(p.m_sType);
        ASSERT_EQ(p.m_pBuilding->m_aWorkers.size(), 1) << "the post was taken";
        EXPECT_TRUE(p.m_pOnShift) << "hired, at work " << p.m_pBuilding->m_aWorkers[0]->m_bAtWork;
        if (!p.m_pOnShift) continue;
        EXPECT_LT(p.m_vShiftStart.distance(p.m_pBuilding->getEntranceNode()->vPos), 20.0f)
            << "he walked to his workplace's door";
        EXPECT_TRUE(p.m_pOnShift->m_pFamily && p.m_pOnShift->m_pHome) << "one of the camp's people";
    }
}
