/*
 * Drives the placement of fences, roads and trees and the copy tool through simulated clicks and
 * moves on the fixture's map. A finished fence or road section at once brings a new ghost that
 * starts at its end, so the tests compare the ghost before and after a click to tell acceptance
 * from refusal. The fixture's log, front end and hover state show what each click did.
 */
#include "tests/world/placement/placement_fixture.h"
#include <map>

#include "platform/virtual_keys.h"
#include "world/hover_type.h"
#include "world/world_seams.h"

namespace {

using geometry_test::fmt;
using Strings = std::vector<std::string>;

// Fence ghosts keep their second end in the recorder; snapping puts the end
// under the pointer, as a fence with nothing to snap to does.
class snappingKinds : public recordingKinds {
public:
    explicit snappingKinds(uiMapView& world) : m_world(world) {}
    bool snapFenceEnd(ent::base* fence, bool secondEnd) override
    {
        // The fence's own position is its first end, so only the second needs a place in the
        // recorder's map.
        if (secondEnd)
            m_aEnds[fence] = m_world.m_vIP;
        else
            fence->m_vPos = m_world.m_vIP;
        return false;
    }

private:
    uiMapView& m_world;
};

// m_snapping must be declared before the seam that installs it and the reference into its map,
// because members are built in this order.
class Chains : public placement_test::world {
protected:
    snappingKinds m_snapping{map()};
    scopedSeam<kindSeam> m_useSnapping{map().m_seams, m_snapping};
    std::map<ent::base*, vec3>& m_ends = m_snapping.m_aEnds;
};

TEST_F(Chains, FencesGoOnFromTheLastEndAndStepBackOnRightClicks)
{
    map().startHoverBuilding(str("building_fence"));
    clickAt(vec3(7, 0, 7));
    EXPECT_EQ(map().m_iHoverStage, 2);
    ent::base* first = ghost();
    // Completes the first section. The next ghost already has its start, so one click is enough
    // for each section after this.
    clickAt(vec3(107, 0, 7));
    ent::base* second = ghost();
    ASSERT_NE(second, first);
    clickAt(vec3(107, 0, 107));
    ent::base* third = ghost();
    EXPECT_EQ(static_cast<ent::building*>(first)->m_eState, ent::building::CONSTRUCTION);
    EXPECT_EQ(static_cast<ent::building*>(second)->m_eState, ent::building::CONSTRUCTION);
    // Clicks are given with height 0 and the ends come out at height 10.
    EXPECT_EQ(fmt(m_ends[first]), "(107,10,7)");
    EXPECT_EQ(fmt(second->m_vPos), "(107,10,7)") << "the second section starts where the first ended";
    EXPECT_EQ(fmt(third->m_vPos), "(107,10,107)");
    EXPECT_EQ(map().m_iHoverStage, 2);
    // Three clicks, three sounds: the opening point counts as well as the two section ends.
    EXPECT_EQ(std::count(m_aLog.begin(), m_aLog.end(), "sound sounds/new_point.wav"), 3);
    EXPECT_EQ(std::count(m_aLog.begin(), m_aLog.end(), "queued building_fence"), 0) << "fences are not queued";

    // The first right click frees the start of the unfinished third section but keeps its ghost;
    // only the second one ends the building.
    rightClick();
    EXPECT_EQ(map().m_iHoverStage, 1);
    EXPECT_EQ(ghost(), third);
    rightClick();
    EXPECT_EQ(map().m_pHover, nullptr);
}

TEST_F(Chains, AFenceThroughOccupiedGroundIsRefused)
{
    occupiedSpace space;
    // A block from x = 40 to 60 and z = -10 to 20. The fence from (7, 7) to (107, 7) runs through
    // it, while the later one to (7, 107) stays at x = 7 and misses it.
    for (const vec3& p : {vec3(40, 0, -10), vec3(60, 0, -10), vec3(60, 0, 20), vec3(40, 0, 20)})
        space.m_aPolygon.push(p);
    map().m_aOccupiedSpace.push(space);
    map().startHoverBuilding(str("building_fence"));
    clickAt(vec3(7, 0, 7));
    ent::base* fence = ghost();
    clickAt(vec3(107, 0, 7));
    // The same ghost means the click was refused; the first end stays fixed, so the next click can
    // try another direction.
    EXPECT_EQ(ghost(), fence);
    EXPECT_TRUE(map().m_problems[placementFlags::OCCUPIED]);
    EXPECT_TRUE(map().m_bShowOccupiedSpace);
    clickAt(vec3(7, 0, 107));
    EXPECT_NE(ghost(), fence);
}

TEST_F(Chains, RoadsChainWithoutTestsWhileTheirEndMoves)
{
    map().startHoverBuilding(str("building_paved_road"));
    clickAt(vec3(7, 0, 7));
    // From here on a new test of this ghost would report occupied ground. The move and the click
    // at 80 still succeed, which shows that the earlier result is used.
    ghost()->m_aRaise = {placementFlags::OCCUPIED};
    pointAt(vec3(60, 0, 7));
    EXPECT_TRUE(map().m_bPlacementValid) << "the flag of the last test stands";
    ent::base* road = ghost();
    clickAt(vec3(80, 0, 7));
    EXPECT_NE(ghost(), road);
    EXPECT_EQ(map().m_iHoverStage, 2);
    EXPECT_EQ(fmt(ghost()->m_vPos), "(80,10,7)") << "the next segment starts where the last ended";
    rightClick();
    EXPECT_EQ(map().m_pHover, nullptr) << "a right click ends a road";
}

TEST_F(Chains, TreesArePlantedBySpecies)
{
    const auto planted = [this] {
        Strings out;
        for (const TreeInstance* t : map().m_aTrees) {
            char text[128];
            // The age is worked out as game time minus birth time, so a tree planted as already
            // old has a birth time before the present.
            std::snprintf(text, sizeof text, "%s kind %d age %g state %d", fmt(t->m_vPos).c_str(), t->m_iKind,
                          map().getGameTime() - static_cast<double>(t->m_flBirthTime), t->m_iState);
            out.push_back(text);
            // The scale varies from tree to tree, so it is checked against a range and kept out of
            // the text compared below.
            EXPECT_GE(t->m_flScale, 0.8f) << "a scale of the planting's choosing";
            EXPECT_LE(t->m_flScale, 1.2f);
        }
        return out;
    };
    map().startHoverBuilding(str("building_tree-tree_willow"));
    hw.input().m_abHeld[VK_SHIFT] = true;
    clickAt(vec3(10, 0, 20));
    ASSERT_NE(map().m_pHover, nullptr) << "Shift plants another";
    hw.input().m_abHeld[VK_SHIFT] = false;
    clickAt(vec3(30, 0, 20));
    EXPECT_EQ(map().m_pHover, nullptr);
    EXPECT_EQ(planted(), (Strings{"(10,10,20) kind 10 age 100000 state 0", "(30,10,20) kind 10 age 100000 state 0"}));

    // A constant in place of random draws makes ages and scales exact, so the table can list them.
    const auto half = [] { return 0.5f; };
    // The fields f1 and f2 are the first two planting flags; the third is expected to be false for
    // every species listed.
    const struct {
        const char* species;
        int kind;
        float age, scale;
        bool f1, f2;
    } cases[] = {
        {"tree_yasen", 1, 10.5f, 1.0f, true, true},           {"tree_pine_small", 8, 10.5f, 0.95f, true, true},
        {"tree_shypshyna", 4, 100000.5f, 0.95f, true, false}, {"tree_apple", 15, 10.5f, 1.0f, true, true},
        {"tree_apricot", 0, 10.5f, 1.05f, true, true},        {"tree_oak", 4, 100000.0f, -1.0f, false, false},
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

TEST_F(Chains, TheCopyToolStartsTheKindUnderThePointer)
{
    const std::vector<std::string>& cursors = m_frontEnd.m_aCursors;
    // Only this type is on the build bar, so the copy of building_shop below must be refused.
    m_frontEnd.m_aBuildBarTypes = {"building_test"};
    auto* model = hw.spawn(new placement_test::ghostKind("building_test"));
    model->m_flAngle = 30.0f;
    auto* odd = hw.spawn(new placement_test::ghostKind("building_shop"));
    // Gives the owner a square of 20 by 20 around the point. The tool finds a building by the
    // ground it occupies: the one at (20, 20) answers for x and z from 10 to 30.
    const auto occupy = [&](ent::base* owner, const vec3& at) {
        occupiedSpace s;
        for (const vec3& p :
             {at + vec3(-10, 0, -10), at + vec3(10, 0, -10), at + vec3(10, 0, 10), at + vec3(-10, 0, 10)})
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
    ASSERT_EQ(m_frontEnd.m_aMessages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_aMessages[0].m_iKind, MESSAGE_WARNING) << "a kind the build bar lacks is refused";
    map().m_bCopyTool = true;
    clickAt(vec3(20, 0, 20));
    ASSERT_NE(map().m_pHover, nullptr);
    EXPECT_EQ(map().m_sHoverType, str("building_test"));
    EXPECT_EQ(map().m_flHoverAngle, 30.0f);
    // One arrow for the refused copy and one for the successful one; the click on empty ground
    // changed no cursor.
    EXPECT_EQ(cursors, (Strings{"arrow", "arrow"}));
    // Armed once more while a ghost is hovering, to check that a right click disarms the tool.
    map().m_bCopyTool = true;
    rightClick();
    EXPECT_FALSE(map().m_bCopyTool);
}

} // namespace
