/*
 * Takes a brickworks through the life of its batches: queued, forming, drying, waiting for the
 * kiln, burning, and finally stored as bricks. The tests play the game loop by hand. getNextTask
 * plans work and collects finished batches, advanceForming and finishBatch stand for a worker
 * completing an action, and frame moves the clock that dries and burns. Batches are often pushed
 * straight into m_aBatches so that a test starts in the middle of the chain. The last tests check
 * which racks are drawn and how the saved record is read back when it is whole, damaged or cut
 * short.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/building_draw.h"
#include "buildings/production/building_brickworks.h"
#include "ent/particle_emitter.h"
#include "ent/task.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::batch;
using ent::building;
using ent::building_brickworks;
using ent::resource;

// Adds up the rows of one type, so a type with no row gives 0 and one split over several rows
// still gives its total.
float brickStat(const chunk_array<resourceStat>& stats, resource::type type)
{
    float sum = 0.0f;
    for (const resourceStat& row : stats)
        if (row.m_eType == type) sum += row.m_flAmount;
    return sum;
}

// Copies the states in batch order, so one comparison checks the order and the number of batches
// as well as their states.
std::vector<int32_t> statesOf(const building_brickworks& b)
{
    std::vector<int32_t> out;
    for (const batch& one : b.m_aBatches) out.push_back(one.m_eState);
    return out;
}

// False both when there is no emitter and when it is switched off, because dynamic_cast of a null
// pointer gives null.
bool kilnSmoke(const building& b)
{
    const auto* smoke = dynamic_cast<const ent::particle_emitter*>(b.m_pEmitter);
    return smoke && smoke->m_bActive;
}

// Holds the world and the worker for whom plans are asked. A test that places several buildings
// gets a new worker with each, and the pointer follows the latest one.
class Brickworks : public ::testing::Test {
protected:
    // The closing frame has a zero step: it runs one update and merges new entities without
    // letting any drying or burning time pass.
    building_brickworks* place()
    {
        auto* b = placeKind<building_brickworks>(w.hw, "building_brickworks", vec3(0, 0, 0));
        worker = hireWorker(w.hw, *b);
        frame(*b, 0.0);
        return b;
    }
    // The frame time must be set before update, which reads it for drying and burning. Entities
    // created during the update join the world afterwards, through mergeNewEntities.
    void frame(building_brickworks& b, double step)
    {
        w.hw.world().m_dFrameTime = step;
        b.update();
        w.hw.world().mergeNewEntities();
    }
    void stock(building_brickworks& b, float clay, float sand, float water)
    {
        b.addResource(resource::CLAY, clay);
        b.addResource(resource::SAND, sand);
        b.addResource(resource::WATER, water);
    }
    // The initializer follows the field order of batch: progress, amount, state. The record test
    // relies on the same order for its byte offsets.
    static batch make(int32_t state, float amount = 500.0f, float progress = 0.0f)
    {
        return batch{progress, amount, state};
    }
    uiMapView& world() { return w.hw.world(); }

    constructionWorld w;
    ent::citizen* worker = nullptr;
};

TEST_F(Brickworks, ABatchIsQueuedAskedForStartedWithItsMaterialsAndFormedInTenSteps)
{
    building_brickworks* b = place();
    EXPECT_EQ(b->m_iMaxWorkers, 5);
    EXPECT_EQ(b->m_iVacancySex, 1) << "men only";
    EXPECT_TRUE(b->m_bWorkerByHands && b->m_bWorkerByCart);
    EXPECT_FLOAT_EQ(b->m_flStorageCapacity, 20000.0f);
    EXPECT_TRUE(b->isSourceOf(resource::BRICK));
    expectNodeAt(b->m_pYardNode, -130, 30);

    // The plan is ignored here. The call matters for its side effect: it queues the batch and
    // files the requests for its materials.
    b->getNextTask(worker);
    ASSERT_EQ(statesOf(*b), std::vector<int32_t>{batch::QUEUED});
    ASSERT_EQ(b->m_aSupplyRequests.size(), 3) << "a new batch asks for its materials at once";
    const resource::type asked[] = {resource::CLAY, resource::SAND, resource::WATER};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b->m_aSupplyRequests[i].m_eType, asked[i]);
        EXPECT_FLOAT_EQ(b->m_aSupplyRequests[i].m_flAmount, 500.0f);
        EXPECT_FLOAT_EQ(b->m_aSupplyRequests[i].m_flLimit, 0.0f);
    }

    // The batch needs 500 of each material. With 499 of water it must stay queued, even though
    // clay and sand are complete; the single unit added below lets it start.
    stock(*b, 500.0f, 500.0f, 499.0f);
    b->getNextTask(worker);
    EXPECT_EQ(statesOf(*b), std::vector<int32_t>{batch::QUEUED}) << "one unit of water short";
    b->addResource(resource::WATER, 1.0f);
    // The plan is kept in a variable while its actions are read, since m_aActions holds plain
    // pointers into it.
    std::shared_ptr<ai::task> start = b->getNextTask(worker);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(statesOf(*b), std::vector<int32_t>{batch::FORMING});
    ASSERT_EQ(start->m_aActions.size(), 3);
    for (const ai::action* step : start->m_aActions) {
        EXPECT_EQ(step->m_iKind, ai::action::TRANSFER_RESOURCE);
        // A negative amount takes goods out of the building. Nobody has carried out these actions
        // yet, but the free stock already reads 0 below, so a second plan could not count on the
        // same clay.
        EXPECT_FLOAT_EQ(step->m_flAmount, -500.0f);
        EXPECT_EQ(step->m_pNode, b->m_pEntrance);
    }
    EXPECT_FLOAT_EQ(b->getResourceAmount(resource::CLAY, false, false), 0.0f) << "reserved at planning";
    EXPECT_TRUE(b->m_aSupplyRequests.isEmpty()) << "no batch waits for materials now";
    start.reset();

    // Asking for a plan does not move the batch on; advanceForming does, and the test calls it in
    // place of the worker. For 500 units the first nine calls leave the batch forming and the
    // tenth sends it to dry.
    for (int step = 1; step <= 10; ++step) {
        std::shared_ptr<ai::task> forming = b->getNextTask(worker);
        ASSERT_NE(forming, nullptr);
        ASSERT_EQ(forming->m_aActions.size(), 1);
        EXPECT_EQ(forming->m_aActions[0]->m_iKind, ai::action::FORM_BRICKS);
        EXPECT_NEAR(forming->m_aActions[0]->m_flWait, 55.555557f, 1e-4f);
        b->advanceForming();
        EXPECT_EQ(b->m_aBatches[0].m_eState, step < 10 ? batch::FORMING : batch::DRYING) << step;
    }
    // Progress starts again at 0 for drying, because one field serves the stages in turn.
    EXPECT_FLOAT_EQ(b->m_aBatches[0].m_flProgress, 0.0f);
}

TEST_F(Brickworks, BatchesDryAndBurnOnTheClockNothingWhilePausedAndTheBricksAreStored)
{
    building_brickworks* b = place();
    b->m_aBatches.push(make(batch::DRYING));
    frame(*b, 0.0);
    EXPECT_FLOAT_EQ(b->m_aBatches[0].m_flProgress, 0.0f);
    // Drying gains 0.0012 per unit of frame time, so 800 gives 0.96. The next 34 would bring it to
    // 1.0008, which is held at 1 as the batch changes state.
    frame(*b, 800.0);
    EXPECT_NEAR(b->m_aBatches[0].m_flProgress, 0.96f, 1e-5f);
    frame(*b, 34.0);
    EXPECT_EQ(b->m_aBatches[0].m_eState, batch::PREPARING_FOR_BURNING);
    EXPECT_FLOAT_EQ(b->m_aBatches[0].m_flProgress, 1.0f);

    b->addResource(resource::CHARCOAL, 500.0f);
    std::shared_ptr<ai::task> load = b->getNextTask(worker);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->m_aActions.size(), 2);
    EXPECT_EQ(load->m_aActions[0]->m_iResource, resource::CHARCOAL);
    EXPECT_FLOAT_EQ(load->m_aActions[0]->m_flAmount, -500.0f);
    EXPECT_EQ(load->m_aActions[1]->m_iKind, ai::action::FINISH_BRICKS);
    // Called directly in place of the FINISH_BRICKS action. It puts the batch into the kiln,
    // starts its progress again from 0 and lights the smoke.
    b->finishBatch();
    EXPECT_EQ(b->m_aBatches[0].m_eState, batch::BURNING);
    EXPECT_TRUE(kilnSmoke(*b));
    load.reset();

    // Burning runs twice as fast as drying, at 0.0024 per unit: 400 gives 0.96, and another 100
    // would give 1.2 but is held at 1. Time alone does not remove the batch; the next getNextTask
    // stores the bricks.
    frame(*b, 400.0);
    EXPECT_NEAR(b->m_aBatches[0].m_flProgress, 0.96f, 1e-5f);
    frame(*b, 100.0);
    EXPECT_FLOAT_EQ(b->m_aBatches[0].m_flProgress, 1.0f) << "it waits at 1 for the planner";
    b->m_iMaxBatches = 0; // nothing new is queued
    // The production statistics are compared as a difference, so the check does not depend on what
    // was counted before.
    const float producedBefore = brickStat(world().m_aProducedStats[0], resource::BRICK);
    b->getNextTask(worker);
    EXPECT_TRUE(b->m_aBatches.isEmpty());
    EXPECT_FLOAT_EQ(b->getResourceAmount(resource::BRICK, true, true), 500.0f);
    EXPECT_FLOAT_EQ(brickStat(world().m_aProducedStats[0], resource::BRICK) - producedBefore, 500.0f);
    EXPECT_FALSE(kilnSmoke(*b));
}

// Nothing else brings a brickworks its charcoal: a formed batch asks for the
// kiln's charcoal while it dries and waits, and stops once it burns.
TEST_F(Brickworks, AFormedBatchAsksForItsCharcoalUntilItGoesIntoTheKiln)
{
    building_brickworks* b = place();
    // With a maximum of one, the batch pushed below fills the only place and getNextTask queues no
    // other beside it.
    b->m_iMaxBatches = 1;
    b->m_aBatches.push(make(batch::FORMING, 300.0f, 0.9f));
    b->advanceForming();
    ASSERT_EQ(statesOf(*b), std::vector<int32_t>{batch::DRYING});
    // Returns the first charcoal request, or 0 when there is none, so a missing request and a
    // request for nothing look the same to the checks.
    const auto charcoalAsked = [b] {
        for (const supply_request& r : b->m_aSupplyRequests)
            if (r.m_eType == resource::CHARCOAL) return r.m_flAmount;
        return 0.0f;
    };
    EXPECT_FLOAT_EQ(charcoalAsked(), 300.0f) << "the drying batch asks for its charcoal";
    // 900 units of time are worth 1.08 of drying, enough to finish it in a single frame.
    frame(*b, 900.0);
    ASSERT_EQ(statesOf(*b), std::vector<int32_t>{batch::PREPARING_FOR_BURNING});
    EXPECT_FLOAT_EQ(charcoalAsked(), 300.0f) << "the waiting batch still asks";
    b->addResource(resource::CHARCOAL, 300.0f);
    ASSERT_NE(b->getNextTask(worker), nullptr);
    b->finishBatch();
    ASSERT_EQ(statesOf(*b), std::vector<int32_t>{batch::BURNING});
    EXPECT_FLOAT_EQ(charcoalAsked(), 0.0f) << "a burning batch asks for nothing";
}

// With 400 charcoal in store the first batch, which needs 500, cannot be loaded, but the second
// needs 300 and can. The plan therefore takes 300. finishBatch is given no batch: it burns the
// first one waiting, so it is the batch at index 0 that changes state.
TEST_F(Brickworks, LoadingPassesOverBatchesShortOfCharcoalButTheFirstWaitingOneGoesIn)
{
    building_brickworks* b = place();
    b->m_iMaxBatches = 2;
    b->m_aBatches.push(make(batch::PREPARING_FOR_BURNING, 500.0f, 1.0f));
    b->m_aBatches.push(make(batch::PREPARING_FOR_BURNING, 300.0f, 1.0f));
    b->addResource(resource::CHARCOAL, 400.0f);
    std::shared_ptr<ai::task> load = b->getNextTask(worker);
    ASSERT_NE(load, nullptr);
    EXPECT_FLOAT_EQ(load->m_aActions[0]->m_flAmount, -300.0f) << "the charcoal the second batch needs";
    b->finishBatch();
    EXPECT_EQ(statesOf(*b), (std::vector<int32_t>{batch::BURNING, batch::PREPARING_FOR_BURNING}));
}

TEST_F(Brickworks, TwoBatchesBurningTheFirstOutPutsTheSmokeOut)
{
    building_brickworks* b = place();
    b->m_iMaxBatches = 2;
    b->m_aBatches.push(make(batch::BURNING, 500.0f, 1.0f));
    b->m_aBatches.push(make(batch::BURNING, 500.0f, 0.5f));
    // The batches were pushed as already burning and never passed through finishBatch, so the
    // smoke has to be started by hand.
    b->startEmitter();
    b->getNextTask(worker);
    EXPECT_EQ(b->m_aBatches[0].m_eState, batch::BURNING);
    EXPECT_FLOAT_EQ(b->m_aBatches[0].m_flProgress, 0.5f) << "the second moved up";
    EXPECT_FALSE(kilnSmoke(*b)) << "off although the second still burns";
}

// A batch goes when it is still queued and its index is at or past the new maximum. Lowering to 0
// with drying, queued and burning batches removes just the one at index 1, and the started ones
// stay although they exceed the maximum.
TEST_F(Brickworks, TheSlidersRemoveOnlyQueuedBatchesAtOrPastTheMaximumAndResizeQueuedOnes)
{
    const struct {
        const char* name;
        std::vector<int32_t> before;
        int newMax;
        std::vector<int32_t> after;
    } rows[] = {
        {"3 to 1: the queued third goes",
         {batch::FORMING, batch::FORMING, batch::QUEUED},
         1,
         {batch::FORMING, batch::FORMING}},
        {"3 to 0: started ones stay",
         {batch::DRYING, batch::QUEUED, batch::BURNING},
         0,
         {batch::DRYING, batch::BURNING}},
        {"below the maximum nothing goes", {batch::QUEUED, batch::QUEUED}, 2, {batch::QUEUED, batch::QUEUED}},
        {"6 to 1", {batch::QUEUED, batch::QUEUED, batch::QUEUED}, 1, {batch::QUEUED}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        building_brickworks* b = place();
        b->m_iMaxBatches = 6;
        for (int32_t s : row.before) b->m_aBatches.push(make(s));
        b->setMaxBatches(row.newMax);
        EXPECT_EQ(statesOf(*b), row.after);
        EXPECT_EQ(b->m_iMaxBatches, row.newMax);
        b->getNextTask(worker);
        // Planning fills up to the maximum but does not trim: two forming batches under a maximum
        // of 1 remain two. The explicit int is needed because the two arguments have different
        // types.
        EXPECT_EQ(b->m_aBatches.size(), std::max<int>(row.after.size(), row.newMax)) << "queued only up to the maximum";
    }

    building_brickworks* b = place();
    b->m_iMaxBatches = 3;
    b->m_aBatches.push(make(batch::FORMING));
    b->m_aBatches.push(make(batch::QUEUED));
    b->m_aBatches.push(make(batch::QUEUED));
    // The forming batch keeps its 500 and the queued ones become 200. The first request is for
    // 200, not for the 400 that both queued batches need together.
    b->setBatchSize(200);
    EXPECT_FLOAT_EQ(b->m_aBatches[0].m_flAmount, 500.0f);
    EXPECT_FLOAT_EQ(b->m_aBatches[1].m_flAmount, 200.0f);
    EXPECT_FLOAT_EQ(b->m_aBatches[2].m_flAmount, 200.0f);
    ASSERT_EQ(b->m_aSupplyRequests.size(), 3);
    EXPECT_FLOAT_EQ(b->m_aSupplyRequests[0].m_flAmount, 200.0f);
    // Setting the flag does not touch the requests already filed; the resize that follows rebuilds
    // the list and finds nothing to ask for.
    b->m_bEmptying = true;
    b->setBatchSize(100);
    EXPECT_TRUE(b->m_aSupplyRequests.isEmpty()) << "an emptying brickworks asks for nothing";
}

TEST_F(Brickworks, ZeroSizesQueueNothingAndAnEmptyQueuedBatchStillGoesThrough)
{
    // The fields are set directly, bypassing the slider methods, so this checks the planner
    // itself: either zero is enough to stop it queueing.
    for (const auto& [maxBatches, size] : {std::pair{0, 500}, std::pair{1, 0}}) {
        building_brickworks* b = place();
        b->m_iMaxBatches = maxBatches;
        b->m_iBatchSize = size;
        b->getNextTask(worker);
        EXPECT_TRUE(b->m_aBatches.isEmpty());
    }
    building_brickworks* b = place();
    b->getNextTask(worker);
    // The batch was queued at the normal size and is now resized to 0. It needs no materials, so
    // it starts with empty stores, and a single advanceForming finishes it where 500 units take
    // ten.
    b->setBatchSize(0);
    ASSERT_FLOAT_EQ(b->m_aBatches[0].m_flAmount, 0.0f);
    b->getNextTask(worker);
    EXPECT_EQ(b->m_aBatches[0].m_eState, batch::FORMING);
    b->advanceForming();
    EXPECT_EQ(b->m_aBatches[0].m_eState, batch::DRYING);
    frame(*b, 1000.0);
    ASSERT_NE(b->getNextTask(worker), nullptr) << "loaded without charcoal";
    b->finishBatch();
    frame(*b, 500.0);
    // Stores 0 bricks and removes the batch. No new one takes its place, because the batch size is
    // still 0.
    b->getNextTask(worker);
    EXPECT_TRUE(b->m_aBatches.isEmpty());
    EXPECT_FLOAT_EQ(b->getResourceAmount(resource::BRICK, true, true), 0.0f);
}

// The racks drawn, by their places.
struct rackRecorder : buildingRenderer {
    int model;
    std::vector<vec3> racks;
    // Constructing a recorder makes it the current building renderer and destroying it leaves none
    // set. A second recorder takes over from the first while both are alive.
    explicit rackRecorder(int batchModel) : model(batchModel) { setBuildingRenderer(this); }
    ~rackRecorder() override { setBuildingRenderer(nullptr); }
    void drawModel(int m, const mat4& at, const chunk_array<float>&, int, float, float) override
    {
        // The building may draw other models through the same renderer, so just the batch model is
        // kept. Transforming the origin gives the place where it stands.
        if (m == model) racks.push_back(at.transformPoint(vec3()));
    }
};

TEST_F(Brickworks, OnlyDryingBatchesStandOnTheRacksAndOnlyTheFirstSix)
{
    const int rack = w.addModel("building_brickworks_batch.tst");
    building_brickworks* b = place();
    b->m_iMaxBatches = 6;
    // Drying batches are at indices 0, 2, 5 and 6. The last lies past the six places, leaving
    // three racks; places 0 and 2 share x -160 and place 5 has -125. With the maximum lowered to
    // 2, index 0 alone is both in range and drying.
    const int32_t states[] = {batch::DRYING,  batch::QUEUED, batch::DRYING, batch::BURNING,
                              batch::FORMING, batch::DRYING, batch::DRYING};
    for (int32_t s : states) b->m_aBatches.push(make(s));
    rackRecorder r(rack);
    b->draw(mat4(), mat4());
    ASSERT_EQ(r.racks.size(), 3u) << "the seventh batch has no rack";
    const float xs[] = {-160, -160, -125};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.racks[static_cast<std::size_t>(i)].x, xs[i], 1e-3f);
    b->m_iMaxBatches = 2;
    rackRecorder fewer(rack);
    b->draw(mat4(), mat4());
    EXPECT_EQ(fewer.racks.size(), 1u) << "only positions below the maximum";
}

// The brickworks' own tail after the framework's record.
constexpr size_t kBrickworksHead = 4 + 4 + 1 + 4;

TEST(BrickworksRecord, BatchesInEveryStateComeBackByteForByteAndBadRecordsAreRefusedOrRepaired)
{
    townRecordRoom room;
    auto* b = placeKind<building_brickworks>(room.hw, "building_brickworks", vec3(0, 0, 0));
    b->m_iMaxBatches = 6;
    b->m_iBatchSize = 250;
    b->m_bQueueTaskPending = true;
    // One batch per state, with progress 0, 0.125, 0.25, 0.375 and 0.5. These values are exact in
    // a float, and the differing amounts would reveal batches read in the wrong order.
    for (int32_t s = batch::QUEUED; s <= batch::BURNING; ++s)
        b->m_aBatches.push(batch{0.125f * static_cast<float>(s), 250.0f + static_cast<float>(s), s});
    const std::vector<char> bytes = room.save(*b);
    auto* back = room.load<building_brickworks>(bytes);
    EXPECT_EQ(back->m_iMaxBatches, 6);
    EXPECT_EQ(back->m_iBatchSize, 250);
    EXPECT_TRUE(back->m_bQueueTaskPending);
    ASSERT_EQ(back->m_aBatches.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(back->m_aBatches[i].m_eState, i);
        EXPECT_FLOAT_EQ(back->m_aBatches[i].m_flAmount, 250.0f + static_cast<float>(i));
    }
    EXPECT_EQ(room.save(*back), bytes);

    // Counted back from the end, so the test need not know how long the framework's record is:
    // five batches of 12 bytes, then the 13 bytes before them.
    const size_t head = bytes.size() - 5 * 12 - kBrickworksHead;
    // Works on a fresh copy each time, so a case carries just its own damage. The value must be
    // four bytes wide, which int32_t and float both are.
    const auto patched = [&](size_t at, const void* value) {
        std::vector<char> p = bytes;
        std::memcpy(p.data() + at, value, 4);
        return p;
    };
    // The batch count sits 9 bytes into the tail, after two 4-byte values and one byte. -1 is
    // negative and 6 is one more than the record holds. 1 << 28 batches of 12 bytes come to
    // 3221225472, more than a signed 32-bit size can hold.
    for (int32_t count : {-1, 6, 65, 1 << 28}) {
        SCOPED_TRACE(count);
        const std::string log =
            capturedLogOf([&] { EXPECT_ANY_THROW(room.load<building_brickworks>(patched(head + 9, &count))); });
        EXPECT_NE(log.find("ERROR: building_brickworks"), std::string::npos) << "the entity is named";
    }
    // A bad value inside a batch does not refuse the record. State 9 lies outside 0 to 4 and the
    // third batch falls back to queued; progress 4 in the second is brought down to 1. Both leave
    // a warning in the log.
    const int32_t badState = 9;
    const float badProgress = 4.0f;
    building_brickworks* repaired = nullptr;
    std::string log = capturedLogOf(
        [&] { repaired = room.load<building_brickworks>(patched(head + kBrickworksHead + 12 * 2 + 8, &badState)); });
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    EXPECT_EQ(repaired->m_aBatches[2].m_eState, batch::QUEUED);
    log = capturedLogOf(
        [&] { repaired = room.load<building_brickworks>(patched(head + kBrickworksHead + 12, &badProgress)); });
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    EXPECT_FLOAT_EQ(repaired->m_aBatches[1].m_flProgress, 1.0f);
    // Cuts the record at every length short of the whole, including none at all. The full length
    // is left out because that record loads.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(
            room.load<building_brickworks>(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
            << "cut at " << cut;
}

} // namespace
