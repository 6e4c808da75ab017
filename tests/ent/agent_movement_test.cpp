#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "buildings/building.h"
#include "ent/building_part.h"
#include "ent/door_instance.h"
#include "render/camera.h"
#include "tests/ent/agent_world_test.h"
#include "tests/support/headless_map_view.h"
#include "world/terrain/terrain_grid.h"

namespace {

using ai::action;

chunk_array<pathPoint> pathOf(std::initializer_list<vec3> points)
{
    chunk_array<pathPoint> path;
    for (const vec3& p : points) {
        pathPoint point;
        point.m_vPos = p;
        path.push(point);
    }
    return path;
}

// Level ground at one height everywhere.
void fillFlatGround(worldState& world, float height)
{
    world.m_pTerrain = std::make_unique<terrainVertex[]>(terrain::VERTEX_COUNT);
    for (int i = 0; i < terrain::GRID_VERTICES; ++i)
        for (int j = 0; j < terrain::GRID_VERTICES; ++j) {
            const float x = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(i);
            const float z = terrain::GRID_ORIGIN + terrain::CELL_SIZE * static_cast<float>(j);
            world.m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition = vec3(x, height, z);
        }
}

// A building with a floor at a fixed height within 50 units of its centre.
struct raisedFloor : ent::building {
    raisedFloor(const vec3& centre, float height) : m_vCentre(centre), m_flHeight(height) {}
    float getFloorHeight(const vec3& p) override { return (p - m_vCentre).length() < 50.0f ? m_flHeight : -1e9f; }
    vec3 m_vCentre;
    float m_flHeight;
};

void expectNear(const vec3& a, const vec3& b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(AgentPaths, CornerRounding)
{
    struct smoothCase {
        const char* what;
        chunk_array<pathPoint> path;
        float radius;
        int passes;
        std::vector<vec3> expected;
    };
    const vec3 a(0, 0, 0), b(20, 0, 0), c(20, 0, 20);
    const float cut = 0.3f * std::sqrt(18.0f); // of the legs between the first pass's points
    const float d = cut / std::sqrt(2.0f);
    const std::vector<smoothCase> cases = {
        {"two points stay", pathOf({a, b}), 3.0f, 2, {a, b}},
        {"a short leg keeps its corner", pathOf({a, b, vec3(20, 0, 0.5f)}), 3.0f, 2, {a, b, vec3(20, 0, 0.5f)}},
        {"walkers cut 3 before and after", pathOf({a, b, c}), 3.0f, 1, {a, vec3(17, 0, 0), vec3(20, 0, 3), c}},
        {"transports cut 9", pathOf({a, b, c}), 9.0f, 1, {a, vec3(11, 0, 0), vec3(20, 0, 9), c}},
        {"a leg shorter than the radius is cut whole",
         pathOf({a, vec3(2, 0, 0), vec3(2, 0, 20)}),
         3.0f,
         1,
         {a, vec3(0, 0, 0), vec3(2, 0, 3), vec3(2, 0, 20)}},
        {"later passes cut 0.3 of the shorter leg",
         pathOf({a, b, c}),
         3.0f,
         2,
         {a, vec3(17.0f - cut, 0, 0), vec3(17.0f + d, 0, d), vec3(20.0f - d, 0, 3.0f - d), vec3(20, 0, 3.0f + cut), c}},
    };
    for (const smoothCase& s : cases) {
        SCOPED_TRACE(s.what);
        const chunk_array<pathPoint> out = ent::agent::smoothPath(s.path, s.radius, s.passes);
        ASSERT_EQ(out.size(), static_cast<int>(s.expected.size()));
        for (int i = 0; i < out.size(); ++i) expectNear(out[i].m_vPos, s.expected[i]);
    }
}

// The point before a corner keeps its door and plant; the bridge goes with
// the half that lies on it.
TEST(AgentPaths, CornerPointsShareOutDoorsPlantsAndBridges)
{
    headlessWorld h;
    h.world().m_aDoors.resize(1);
    DoorInstance* door = &h.world().m_aDoors[0];
    testEntity bridge;
    chunk_array<pathPoint> path = pathOf({vec3(0, 0, 0), vec3(20, 0, 0), vec3(20, 0, 20)});
    path[1].m_pDoor = door;
    path[1].m_iPlant = 4;
    path[1].m_pEnt = &bridge;

    chunk_array<pathPoint> out = ent::agent::smoothPath(path, 3.0f, 1);
    EXPECT_EQ(out[1].m_pDoor, door);
    EXPECT_EQ(out[1].m_iPlant, 4);
    EXPECT_EQ(out[1].m_pEnt, &bridge);
    EXPECT_EQ(out[2].m_pDoor, nullptr);
    EXPECT_EQ(out[2].m_iPlant, -1);
    EXPECT_EQ(out[2].m_pEnt, nullptr);

    path[2].m_pEnt = &bridge;
    out = ent::agent::smoothPath(path, 3.0f, 1);
    EXPECT_EQ(out[1].m_pEnt, nullptr);
    EXPECT_EQ(out[2].m_pEnt, &bridge);
}

TEST(AgentPaths, MeasuringAndPositionsAlongThePath)
{
    agentWorld w;
    testAgent* a = w.spawnAgent(vec3(-5, 0, -5));
    a->m_aPath = pathOf({vec3(0, 0, 0), vec3(30, 0, 0), vec3(30, 5, 40)});
    a->m_flPathProgress = 0.7f;
    a->measurePath();
    EXPECT_EQ(a->m_flPathProgress, 0.0f);
    EXPECT_FLOAT_EQ(a->m_flPathLength, 70.0f); // on the ground plane
    EXPECT_EQ(a->m_aPath[0].t, 0.0f);
    EXPECT_FLOAT_EQ(a->m_aPath[1].t, 30.0f / 70.0f);
    EXPECT_EQ(a->m_aPath[2].t, 1.0f);

    a->m_iPathIndex = 0;
    EXPECT_EQ(a->getPathPosition(0.5f), vec3(-5, 0, -5));
    a->m_iPathIndex = 3;
    EXPECT_EQ(a->getPathPosition(0.0f), vec3(30, 5, 40));
    a->m_iPathIndex = 2;
    a->m_flPathProgress = 0.5f;
    expectNear(a->getPathPosition(0.0f), vec3(30, 0.625f, 5));
    expectNear(a->getPathPosition(-0.6f), vec3(30, -3.75f, -30)); // progress never below 0
    a->m_iPathIndex = 1;
    expectNear(a->getPathPosition(-0.5f), vec3(0, 0, 0));

    a->m_aPath = pathOf({vec3(1, 0, 1), vec3(1, 9, 1)});
    a->measurePath();
    EXPECT_FLOAT_EQ(a->m_flPathLength, 0.00001f);
}

// A plan of two straight walks: the agent arrives, finishes the step, and
// sets off for the next one only when its wait is over.
TEST(AgentWalking, ArrivesAndStartsTheNextWalkOnTime)
{
    agentWorld w;
    NavNode* start = w.h.addNode(vec3(0, 0, 0));
    NavNode* b = w.h.addNode(vec3(100, 0, 0));
    NavNode* c = w.h.addNode(vec3(100, 0, 60));
    testAgent* a = w.spawnAgent(start->vPos);
    a->m_pPendingNode = start;
    a->onPathEnd();
    EXPECT_EQ(a->m_pCurrentNode, start);
    EXPECT_EQ(start->_iRefCount.load(), 1);

    auto plan = walkTo(b, 0.0f);
    plan->addWalkAndWait(c, 10.0f, 6);
    plan->setWalkStraight();
    a->setTask(plan, false);
    EXPECT_EQ(a->m_eMode, ent::agent::MODE_WORKING);
    EXPECT_EQ(a->m_pCurrentNode, nullptr); // standing nowhere while walking
    EXPECT_EQ(start->_iRefCount.load(), 0);
    EXPECT_EQ(a->m_pPendingNode, b);
    EXPECT_EQ(a->m_aPath.size(), 2);

    w.stepUntil(a, [&] { return a->m_pCurrentNode == b; });
    ASSERT_EQ(a->m_pCurrentNode, b);
    EXPECT_EQ(a->m_vPos.x, 100.0f);
    EXPECT_EQ(a->m_vPos.z, 0.0f);
    EXPECT_EQ(a->m_flCurSpeed, 0.0f);
    EXPECT_EQ(a->m_flPathProgress, 0.0f);
    ASSERT_EQ(plan->m_aActions.size(), 1);
    EXPECT_EQ(a->m_iHeldModel, 6); // what the next step holds
    EXPECT_FLOAT_EQ(plan->m_flStartTime, static_cast<float>(w.time + 10.0));
    EXPECT_EQ(b->_iRefCount.load(), 1); // the agent's share; the step's went with it

    const double arrival = w.time;
    w.stepUntil(
        a, [&] { return !a->m_aPath.isEmpty(); }, 100);
    EXPECT_GE(w.time, arrival + 10.0);
    EXPECT_LT(w.time, arrival + 10.5);

    w.stepUntil(a, [&] { return a->m_pCurrentNode == c; });
    EXPECT_EQ(a->m_pCurrentNode, c);
    // The plan is used up: the agent idles again.
    EXPECT_EQ(a->m_pTask, nullptr);
    EXPECT_EQ(a->m_eMode, a->m_eIdleMode);
    EXPECT_EQ(a->m_iHeldModel, -1);
    EXPECT_EQ(b->_iRefCount.load(), 0);
    EXPECT_EQ(c->_iRefCount.load(), 1);
}

// Steps that need no walk: a node under the agent's feet, and a boat put
// across to another water island.
TEST(AgentWalking, StepsReachedWithoutWalking)
{
    agentWorld w;
    NavNode* here = w.h.addNode(vec3(40, 0, 40));
    testAgent* a = w.spawnAgent(vec3(40, 3, 40));
    auto plan = walkTo(here, 0.0f, false);
    plan->addWalkAndWait(here, 0.0f, -1);
    a->m_pTask = plan;
    a->m_eMode = ent::agent::MODE_WORKING;
    w.step(a);
    EXPECT_EQ(a->m_pCurrentNode, here);
    EXPECT_EQ(plan->m_aActions.size(), 1);
    EXPECT_TRUE(w.h.world().m_qNavRequests.empty());

    NavNode* quay = w.h.addNode(vec3(0, 0, 300), 1);
    NavNode* otherShore = w.h.addNode(vec3(900, 0, 300), 2);
    quay->bWater = otherShore->bWater = true;
    testAgent* boat = w.spawnAgent(quay->vPos, testAgent::TRANSPORT);
    boat->m_pPendingNode = quay;
    boat->onPathEnd();
    boat->m_pTask = walkTo(otherShore, 0.0f, false);
    boat->m_pTask->addWalkAndWait(quay, 0.0f, -1);
    w.step(boat);
    EXPECT_EQ(boat->m_vPos.x, 900.0f);
    EXPECT_EQ(boat->m_matWorld[12], 900.0f);
    EXPECT_EQ(boat->m_pCurrentNode, otherShore);
    EXPECT_EQ(quay->_iRefCount.load(), 1); // the remaining step's share
    EXPECT_TRUE(w.h.world().m_qNavRequests.empty());
}

TEST(AgentWalking, TurningByKind)
{
    struct turnCase {
        const char* what;
        testAgent::kind kind;
        bool withCart;
        double dt;
        float angle;
    };
    // Heading for +x from a heading of 0 is a turn of 90 degrees.
    const std::vector<turnCase> cases = {
        {"walkers at a fixed rate", testAgent::WALKER, false, 0.1, 15.0f},
        {"never past the target", testAgent::WALKER, false, 2.0, 90.0f},
        {"a cart in proportion", testAgent::WALKER, true, 0.1, 18.0f},
        {"transports in proportion", testAgent::TRANSPORT, false, 0.1, 18.0f},
        {"at most 100 a frame", testAgent::TRANSPORT, false, 0.5, 90.0f},
        {"fishing boats slowly", testAgent::FISHING_BOAT, false, 0.1, 4.5f},
    };
    for (const turnCase& c : cases) {
        SCOPED_TRACE(c.what);
        agentWorld w;
        NavNode* far = w.h.addNode(vec3(1000, 0, 0));
        testAgent* a = w.spawnAgent(vec3(0, 0, 0), c.kind);
        a->m_bWithCart = c.withCart;
        a->setTask(walkTo(far), false);
        w.step(a, c.dt);
        EXPECT_NEAR(a->m_flAngle, c.angle, 1e-4f);
        EXPECT_NEAR(a->m_vHeading.x, std::sin(degToRad(c.angle)), 1e-5f);
        EXPECT_NEAR(a->m_vHeading.z, std::cos(degToRad(c.angle)), 1e-5f);
    }
    // A transport with 116 degrees to turn is held at 100 in one frame.
    agentWorld w;
    NavNode* behind = w.h.addNode(vec3(-1000, 0, -500));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0), testAgent::TRANSPORT);
    a->setTask(walkTo(behind), false);
    w.step(a, 1.0);
    EXPECT_NEAR(a->m_flAngle, -100.0f, 1e-3f);
}

