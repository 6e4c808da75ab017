/*
 * Checks how the thatchery picks its reed points, turns reed into thatch, keeps the points in its
 * record and draws its stock. The fixture builds a small world with ground, a pond and terrain
 * chunks, and plant() adds shore plants with graph nodes beside them. The building chooses up to
 * three points from those when it is placed, and again in update once they have been marked stale.
 * getNextTask then decides between making a batch and sending the worker out to a point. Plants
 * must therefore exist before the building is placed, or before the update that chooses again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/building_draw.h"
#include "buildings/production/building_thatchery.h"
#include "buildings/town/building_bridge.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "render/ground_strips.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building;
using ent::building_thatchery;
using ent::resource;

// The fixture makes the first the world's main island. Plants whose nodes carry the other number
// must not be picked, however near they are.
constexpr int kTownIsland = 1;
constexpr int kFarIsland = 7;
// The middle of one terrain chunk: the plants around it are all of that
// chunk, so they are looked at in the order they are added.
const vec3 kYard(312.5f, 10.0f, 312.5f);

// Dry ground at 10 with a pond west of the yard.
float groundWithPond(float x, float z)
{
    // A round pond of radius 40, its middle 200 units west of the yard, with its floor at -5.
    const float dx = x - (kYard.x - 200.0f), dz = z - kYard.z;
    return dx * dx + dz * dz < 40.0f * 40.0f ? -5.0f : 10.0f;
}

class Thatchery : public ::testing::Test {
protected:
    // The chunks have to exist before plant() is called, since it indexes the world's chunk list.
    Thatchery()
    {
        room.hw.buildGround(groundWithPond);
        room.hw.buildChunks();
        world().m_iMainIsland = kTownIsland;
    }

    uiMapView& world() { return room.hw.world(); }

    // A shore plant at the offset from the yard, with a node of the island
    // beside it as the level's graph would have.
    vec3 plant(float dx, float dz, int island = kTownIsland)
    {
        const vec3 at(kYard.x + dx, 0.0f, kYard.z + dz);
        plantInstance p;
        p.m_vPos = at;
        // The same chunk index goes to the plant's group and to the node beside it, so that the
        // two are found together.
        const int chunk = world().getTerrainChunkIndex(at);
        world().m_aChunks[chunk].m_aPlantGroups[PLANTS_SHORE].push(p);
        NavNode* node = room.hw.addNode(at, island);
        node->iChunk = chunk;
        // Another island's plant stands in walls of its own: no node of the
        // town's island reaches it, and its own node reaches nothing else.
        if (island != kTownIsland) {
            const float r = 5.0f;
            const vec3 corners[] = {at + vec3(-r, 0, -r), at + vec3(r, 0, -r), at + vec3(r, 0, r), at + vec3(-r, 0, r)};
            // The modulo joins the last corner to the first and closes the square, 10 units on a
            // side with the plant in the middle.
            for (int i = 0; i < 4; ++i) room.hw.addWall(corners[i], corners[(i + 1) % 4]);
        }
        return at;
    }

    building_thatchery* place(int32_t state = building::ACTIVE)
    {
        return placeKind<building_thatchery>(room.hw, "building_thatchery", kYard, state);
    }

    static std::vector<vec3> pointsOf(const building_thatchery& t)
    {
        std::vector<vec3> out;
        // An empty slot becomes a position where no test puts a plant, so it shows up as a wrong
        // point instead of crashing the comparison.
        for (const NavNode* p : t.m_apReedPoints) out.push_back(p ? p->vPos : vec3(-1, -1, -1));
        return out;
    }

    townRecordRoom room;
};

// Compares the points slot by slot, so order matters. Height is left out.
void expectPoints(const std::vector<vec3>& got, const std::vector<vec3>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(got[i].x, want[i].x);
        EXPECT_FLOAT_EQ(got[i].z, want[i].z);
    }
}

TEST_F(Thatchery, ReedPointsAreNearShorePlantsOnDryGroundOfTheTownsIsland)
{
    // Added in this order, the plants at 100, 200 and 250 units fill the three slots. The one at
    // about 28 is on the other island and the one 200 west is in the pond; neither takes a slot.
    plant(100, 0);
    const vec3 b = plant(0, 200);
    const vec3 c = plant(-150, 200);
    plant(20, 20, kFarIsland); // nearest, but across the river
    plant(-200, 0);            // in the pond
    // Nearer than the first: it takes the first slot that is farther, so
    // the first point is pushed out rather than the farthest.
    const vec3 d = plant(50, 0);
    building_thatchery* t = place();
    // The plant at 50 replaces the first slot, which held 100, and the 250 stays. Keeping the
    // three nearest would have given 50, 100 and 200 instead.
    expectPoints(pointsOf(*t), {d, b, c});
    EXPECT_EQ(t->reedPointCount(), 3);
    for (NavNode* p : t->m_apReedPoints) EXPECT_TRUE(t->m_aNodes.contains(p)) << "owned by the building";
}

TEST_F(Thatchery, WithoutShorePlantsOnItsIslandNobodyIsSentOut)
{
    plant(30, 0, kFarIsland);
    building_thatchery* t = place();
    EXPECT_EQ(t->reedPointCount(), 0);
    // A slot without a plant must not turn into a node at a default position of zero, where
    // workers would then be sent.
    for (const NavNode* n : t->m_aNodes) EXPECT_GT(n->vPos.length(), 1.0f) << "no point at the world's origin";
    ent::citizen* worker = hireWorker(room.hw, *t);
    const std::shared_ptr<ai::task> plan = t->getNextTask(worker);
    // The worker may get no plan or one of another type; what counts is that it neither is a
    // gathering trip nor contains a reaping step.
    EXPECT_TRUE(!plan || plan->m_iType != ai::PLAN_GATHER_REED);
    if (plan) {
        for (const ai::action* step : plan->m_aActions) EXPECT_NE(step->m_iKind, ai::action::REAP);
    }
}

TEST_F(Thatchery, PointsAreChosenAgainForANewBuildingsGroundAndAFinishedBridge)
{
    const vec3 first = plant(40, 0);
    building_thatchery* t = place();
    ASSERT_EQ(t->reedPointCount(), 1);

    // Added after the thatchery was placed, so it stays unknown until something makes the building
    // choose again.
    const vec3 farther = plant(200, 0);
    auto* loaded =
        placeKind<building_thatchery>(room.hw, "building_thatchery", kYard + vec3(0, 0, -150), building::CONSTRUCTION);
    // Has to be set before the ground strips are added, because that call is what tells other
    // buildings about new ground.
    loaded->m_bRestored = true;
    addGroundStrips(*loaded);
    EXPECT_FALSE(t->reedPointsStale()) << "a loaded building's ground keeps the loaded points";
    auto* neighbour =
        placeKind<building_thatchery>(room.hw, "building_thatchery", kYard + vec3(0, 0, 150), building::CONSTRUCTION);
    addGroundStrips(*neighbour);
    addGroundStrips(*placeKind<building_thatchery>(room.hw, "building_thatchery", kYard + vec3(150, 0, 150),
                                                   building::CONSTRUCTION));
    // However many new grounds a frame brings, the points are chosen once,
    // in the thatchery's next update.
    EXPECT_TRUE(t->reedPointsStale());
    // Marking the points stale changes nothing by itself: the old single point stays in use until
    // the update.
    EXPECT_EQ(t->reedPointCount(), 1);
    t->update();
    EXPECT_FALSE(t->reedPointsStale());
    ASSERT_EQ(t->reedPointCount(), 2);
    EXPECT_FLOAT_EQ(t->m_apReedPoints[0]->vPos.x, first.x);
    EXPECT_FLOAT_EQ(t->m_apReedPoints[1]->vPos.x, farther.x);

    // A third plant, again unseen at first. The finished bridge is what brings it in, after the
    // next update.
    plant(0, -250);
    auto* bridge = new ent::building_bridge();
    bridge->init();
    bridge->setTypeName();
    world().m_aNewEnts.push(bridge);
    world().mergeNewEntities();
    // The bridge needs both ends in place before its nodes are made, and its nodes before
    // construction is reported as finished.
    bridge->setPosition(kYard + vec3(-300, 0, -300));
    bridge->setEnd(kYard + vec3(-300, 0, -100));
    bridge->update();
    bridge->m_eState = building::CONSTRUCTION;
    bridge->createNodes();
    bridge->onConstructionFinished();
    t->update();
    EXPECT_EQ(t->reedPointCount(), 3);
}

// The first step of the plan: the reed taken, or the walk out.
struct planSummary {
    // The amounts start at -1, which no step reports, so a plan without a batch can be told from
    // an empty batch of 0.
    int type = -1;
    float reedTaken = -1.0f;
    float thatchMade = -1.0f;
    float waited = 0.0f;
};

planSummary summarise(const std::shared_ptr<ai::task>& plan)
{
    planSummary s;
    if (!plan) return s;
    s.type = plan->m_iType;
    for (const ai::action* step : plan->m_aActions) {
        if (step->m_iKind != ai::action::TRANSFER_RESOURCE) continue;
        // Taking reed is a transfer of zero or less. The reed a gatherer brings home is positive
        // and must not be counted here, while an empty batch with its zero still is.
        if (step->m_iResource == resource::REED && step->m_flAmount <= 0.0f) s.reedTaken = -step->m_flAmount;
        if (step->m_iResource == resource::THATCH) {
            s.thatchMade = step->m_flAmount;
            s.waited = step->m_flWait;
        }
    }
    return s;
}

TEST_F(Thatchery, ReedBecomesThatchTwentyAtATimeWithinTheLimits)
{
    plant(60, 0);
    // A batch takes 20 reed if that many are there. With 19 and a high limit it pays to fetch
    // more, but a limit of 10 can never gather a full batch, so the 5 in stock are used up. With
    // thatch at its own limit none is made, and the worker gathers although 100 reed lie ready.
    const struct {
        const char* name;
        float reed;
        float reedLimit;
        float thatch;
        int type;
        float converted; // -1: no thatch made
    } rows[] = {
        {"19 reed: out to gather", 19, 2000, 0, ai::PLAN_GATHER_REED, -1},
        {"a limit below a batch uses up the rest", 5, 10, 0, ai::PLAN_UNSET, 5},
        {"45 reed: one batch", 45, 2000, 0, ai::PLAN_UNSET, 20},
        {"limit 0 and no reed: an empty batch", 0, 0, 0, ai::PLAN_UNSET, 0},
        {"limit 0, reed brought by others", 30, 0, 0, ai::PLAN_UNSET, 20},
        {"thatch at its limit: gather", 100, 2000, 2000, ai::PLAN_GATHER_REED, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_thatchery* t = place();
        // Slot 1 is the reed's limit; slot 0 is the thatch's, which the record test sets.
        t->m_aStockLimits[1].m_flAmount = row.reedLimit;
        if (row.reed > 0) t->addResource(resource::REED, row.reed);
        if (row.thatch > 0) t->addResource(resource::THATCH, row.thatch);
        ent::citizen* worker = hireWorker(room.hw, *t);
        const planSummary s = summarise(t->getNextTask(worker));
        EXPECT_EQ(s.type, row.type);
        // For the gathering rows both sides are -1: the summary's starting value meets the table's
        // mark for no thatch.
        EXPECT_FLOAT_EQ(s.thatchMade, row.converted);
        if (row.converted >= 0) {
            EXPECT_FLOAT_EQ(s.reedTaken, row.converted) << "one reed gives one thatch";
            EXPECT_FLOAT_EQ(s.waited, building_thatchery::BATCH_TIME);
        }
        // Removes the building before the next row places one on the same spot, so no row sees
        // another's stock.
        t->m_bTrash = true;
        world().removeTrash();
    }
}

TEST_F(Thatchery, EachBatchSeesTheReedTheLastOneLeftAndGatherersReapAtAPoint)
{
    const vec3 point = plant(60, 0);
    building_thatchery* t = place();
    t->addResource(resource::REED, 45);
    ent::citizen* worker = hireWorker(room.hw, *t);
    // Each plan holds what it takes until it is done or dropped.
    const std::shared_ptr<ai::task> firstBatch = t->getNextTask(worker);
    // The plans are kept in variables on purpose. While they live, their reed is spoken for, so
    // the stock goes from 45 to 25 and then to 5. A plan dropped at once would not count against
    // the next.
    EXPECT_FLOAT_EQ(summarise(firstBatch).thatchMade, 20.0f);
    const std::shared_ptr<ai::task> secondBatch = t->getNextTask(worker);
    EXPECT_FLOAT_EQ(summarise(secondBatch).thatchMade, 20.0f) << "25 left";
    const std::shared_ptr<ai::task> trip = t->getNextTask(worker);
    ASSERT_TRUE(trip);
    EXPECT_EQ(trip->m_iType, ai::PLAN_GATHER_REED) << "5 left, below a batch";
    std::vector<int> kinds;
    for (const ai::action* step : trip->m_aActions) kinds.push_back(step->m_iKind);
    // The trip is a walk to the point, the reaping, a wait for as long as reaping takes, and the
    // delivery at the entrance. The step at index 2 carries the time, not the reaping step itself.
    EXPECT_EQ(kinds, (std::vector<int>{ai::action::WALK_AND_WAIT, ai::action::REAP, ai::action::WALK_AND_WAIT,
                                       ai::action::TRANSFER_RESOURCE}));
    EXPECT_FLOAT_EQ(trip->m_aActions[0]->m_pNode->vPos.x, point.x);
    EXPECT_FLOAT_EQ(trip->m_aActions[2]->m_flWait, building_thatchery::REAP_TIME);
    EXPECT_EQ(trip->m_aActions[3]->m_pNode, t->getEntranceNode());
    EXPECT_FLOAT_EQ(trip->m_aActions[3]->m_flAmount, building_thatchery::REED_TRIP);

    // The 5 reed left would still call for a trip under the old limit, so the change of plan comes
    // from the limit alone.
    t->m_aStockLimits[1].m_flAmount = 0.0f;
    const planSummary none = summarise(t->getNextTask(worker));
    EXPECT_NE(none.type, ai::PLAN_GATHER_REED) << "reed at its limit: nobody gathers";
}

TEST_F(Thatchery, ItsRecordKeepsItsReedPoints)
{
    plant(60, 0);
    plant(0, 90);
    building_thatchery* t = place();
    ASSERT_EQ(t->reedPointCount(), 2);
    t->m_aStockLimits[0].m_flAmount = 700.0f;
    const std::vector<char> bytes = room.save(*t);
    auto* back = room.load<building_thatchery>(bytes);
    // Saved and loaded in the same room, so the references lead back to the very same nodes and
    // the pointers themselves can be compared.
    EXPECT_EQ(back->m_apReedPoints, t->m_apReedPoints);
    EXPECT_FLOAT_EQ(back->getStockLimit(resource::THATCH), 700.0f);
    EXPECT_EQ(room.save(*back), bytes);

    // The tail: three node references.
    const size_t tail = bytes.size() - 12;
    const auto withPoint = [&](int32_t ref) {
        std::vector<char> b = bytes;
        std::memcpy(b.data() + tail, &ref, 4);
        return b;
    };
    // A reference beyond the graph or a negative one leaves the slot empty, and the load goes on.
    EXPECT_EQ(room.load<building_thatchery>(withPoint(1000000))->m_apReedPoints[0], nullptr);
    EXPECT_EQ(room.load<building_thatchery>(withPoint(-5))->m_apReedPoints[0], nullptr);
    // Some node of the graph that is none of its own.
    building_thatchery* stranger = room.load<building_thatchery>(withPoint(0));
    // Node 0 exists, so loading alone cannot tell that it is wrong. postLoad compares the points
    // with the building's own nodes, empties the slot and logs it.
    const std::string log = capturedLogOf([&] { stranger->postLoad(); });
    EXPECT_EQ(stranger->m_apReedPoints[0], nullptr);
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    // A point that left with the building's nodes is saved as none.
    t->m_aNodes.removeAll(t->m_apReedPoints[1]);
    const std::vector<char> without = room.save(*t);
    int32_t second = 0;
    std::memcpy(&second, without.data() + without.size() - 8, 4);
    EXPECT_EQ(second, -1);
    // Gives the node back, so the building owns its points again as it did before.
    t->m_aNodes.push(t->m_apReedPoints[1]);

    // Each shorter length has to be refused, including cuts inside the three references at the
    // end.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(
            room.load<building_thatchery>(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
            << "cut at " << cut;
}

// The models drawn with their layers.
struct stackRecorder : buildingRenderer {
    // Pairs of model index and stages, in the order drawn.
    std::vector<std::pair<int, int>> draws;
    // Installs itself as the renderer for as long as it lives. The destructor sets none, not the
    // previous one, so two recorders must not overlap.
    stackRecorder() { setBuildingRenderer(this); }
    ~stackRecorder() override { setBuildingRenderer(nullptr); }
    void drawModel(int model, const mat4&, const chunk_array<float>&, int stages, float, float) override
    {
        draws.emplace_back(model, stages);
    }
};

int addStackModel(uiMapView& w, const char* name)
{
    // The index returned here is the number that drawModel later receives, which is how a drawn
    // stack is recognised.
    w.m_assets.m_aModels.push(new model(0, 0, 0, str(""), str(name)));
    return w.m_assets.m_aModels.size() - 1;
}

TEST_F(Thatchery, StacksShowTheThatchAndReedByHundreds)
{
    const int thatch = addStackModel(world(), "thatch_stack.tst");
    const int reed = addStackModel(world(), "reed_stack.tst");
    // Thatch shows one layer for each hundred begun, six to a stack: 250 gives 3 layers, and 1100
    // gives 11, drawn as 6 and 5. Reed is drawn as whole stacks, one for each hundred begun, so
    // 260 gives 3, and 900 would give 9 but stops at 4.
    const struct {
        const char* name;
        int32_t state;
        float thatch, reed;
        std::vector<std::pair<int, int>> draws;
    } rows[] = {
        {"empty", building::ACTIVE, 0, 0, {}},
        {"250 thatch: three layers", building::ACTIVE, 250, 0, {{thatch, 3}}},
        {"1100 thatch: a full stack and five", building::ACTIVE, 1100, 0, {{thatch, 6}, {thatch, 5}}},
        {"260 reed: three stacks", building::ACTIVE, 0, 260, {{reed, -1}, {reed, -1}, {reed, -1}}},
        {"900 reed: four at most", building::ACTIVE, 0, 900, {{reed, -1}, {reed, -1}, {reed, -1}, {reed, -1}}},
        {"a site shows no stock", building::CONSTRUCTION, 500, 500, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_thatchery* t = place(row.state);
        if (row.thatch > 0) t->addResource(resource::THATCH, row.thatch);
        if (row.reed > 0) t->addResource(resource::REED, row.reed);
        // If announced goods counted, the empty row would show three layers and the 250 row, at
        // 550, six.
        t->reserveIncoming(resource::THATCH, 300.0f); // announced: not there yet
        stackRecorder r;
        t->draw(mat4(), mat4());
        std::vector<std::pair<int, int>> stacks;
        // Drawing the building may bring other models along, so just the two kinds of stack are
        // compared.
        for (const auto& d : r.draws)
            if (d.first == thatch || d.first == reed) stacks.push_back(d);
        EXPECT_EQ(stacks, row.draws);
    }
}

} // namespace
