/*
 * Checks where door leaves and their navigation nodes are placed for a building. The house helper
 * makes a model with three door records and puts it at (100, 0, 200); createDoors turns the
 * records into leaves, which are compared as text made by leaf. The node test sets its leaves by
 * hand instead, so that the recorded requests can be worked out from round numbers.
 */
#include <cmath>

#include "buildings/building_doors.h"
#include "ent/door_instance.h"
#include "tests/buildings/building_geometry_fixture.h"
#include "world/door_instances.h"

namespace {

using geometry_test::fmt;
using geometry_test::kind;
using Strings = std::vector<std::string>;

constexpr float kDeg = static_cast<float>(M_PI / 180.0);

// Angles are divided by kDeg, so the expected strings read in degrees while the instance holds
// radians.
std::string leaf(const DoorInstance* d)
{
    if (!d) return "none";
    return fmt(d->m_vPos) + " closed " + fmt(d->m_flClosedAngle / kDeg) + " open " + fmt(d->m_flOpenAngle / kDeg) +
           " kind " + std::to_string(d->m_iKind);
}

modelDoor door(const vec3& at, float heading, bool flip, bool twoLeaves)
{
    modelDoor d;
    d.m_vPosition = at;
    d.m_flHeading = heading;
    d.m_bFlip = flip;
    d.m_bDouble = twoLeaves;
    return d;
}

class BuildingDoors : public geometry_test::world {
protected:
    kind* house(bool mirrored)
    {
        const int m = addModel("doors.tst", [](model& md) {
            md.m_aDoors = {door(vec3(10, 0, 5), 30, false, true), door(vec3(-10, 0, 0), 0, true, true),
                           door(vec3(0, 0, -30), 0, false, false)};
        });
        kind* b = place(vec3(100, 0, 200), {m});
        b->m_bMirrored = mirrored;
        // The part's height of 2 becomes the y of each leaf.
        b->m_aParts[0]->m_aInstances[0] = 2.0f;
        b->m_iDoorKind = 3;
        return b;
    }
};

// The first record lies at x 10 and z 5 from the house, which gives 110 and 205. Its heading of 30
// makes a closed angle of -30, and it opens by 90 to 60; the flipped second door opens the other
// way, from 0 to -90.
TEST_F(BuildingDoors, LeavesStandAtTheModelsDoorPlacesWithADoubleDoorsSecondLeafBeside)
{
    kind* b = house(false);
    b->createDoors();
    EXPECT_EQ(leaf(b->m_pDoor), "(110,2,205) closed -30 open 60 kind 3");
    ASSERT_NE(b->m_pDoor, nullptr);
    // 18 units along the leaf's depth turned by its 30 degrees, opening the other way.
    EXPECT_EQ(leaf(b->m_pDoor->m_pPartner), "(119,2,220.59) closed 150 open 60 kind 3");
    EXPECT_EQ(leaf(b->m_pSecondDoor), "(90,2,200) closed 0 open -90 kind 3");
    EXPECT_EQ(b->m_pSecondDoor->m_pPartner, nullptr) << "a second door is always single";
    EXPECT_EQ(map().m_iDoorSlotsUsed, 3) << "the third record is not used";
    EXPECT_EQ(b->m_pDoor->m_iHighlight, 0);

    DoorInstance* first = b->m_pDoor;
    b->createDoors();
    EXPECT_EQ(b->m_pDoor, first);
    EXPECT_EQ(map().m_iDoorSlotsUsed, 3);
}

// Mirroring negates the door's z offset, so 200 + 5 becomes 200 - 5 = 195. The closed angle goes
// from -30 to -210 and the swing reverses, ending at -300. The partner then lies 15.59 lower in z,
// at 179.41.
TEST_F(BuildingDoors, AMirroredBuildingTurnsItsDoorsHalfARoundAndSwapsTheirSides)
{
    kind* b = house(true);
    b->createDoors();
    EXPECT_EQ(leaf(b->m_pDoor), "(110,2,195) closed -210 open -300 kind 3");
    EXPECT_EQ(leaf(b->m_pDoor->m_pPartner), "(119,2,179.41) closed -30 open 60 kind 3");
    EXPECT_EQ(leaf(b->m_pSecondDoor), "(90,2,200) closed -180 open -90 kind 3");
}

TEST_F(BuildingDoors, ASelectedBuildingHighlightsEveryLeaf)
{
    kind* b = house(false);
    map().m_pSelected = b;
    b->createDoors();
    EXPECT_EQ(b->m_pDoor->m_iHighlight, 1);
    EXPECT_EQ(b->m_pDoor->m_pPartner->m_iHighlight, 1);
    EXPECT_EQ(b->m_pSecondDoor->m_iHighlight, 1);
    b->highlightDoors();
    EXPECT_EQ(b->m_pDoor->m_pPartner->m_iHighlight, 1);
}

TEST_F(BuildingDoors, AUsedUpDoorTableLeavesTheBuildingWithoutLeaves)
{
    DoorInstance* spare = addDoorInstance(vec3(), 0, false, 0);
    ASSERT_NE(spare, nullptr);
    removeDoorInstance(spare);
    // A slot was freed just before, so only this counter says that the table is full, and it must
    // be enough to stop both doors.
    map().m_iDoorSlotsUsed = DOOR_SLOTS;
    kind* b = house(false);
    b->createDoors();
    EXPECT_EQ(b->m_pDoor, nullptr);
    EXPECT_EQ(b->m_pSecondDoor, nullptr);
    EXPECT_EQ(spare->m_eState, DoorInstance::FREE) << "a used-up level hands out no freed slot";
}

TEST_F(BuildingDoors, DoorNodesStandOnTheSideTheLeafSwingsToAndLinkInOrder)
{
    kind* b = house(false);
    b->m_pEntrance = hw.addNode(vec3(100, 0, 180));
    b->m_pSecondEntrance = hw.addNode(vec3(80, 0, 180));
    // A double first door (depth 8) that swings toward +90 degrees and a
    // single second door (depth 4) that swings the other way.
    b->m_pDoor = addDoorInstance(vec3(0, 0, 0), 0, false, 0);
    b->m_pDoor->m_pPartner = addDoorInstance(vec3(0, 0, 18), 180, true, 0);
    b->m_pSecondDoor = addDoorInstance(vec3(50, 0, 50), 90, true, 0);
    b->createDoorNodes(false);
    // Each inside node is requested unlinked and tied to its entrance, then the outside node is
    // linked to the inside one. Nodes stand 10 units to either side of the leaf. The second door
    // at (50, 50) is turned by 90 degrees, so its depth of 4 gives x 46 and the sides fall at z 40
    // and 60.
    EXPECT_EQ(requests(), (Strings{"node (10,5,8) unlinked", "link (10,5,8)-(100,0,180)", "node (-10,5,8) linked",
                                   "link (-10,5,8)-(10,5,8)", "node (46,5,40) unlinked", "link (46,5,40)-(80,0,180)",
                                   "node (46,5,60) linked", "link (46,5,60)-(46,5,40)"}));
    EXPECT_TRUE(b->m_pDoorInside->bManualLinks);
    EXPECT_FALSE(b->m_pDoorOutside->bManualLinks);
    EXPECT_EQ(b->m_pDoorInside->pDoor, b->m_pDoor);
    EXPECT_EQ(b->m_pSecondDoorOutside->pDoor, b->m_pSecondDoor);
}

} // namespace