TEST(AgentWalking, SpeedsAccelerationAndFollowing)
{
    agentWorld w;
    NavNode* far = w.h.addNode(vec3(1000, 0, 0));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    a->m_flActionSpeed = 0.5f;
    a->setTask(walkTo(far), false);
    w.step(a, 0.1);
    EXPECT_FLOAT_EQ(a->m_flCurSpeed, 2.0f); // 2 x target x dt
    w.step(a, 10.0);
    EXPECT_FLOAT_EQ(a->m_flCurSpeed, 10.0f); // 20 x the step's factor, no more

    // A lower target never slows a running agent down.
    a->m_flCurSpeed = 50.0f;
    w.step(a, 0.1);
    EXPECT_FLOAT_EQ(a->m_flCurSpeed, 50.0f);

    // A follower keeps pace with its leader by the distance between them.
    testAgent* leader = w.spawnAgent(vec3(0, 0, 80));
    leader->m_flCurSpeed = 20.0f;
    testAgent* follower = w.spawnAgent(vec3(0, 0, 0));
    follower->m_pLeader = leader;
    follower->m_aPath = pathOf({vec3(0, 0, 0), vec3(0, 0, 500)});
    follower->measurePath();
    w.step(follower, 0.1);
    EXPECT_NEAR(follower->m_flCurSpeed, 20.0f * 80.0f / 40.0f, 1e-3f);
}

