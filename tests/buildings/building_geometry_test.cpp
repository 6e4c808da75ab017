/*
 * Checks how a building turns its model's points, walls and fence segments into navigation nodes
 * and walls. A test lays flat or sloping ground, registers a model, places a building of it and
 * calls the building's methods. It then compares the queued navigation requests, as text and in
 * order, with coordinates worked out by hand. The queue grows until drainQueue empties it, so some
 * tests drain it after setup to measure only the next step.
 */
#include "tests/buildings/building_geometry_fixture.h"

namespace {

using ent::building;
using geometry_test::fmt;
using geometry_test::kind;
using Strings = std::vector<std::string>;

class BuildingNodes : public geometry_test::world {};

// Points lie flat because a node takes its height from the ground. In these tests kind -1 marks a
// path point, 0 the entrance, 1 the cart stop, 2 the wagon stop, 3 the Wood stack and 6 the Clay
// stack.
modelPoint point(float x, float z, int pointKind) { return modelPoint{vec3(x, 0.0f, z), pointKind}; }

TEST_F(BuildingNodes, EntranceStopsAndDeliveryNodesComeFromTheModelPoints)
{
    planarGround(10.0f);
    // The path point is left to createPathNodes, the second entrance at (5, 25) loses to the
    // first, and kind 42 yields nothing.
    const int house = addModel("house.tst", [](model& m) {
        m.m_aPoints = {point(10, 0, -1), point(0, 20, 0),    point(5, 25, 0), point(30, 0, 1),
                       point(40, 0, 2),  point(-10, -10, 3), point(7, 7, 42), point(-20, 5, 6)};
    });
    // A bridge's site takes Wood and Nails.
    kind* b = place(vec3(100, 0, 200), {house}, "building_bridge");
    b->createNodes();

    // A node is the building's position plus the local point, 5 above the ground: the entrance is
    // (100 + 0, 10 + 5, 200 + 20). The last one, for Nails, has no model point and uses the
    // default stack at (20, 0, 10).
    EXPECT_EQ(requests(), (Strings{"node (100,15,220) linked", "node (130,15,200) linked", "node (140,15,200) linked",
                                   "node (90,15,190) linked", "node (120,15,210) linked"}));
    EXPECT_EQ(fmt(b->m_pEntrance->vPos), "(100,15,220)");
    EXPECT_EQ(fmt(b->m_pCartNode->vPos), "(130,15,200)");
    EXPECT_EQ(fmt(b->m_pWagonNode->vPos), "(140,15,200)");
    EXPECT_EQ(fmt(b->m_pWoodNode->vPos), "(90,15,190)");
    EXPECT_EQ(b->m_pClayNode, nullptr) << "clay is not a bridge material";
    // Stacks stay in the building's own coordinates while nodes are in the world's, so this stack
    // matches the node at (90, 15, 190).
    EXPECT_EQ(fmt(b->m_vWoodStack), "(-10,0,-10)");
    EXPECT_EQ(fmt(b->m_vClayStack), "(-20,0,5)");
    EXPECT_EQ(fmt(b->m_vThatchStack), "(0,0,20)") << "a stack the model does not give keeps its default";
    EXPECT_EQ(b->m_aNodes.size(), 5);
    EXPECT_EQ(b->m_pEntrance->iChunk, -1);
}

TEST_F(BuildingNodes, AModelWithoutEntranceGetsOneAtThePositionOnlyWhenItHasNoOtherNode)
{
    const int bare = addModel("bare.tst");
    const int cartOnly = addModel("cart_only.tst", [](model& m) { m.m_aPoints = {point(30, 0, 1)}; });
    kind* plain = place(vec3(50, 0, 60), {bare});
    plain->m_bNoConstruction = true;
    plain->createNodes();
    ASSERT_NE(plain->m_pEntrance, nullptr);
    EXPECT_EQ(fmt(plain->m_pEntrance->vPos), "(50,5,60)");

    kind* withCart = place(vec3(50, 0, 60), {cartOnly});
    withCart->m_bNoConstruction = true;
    withCart->createNodes();
    // One cart stop is enough to prevent the fallback, so a building can have nodes and still a
    // null entrance.
    EXPECT_EQ(withCart->m_pEntrance, nullptr);
    EXPECT_NE(withCart->m_pCartNode, nullptr);
    EXPECT_EQ(requests().size(), 2u) << "no delivery nodes without construction";
}

TEST_F(BuildingNodes, RefusalsAndHeightsOverLandAndWater)
{
    // Height is a tenth of x: at x = 50 the node is at 5 + 5 = 10. At x = -100 the ground is -10,
    // and the node stands 5 above the water level of 0 instead.
    planarGround(0.0f, 0.1f); // below 0 west of x = 0
    // A coordinate of 5000 or -5000 is already out of bounds, 4999 is not. Force overrides both
    // the bounds and the water refusal; waterside buildings, bridges and the two special types
    // need no force in water.
    const struct {
        const char* typeName;
        bool waterside, bridge;
        vec3 position;
        bool checkBounds, force;
        const char* expected; // node position and water flag, or null when refused
    } cases[] = {
        {"building_test", false, false, vec3(50, 0, 0), true, false, "(50,10,0) land"},
        {"building_test", false, false, vec3(4999, 0, 0), true, false, "(4999,504.9,0) land"},
        {"building_test", false, false, vec3(5000, 0, 0), true, false, nullptr},
        {"building_test", false, false, vec3(5000, 0, 0), false, false, "(5000,505,0) land"},
        {"building_test", false, false, vec3(10, 0, -5000), true, false, nullptr},
        {"building_test", false, false, vec3(10, 0, -5000), true, true, "(10,6,-5000) land"},
        {"building_test", false, false, vec3(-100, 0, 0), true, false, nullptr},
        {"building_test", false, false, vec3(-100, 0, 0), true, true, "(-100,5,0) water"},
        {"building_test", true, false, vec3(-100, 0, 0), true, false, "(-100,5,0) water"},
        {"building_test", false, true, vec3(-100, 0, 0), true, false, "(-100,5,0) water"},
        {"building_tree_harvest", false, false, vec3(-100, 0, 0), true, false, "(-100,5,0) water"},
        {"building_resource", false, false, vec3(-100, 0, 0), true, false, "(-100,5,0) water"},
    };
    for (const auto& c : cases) {
        kind* b = hw.spawn(new kind(c.typeName));
        b->m_bWaterside = c.waterside;
        b->m_bBridge = c.bridge;
        NavNode* node = b->addNode(c.position, true, true, c.checkBounds, c.force);
        const std::string label = std::string(c.typeName) + " at " + fmt(c.position);
        if (!c.expected) {
            EXPECT_EQ(node, nullptr) << label;
            EXPECT_TRUE(b->m_aNodes.isEmpty()) << label;
            continue;
        }
        ASSERT_NE(node, nullptr) << label;
        EXPECT_EQ(fmt(node->vPos) + (node->bWater ? " water" : " land"), c.expected) << label;
        EXPECT_EQ(b->m_aNodes.last(), node) << label;
    }
    EXPECT_EQ(requests().size(), 9u);

    // A floor 12 above the part of a house standing on ground 30 is the surface.
    const int floored = addModel("floored.tst", [](model& m) {
        m.m_aMaskTriangles = {vec3(-20, 12, -20), vec3(20, 12, -20), vec3(20, 12, 20),
                              vec3(-20, 12, -20), vec3(20, 12, 20),  vec3(-20, 12, 20)};
        m.m_aGroundOutlines = {{vec3(-20, 0, -20), vec3(20, 0, -20), vec3(20, 0, 20), vec3(-20, 0, 20)}};
    });
    // The floor counts from the ground at the house, 30 + 12 = 42, so the node at x = 305 is at 47
    // although the ground there is 30.5. The point at x = 330 is past the outline's edge at 320
    // and gets 33 + 5 = 38.
    place(vec3(300, 0, 300), {floored})->updateFootprint();
    kind* visitor = hw.spawn(new kind());
    EXPECT_EQ(fmt(visitor->addNode(vec3(305, 0, 310), true, true, true, false)->vPos), "(305,47,310)");
    EXPECT_EQ(fmt(visitor->addNode(vec3(330, 0, 300), true, true, true, false)->vPos), "(330,38,300)");

    map().m_pTerrain.reset(); // the ground at exactly 0 counts as water
    // Ground below 0 is refused for a plain building, but ground at exactly 0 only sets the water
    // flag.
    NavNode* shore = hw.spawn(new kind())->addNode(vec3(30, 0, 30), true, true, true, false);
    ASSERT_NE(shore, nullptr);
    EXPECT_TRUE(shore->bWater);
    EXPECT_EQ(fmt(shore->vPos), "(30,5,30)");
}

TEST_F(BuildingNodes, PathPointsUnderWaterGetNoNode)
{
    planarGround(0.0f, 0.1f);
    const int yard = addModel("yard.tst", [](model& m) {
        m.m_aPoints = {point(-200, 0, -1), point(0, 10, 0), point(50, 0, -1)};
    });
    kind* b = place(vec3(10, 0, 0), {yard});
    // The point at -200 lands at x = -190 on ground -19 and is skipped. The one at 50 lands at x =
    // 60 on ground 6, hence height 11.
    b->createPathNodes();
    EXPECT_EQ(requests(), (Strings{"node (60,11,0) linked"}));
}

TEST_F(BuildingNodes, BuilderNodesLinkToTheEntranceAndDeliveriesOnlyOnASite)
{
    const int bare = addModel("bare.tst");
    kind* b = place(vec3(0, 0, 0), {bare}, "building_bridge");
    b->createNodes(); // entrance at (0, 5, 0), Wood at (20, 5, 20), Nails at (20, 5, 10)
    b->m_aBuildNodes.push(hw.addNode(vec3(1, 0, 1)));
    b->m_aBuildNodes.push(hw.addNode(vec3(2, 0, 2)));
    drainQueue();

    b->linkBuildNodes();
    EXPECT_TRUE(requests().empty()) << "a ghost links nothing";

    b->m_eState = building::CONSTRUCTION;
    b->linkBuildNodes();
    // For each builder node the order is entrance, Wood, Nails; materials a bridge does not take
    // have no node to link.
    EXPECT_EQ(requests(), (Strings{"link (1,0,1)-(0,5,0)", "link (1,0,1)-(20,5,20)", "link (1,0,1)-(20,5,10)",
                                   "link (2,0,2)-(0,5,0)", "link (2,0,2)-(20,5,20)", "link (2,0,2)-(20,5,10)"}));
    drainQueue();

    NavNode* wood = b->m_pWoodNode;
    b->removeConstructionNodes();
    EXPECT_EQ(requests(), (Strings{"delete node (20,5,20)", "delete node (20,5,10)"}));
    EXPECT_EQ(b->m_pWoodNode, nullptr);
    EXPECT_EQ(b->m_pNailNode, nullptr);
    EXPECT_FALSE(b->m_aNodes.contains(wood));
    EXPECT_EQ(b->m_aNodes.size(), 1);
}

class BuildingWalls : public geometry_test::world {
protected:
    void SetUp() override
    {
        planarGround(10.0f);
        const int body = addModel("walls.tst", [](model& m) {
            // Two points make one wall, and m_aWallGroups has one number per wall, so six points
            // go with three groups.
            m.m_aWalls = {vec3(0, 0, 0),   vec3(10, 0, 0), vec3(0, 2, 10),
                          vec3(10, 2, 10), vec3(20, 0, 0), vec3(20, 0, 10)};
            m.m_aWallGroups = {0, -1, 3};
        });
        const int site = addModel("walls_build.tst", [](model& m) {
            m.m_aWalls = {vec3(-10, 0, 0), vec3(-10, 0, 10)};
            m.m_aWallGroups = {0};
        });
        b = place(vec3(100, 0, 0), {body}, "building_test", 0.0f, site);
    }
    kind* b = nullptr;
};

TEST_F(BuildingWalls, GroupsComeFromTheModelThenTheBuildModelRaisedAboveTheGround)
{
    b->addWalls(0);
    b->addWalls(3);
    b->addWalls(-1);
    // Group 0 exists in both models, and the body's wall comes first. A wall keeps its local
    // height: the one at 2 ends up at 10 + 5 + 2 = 17.
    EXPECT_EQ(requests(), (Strings{"wall (100,15,0)-(110,15,0)", "wall (90,15,0)-(90,15,10)",
                                   "wall (120,15,0)-(120,15,10) reroute", "wall (100,17,10)-(110,17,10)"}));
    ASSERT_EQ(b->m_aWalls.size(), 4);
    EXPECT_FALSE(b->m_aWalls[0]->bGroupWall);
    EXPECT_TRUE(b->m_aWalls[2]->bGroupWall) << "site walls are temporary";
    EXPECT_FALSE(b->m_aWalls[3]->bGroupWall);
}

TEST_F(BuildingWalls, RemovalMatchesExactEndsInOrderAndAlwaysPostsOneRequest)
{
    b->addWalls(0);
    b->addWalls(3);
    // This is the first body wall with its ends swapped. Removal compares start with start and end
    // with end, so it must survive removeWalls(0).
    auto* reversed = new NavWall(vec3(110, 15, 0), vec3(100, 15, 0));
    map().m_aWalls.push(reversed);
    b->m_aWalls.push(reversed);
    drainQueue();

    b->removeWalls(0);
    // No wall belongs to group 7, yet a request with an empty list still goes out, so whoever
    // handles it must accept zero walls.
    b->removeWalls(7);
    EXPECT_EQ(requests(), (Strings{"delete 2 walls", "delete 0 walls"}));
    ASSERT_EQ(b->m_aWalls.size(), 2);
    EXPECT_TRUE(b->m_aWalls[0]->bGroupWall);
    EXPECT_EQ(b->m_aWalls[1], reversed);
}

TEST_F(BuildingWalls, TheYardFenceIsLaidOnceWithWallsPastItsEndsAndNodesBeyond)
{
    addModel("fence_wood15sections.tst");
    const int yard = addModel("yard.tst", [](model& m) {
        m.m_aFenceSegments = {vec3(0, 0, 0), vec3(100, 0, 0), vec3(100, 0, 0), vec3(100, 0, 50)};
    });
    kind* fenced = place(vec3(1000, 0, 0), {yard});
    fenced->createFence(str("fence_wood15sections.tst"));
    // The sections already exist, so this call changes neither their number nor their model.
    fenced->createFence(str("fence4.tst"));
    ASSERT_EQ(fenced->m_aFenceSections.size(), 2);
    EXPECT_EQ(fenced->m_aFenceSections[0].m_strModel, str("fence_wood15sections.tst"));
    EXPECT_EQ(fmt(fenced->m_aFenceSections[1].m_vStart), "(1100,0,0)");
    EXPECT_EQ(fmt(fenced->m_aFenceSections[1].m_vEnd), "(1100,0,50)");
    EXPECT_EQ(fenced->m_aFenceSections[0].segmentCount(), 2);

    fenced->addFenceWalls();
    // A wall runs 3 past both ends of its segment, 1000 to 1100 becoming 997 to 1103, so the two
    // walls cross at the corner. The nodes lie 15 beyond the ends, at 985 and 1115.
    EXPECT_EQ(requests(), (Strings{"wall (997,15,0)-(1103,15,0) reroute", "wall (1100,15,-3)-(1100,15,53) reroute",
                                   "node (985,15,0) linked", "node (1115,15,0) linked", "node (1100,15,-15) linked",
                                   "node (1100,15,65) linked"}));
    EXPECT_EQ(fenced->m_aWalls.size(), 2);
}

} // namespace
