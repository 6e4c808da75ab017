#include "tests/world/placement/placement_fixture.h"
#include <map>

#include "platform/virtual_keys.h"
#include "world/placement/hover_type.h"
#include "world/placement/placement_services.h"

namespace {

using geometry_test::fmt;
using Strings = std::vector<std::string>;

class Chains : public placement_test::world {
protected:
    void SetUp() override {
        placement_test::world::SetUp();
        // Fence ghosts keep their second end here; snapping is the kind's.
        placementHooks().chainEnd = [this](ent::base* g) { return m_ends[g]; };
        placementHooks().setChainEnd = [this](ent::base* g, const vec3& p) { m_ends[g] = p; };
        placementHooks().snapFenceEnd = [this](ent::base* g, bool second) {
            if (second)
                m_ends[g] = map().m_vIP;
            else
                g->m_vPos = map().m_vIP;
            return false;
        };
    }
    std::map<ent::base*, vec3> m_ends;
};

TEST_F(Chains, FencesGoOnFromTheLastEndAndStepBackOnRightClicks) {
    map().startHoverBuilding(str("building_fence"));
    clickAt(vec3(7, 0, 7));
    EXPECT_EQ(map().m_iHoverStage, 2);
    ent::base* first = ghost();
    clickAt(vec3(107, 0, 7));
    ent::base* second = ghost();
    ASSERT_NE(second, first);
    clickAt(vec3(107, 0, 107));
    ent::base* third = ghost();
    EXPECT_EQ(static_cast<ent::building*>(first)->m_eState, ent::building::CONSTRUCTION);
    EXPECT_EQ(static_cast<ent::building*>(second)->m_eState, ent::building::CONSTRUCTION);
    EXPECT_EQ(fmt(m_ends[first]), "(107,10,7)");
    EXPECT_EQ(fmt(second->m_vPos), "(107,10,7)") << "the second section starts where the first ended";
    EXPECT_EQ(fmt(third->m_vPos), "(107,10,107)");
    EXPECT_EQ(map().m_iHoverStage, 2);
    EXPECT_EQ(std::count(m_aLog.begin(), m_aLog.end(), "sound sounds/new_point.wav"), 3);
    EXPECT_EQ(std::count(m_aLog.begin(), m_aLog.end(), "queued building_fence"), 0) << "fences are not queued";

    rightClick();
    EXPECT_EQ(map().m_iHoverStage, 1);
    EXPECT_EQ(ghost(), third);
    rightClick();
    EXPECT_EQ(map().m_pHover, nullptr);
}

TEST_F(Chains, AFenceThroughOccupiedGroundIsRefused) {
    occupiedSpace space;
    for (const vec3& p : {vec3(40, 0, -10), vec3(60, 0, -10), vec3(60, 0, 20), vec3(40, 0, 20)}) space.m_aPolygon.push(p);
    map().m_aOccupiedSpace.push(space);
    map().startHoverBuilding(str("building_fence"));
    clickAt(vec3(7, 0, 7));
    ent::base* fence = ghost();
    clickAt(vec3(107, 0, 7));
    EXPECT_EQ(ghost(), fence);
    EXPECT_TRUE(map().m_problems[placementFlags::OCCUPIED]);
    EXPECT_TRUE(map().m_bShowOccupiedSpace);
    clickAt(vec3(7, 0, 107));
    EXPECT_NE(ghost(), fence);
}

TEST_F(Chains, RoadsChainWithoutTestsWhileTheirEndMoves) {
    map().startHoverBuilding(str("building_paved_road"));
    clickAt(vec3(7, 0, 7));
    ghost()->m_aRaise = {placementFlags::OCCUPIED};
    pointAt(vec3(60, 0, 7));
    EXPECT_TRUE(map().m_bPlacementValid) << "the flag of the last test stands";
    ent::base* road = ghost();
    clickAt(vec3(80, 0, 7));
    EXPECT_NE(ghost(), road);
    EXPECT_EQ(map().m_iHoverStage, 2);
    EXPECT_EQ(fmt(m_ends[ghost()]), "(80,10,7)");
    rightClick();
    EXPECT_EQ(map().m_pHover, nullptr) << "a right click ends a road";
}

TEST_F(Chains, TreesArePlantedBySpecies) {
    std::vector<std::string> planted;
    placementHooks().addTreeInstance = [&](const vec3& at, const treePlanting& p) {
        char text[128];
        std::snprintf(text, sizeof text, "%s kind %d age %g scale %g %d%d%d", fmt(at).c_str(), p.m_iKind, p.m_flAge,
                      p.m_flScale, p.m_abFlags[0], p.m_abFlags[1], p.m_abFlags[2]);
        planted.push_back(text);
    };
    map().startHoverBuilding(str("building_tree-tree_willow"));
    hw.input().m_abHeld[VK_SHIFT] = true;
    clickAt(vec3(10, 0, 20));
    ASSERT_NE(map().m_pHover, nullptr) << "Shift plants another";
    hw.input().m_abHeld[VK_SHIFT] = false;
    clickAt(vec3(30, 0, 20));
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(planted, (Strings{"(10,10,20) kind 10 age 100000 scale -1 000", "(30,10,20) kind 10 age 100000 scale -1 000"}));

    const auto half = [] { return 0.5f; };
    const struct {
        const char* species;
        int kind;
        float age, scale;
        bool f1, f2;
    } cases[] = {
        {"tree_yasen", 1, 10.5f, 1.0f, true, true},       {"tree_pine_small", 8, 10.5f, 0.95f, true, true},
        {"tree_shypshyna", 4, 100000.5f, 0.95f, true, false}, {"tree_apple", 15, 10.5f, 1.0f, true, true},
        {"tree_apricot", 0, 10.5f, 1.05f, true, true},    {"tree_oak", 4, 100000.0f, -1.0f, false, false},
    };
    for (const auto& c : cases) {
        const treePlanting p = treePlantingFor(str(c.species), half);
        EXPECT_EQ(p.m_iKind, c.kind) << c.species;
        EXPECT_FLOAT_EQ(p.m_flAge, c.age) << c.species;
        EXPECT_FLOAT_EQ(p.m_flScale, c.scale) << c.species;
        EXPECT_EQ(p.m_abFlags[0], c.f1) << c.species;
        EXPECT_EQ(p.m_abFlags[1], c.f2) << c.species;
        EXPECT_FALSE(p.m_abFlags[2]) << c.species;
    }
}

TEST_F(Chains, TheCopyToolStartsTheKindUnderThePointer) {
    std::vector<std::string> cursors;
    placementHooks().setCursor = [&](const char* c) { cursors.push_back(c); };
    placementHooks().isBuildBarType = [](const str& t) { return t == "building_test"; };
    placementHooks().postMessage = [this](const wstr&, int kind) { m_aLog.push_back("message " + std::to_string(kind)); };
    auto* model = hw.spawn(new placement_test::ghostKind("building_test"));
    model->m_flAngle = 30.0f;
    auto* odd = hw.spawn(new placement_test::ghostKind("building_shop"));
    const auto occupy = [&](ent::base* owner, const vec3& at) {
        occupiedSpace s;
        for (const vec3& p : {at + vec3(-10, 0, -10), at + vec3(10, 0, -10), at + vec3(10, 0, 10), at + vec3(-10, 0, 10)})
            s.m_aPolygon.push(p);
        s.m_pOwner = owner;
        map().m_aOccupiedSpace.push(s);
    };
    occupy(model, vec3(20, 0, 20));
    occupy(odd, vec3(100, 0, 20));

    map().m_bCopyTool = true;
    clickAt(vec3(300, 0, 20));
    EXPECT_TRUE(map().m_bCopyTool) << "nothing under the pointer: the tool stays armed";
    clickAt(vec3(100, 0, 20));
    EXPECT_FALSE(map().m_bCopyTool);
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(m_aLog, Strings{"message 0"});
    map().m_bCopyTool = true;
    clickAt(vec3(20, 0, 20));
    ASSERT_NE(map().m_pHover, nullptr);
    EXPECT_EQ(map().m_sHoverType, str("building_test"));
    EXPECT_EQ(map().m_flHoverAngle, 30.0f);
    EXPECT_EQ(cursors, (Strings{"arrow", "arrow"}));
    map().m_bCopyTool = true;
    rightClick();
    EXPECT_FALSE(map().m_bCopyTool);
}

} // namespace