TEST(AgentWalking, CatchingUpAfterAWaitAtHighSpeed)
{
    agentWorld w;
    w.h.world().m_dGameSpeed = 2.0;
    NavNode* from = w.h.addNode(vec3(0, 0, 0));
    NavNode* to = w.h.addNode(vec3(200, 0, 0));
    testAgent* a = w.spawnAgent(from->vPos);
    a->m_pPendingNode = from;
    a->onPathEnd();
    a->setTask(walkTo(to, 0.0f, false), false);
    ASSERT_EQ(a->m_iPendingPaths.load(), 1);

    // The path worker answers 50 time units later.
    w.time += 50.0;
    a->m_aPathResult = pathOf({vec3(0, 0, 0), vec3(200, 0, 0)});
    a->m_iPendingPaths.fetch_sub(1);
    w.step(a, 0.0);
    EXPECT_FLOAT_EQ(a->m_flCatchUp, 6.0f); // d = 200 / 20 = 10; (10 + 50) / 10
    w.step(a, 1.0);
    EXPECT_FLOAT_EQ(a->m_flCurSpeed, 120.0f);
    w.h.world().m_dGameSpeed = 1.0;
    w.step(a, 0.1);
    EXPECT_EQ(a->m_flCatchUp, 1.0f);
    for (NavRequest& r : w.h.world().m_qNavRequests) delete r.m_pPath;
    w.h.world().m_qNavRequests.clear();
}

TEST(AgentWalking, HeightsOnBridgesTerrainFloorsAndOverTheRiver)
{
    struct heightCase {
        const char* what;
        double yearTime;
        float y;
        float ground;
        bool onBridge;
        testAgent::kind kind;
        int32_t mode;
        bool firstUpdate;
        float cameraDistance;
        float expected;
    };
    const double summer = 20000.0 * 6.0 / 12.0;
    const double winter = 20000.0 * 11.5 / 12.0;
    constexpr int32_t idle = ent::agent::MODE_IDLE;
    constexpr int32_t working = ent::agent::MODE_WORKING;
    // The floor stands at 20 over ground at 12.5.
    const std::vector<heightCase> cases = {
        {"on a bridge deck", summer, 0.0f, 12.5f, true, testAgent::WALKER, working, false, 2000.0f, 15.5f},
        {"on the ground while working", summer, 3.0f, 12.5f, false, testAgent::WALKER, working, false, 2000.0f, 12.5f},
        {"on the ground at its first update", summer, 3.0f, 12.5f, false, testAgent::WALKER, idle, true, 2000.0f,
         12.5f},
        {"on a floor near the camera", summer, 3.0f, 12.5f, false, testAgent::WALKER, working, false, 100.0f, 20.0f},
        {"transports keep their own height", summer, 3.0f, 12.5f, false, testAgent::TRANSPORT, working, false, 100.0f,
         3.0f},
        {"never below the river bed", summer, 0.0f, -30.0f, false, testAgent::WALKER, working, false, 2000.0f, -10.0f},
        {"on the ice in winter", winter, 0.0f, -30.0f, false, testAgent::WALKER, working, false, 2000.0f, 0.0f},
        {"boats on the water", summer, 7.0f, 12.5f, false, testAgent::TRADING_BOAT, working, false, 100.0f, 0.0f},
        {"fishing boats on the water", summer, -7.0f, 12.5f, true, testAgent::FISHING_BOAT, working, false, 100.0f,
         0.0f},
    };
    for (const heightCase& c : cases) {
        SCOPED_TRACE(c.what);
        agentWorld w;
        w.time = 3 * 20000.0 + c.yearTime;
        fillFlatGround(w.h.world(), c.ground);
        w.h.spawn(new raisedFloor(vec3(5, 0, 5), 20.0f));
        testEntity bridge;
        bridge.m_aParts.push(new buildingPart(-1, -1, 1, vec3(), 0.0f, -1));
        bridge.m_aParts[0]->m_aInstances[0] = 12.0f;
        testAgent* a = w.spawnAgent(vec3(5, c.y, 5), c.kind);
        a->m_eMode = c.mode;
        a->m_bFirstUpdate = c.firstUpdate;
        a->m_flCameraDistance = c.cameraDistance;
        if (c.onBridge) a->m_pLastPathEnt = &bridge;
        w.step(a);
        EXPECT_FLOAT_EQ(a->m_vPos.y, c.expected);
        EXPECT_EQ(a->m_matWorld[13], c.expected);
        a->m_pLastPathEnt = nullptr;
    }
}

namespace {

// An agent on ground 12.5 high that had its first update out of view.
template <class World>
testAgent* unseenAgentOnRaisedGround(World& w)
{
    fillFlatGround(w.h.world(), 12.5f);
    testAgent* a = w.spawnAgent(vec3(5, 0, 5));
    a->m_flCameraDistance = 2000.0f;
    a->m_bVisible = false;
    w.step(a);
    return a;
}

} // namespace

// An idle agent takes the ground's height once where it stands: not while it
// is out of view, but as soon as it is seen, though its first update has
// passed; then it keeps that height until it is set down elsewhere.
TEST(AgentWalking, AnIdleAgentTakesTheGroundsHeightOnceWhereItStands)
{
    agentWorld w;
    testAgent* a = unseenAgentOnRaisedGround(w);
    EXPECT_FLOAT_EQ(a->m_vPos.y, 0.0f) << "out of view at its first update";
    a->m_bVisible = true;
    w.step(a);
    EXPECT_FLOAT_EQ(a->m_vPos.y, 12.5f) << "seen for the first time";
    EXPECT_EQ(a->m_matWorld[13], 12.5f);
    fillFlatGround(w.h.world(), 30.0f);
    w.step(a);
    EXPECT_FLOAT_EQ(a->m_vPos.y, 12.5f) << "standing idle where its height was taken";
    a->setPosition(vec3(60, 12.5f, 5));
    w.step(a);
    EXPECT_FLOAT_EQ(a->m_vPos.y, 30.0f) << "set down elsewhere";
}

// One waiting for the path workers' answer stands on the ground where it
// waits: a slow answer must not leave it at the height it had out of view.
TEST(AgentWalking, AnAgentWaitingForItsPathStandsOnTheGround)
{
    agentWorld w;
    testAgent* a = unseenAgentOnRaisedGround(w);
    a->m_bPathRequested = true;
    a->m_iPendingPaths.fetch_add(1);
    a->m_bVisible = true;
    w.step(a);
    EXPECT_FLOAT_EQ(a->m_vPos.y, 12.5f);
    EXPECT_EQ(a->m_matWorld[13], 12.5f) << "drawn where it stands";
    EXPECT_TRUE(a->m_bPathRequested) << "still waiting for the answer";
    a->m_iPendingPaths.fetch_sub(1);
    a->m_bPathRequested = false;
}

// The frame that first shows an agent again comes before its next update:
// the view's check sets it on the ground.
TEST(AgentWalking, AnAgentComingIntoViewStandsOnTheGroundInThatFrame)
{
    agentWorldOf<headlessMapView> w;
    testAgent* a = unseenAgentOnRaisedGround(w);
    a->m_BoundingVolume.m_vMin = vec3(0, 0, 0);
    a->m_BoundingVolume.m_vMax = vec3(10, 20, 10);
    a->m_BoundingVolume.computeCorners(0.0f);
    uiMapView& view = w.h.world();
    view.m_mProjection = camera::perspective(camera::FIELD_OF_VIEW, 1.0f);
    view.restoreCamera(vec3(5, 12.5f, 5), view.m_vCameraAngles, 0.5f, 20.0f);
    view.updateCamera();
    view.updateViewFlags();
    ASSERT_TRUE(a->m_bVisible);
    EXPECT_FLOAT_EQ(a->m_vPos.y, 12.5f);
    EXPECT_EQ(a->m_matWorld[13], 12.5f) << "drawn where it stands";
}

// A walker waits while a moving cart is just ahead on its way; a cart
// behind it or a standing one does not stop it, nor one it pulls itself.
TEST(AgentWalking, WalkersGiveWayToTrafficAhead)
{
    struct trafficCase {
        const char* what;
        vec3 vehicle;
        float vehicleSpeed;
        bool withCart;
        bool stops;
    };
    const std::vector<trafficCase> cases = {
        {"a moving cart ahead", vec3(10, 0, 0), 5.0f, false, true},
        {"a moving cart behind", vec3(-10, 0, 0), 5.0f, false, false},
        {"a standing cart ahead", vec3(10, 0, 0), 0.0f, false, false},
        {"a moving cart far ahead", vec3(30, 0, 0), 5.0f, false, false},
        {"pulling a cart oneself", vec3(10, 0, 0), 5.0f, true, false},
    };
    for (const trafficCase& c : cases) {
        SCOPED_TRACE(c.what);
        agentWorld w;
        testAgent* vehicle = w.spawnAgent(c.vehicle, testAgent::TRANSPORT);
        vehicle->m_flCurSpeed = c.vehicleSpeed;
        testAgent* a = w.spawnAgent(vec3(0, 0, 0));
        a->m_bWithCart = c.withCart;
        a->m_flCurSpeed = 10.0f;
        a->m_aPath = pathOf({vec3(0, 0, 0), vec3(200, 0, 0)});
        a->measurePath();
        w.step(a, 0.001);
        // A stopped walker starts again from rest, so it is slower than it was.
        EXPECT_EQ(a->getCurSpeed() < 10.0f, c.stops);
    }
}

TEST(AgentWalking, WalkersOpenDoorsTransportsDoNot)
{
    for (testAgent::kind kind : {testAgent::WALKER, testAgent::TRANSPORT}) {
        agentWorld w;
        w.h.world().m_aDoors.resize(1);
        DoorInstance* door = &w.h.world().m_aDoors[0];
        testAgent* a = w.spawnAgent(vec3(0, 0, 0), kind);
        a->m_aPath = pathOf({vec3(0, 0, 0), vec3(10, 0, 0), vec3(400, 0, 0)});
        a->m_aPath[1].m_pDoor = door;
        a->measurePath();
        w.stepUntil(a, [&] { return a->m_iPathIndex >= 2; });
        EXPECT_EQ(door->m_eState != DoorInstance::CLOSED, kind == testAgent::WALKER);
    }
}

// A step of the walk-to-site kind is done as soon as the agent is near.
TEST(AgentWalking, SiteStepsEndNearTheSite)
{
    agentWorld w;
    NavNode* site = w.h.addNode(vec3(90, 0, 0));
    testAgent* a = w.spawnAgent(vec3(0, 0, 0));
    auto plan = std::make_shared<ai::task>();
    plan->addAction(site, 0.0f, nullptr, action::GO_TO_SITE, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(site, 100.0f, -1);
    plan->setWalkStraight();
    a->setTask(plan, false);
    w.step(a);
    EXPECT_EQ(plan->m_aActions.size(), 1);
    EXPECT_EQ(a->m_pCurrentNode, nullptr);
    EXPECT_TRUE(a->m_aPath.isEmpty());
}
