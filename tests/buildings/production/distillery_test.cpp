/*
 * Runs the distillery through its whole production cycle and checks its saved record. A batch
 * starts when a worker finishes a queue walk, waits for wheat and water, mashes, takes fuel,
 * distils and ends as horilka in stock. getNextTask moves a batch from stage to stage while update
 * only advances progress, so the tests alternate planning, stock changes and frames. The fixture
 * tests share one world and the worker hired last. The record test saves a distillery, then
 * patches or shortens the bytes to see which damage is repaired with a warning and which makes the
 * load throw.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/fuel_choice.h"
#include "buildings/production/building_distillery.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/town_record_fixture.h"

namespace {

using ent::building_distillery;
using ent::distilleryBatch;
using ent::resource;

// Progress of a batch that is queued but not started. It differs from 0.0, which means the mash
// has begun, so the tests can tell the two apart.
constexpr float kWaiting = batchWorks::QUEUED;

// The null and hasActions checks come first because getNextTask may have nothing to give and
// front() needs at least one action.
bool isDistilleryQueueWalk(const std::shared_ptr<ai::task>& plan)
{
    return plan && plan->hasActions() && plan->front()->m_iKind == ai::action::DISTILLERY_BATCH;
}

// Adds up the rows of one type and gives 0 when there is none, so a before and after difference
// works even if the first reading finds no row yet.
float statOf(const chunk_array<resourceStat>& stats, resource::type type)
{
    float sum = 0.0f;
    for (const resourceStat& row : stats)
        if (row.m_eType == type) sum += row.m_flAmount;
    return sum;
}

class Distillery : public ::testing::Test {
protected:
    building_distillery* place()
    {
        auto* d = placeKind<building_distillery>(w.hw, "building_distillery", vec3(0, 0, 0));
        worker = hireWorker(w.hw, *d);
        return d;
    }
    // Sets the world's frame time by hand and updates this building alone, so progress depends
    // only on the step given. A step of 0 stands for a paused game.
    void frame(building_distillery& d, double step)
    {
        w.hw.world().m_dFrameTime = step;
        d.update();
    }
    static distilleryBatch mash(float progress, int32_t state = distilleryBatch::MASHING, float amount = 500.0f)
    {
        return distilleryBatch{resource::HORILKA, progress, amount, state};
    }
    // Keeps the order of the requests, so comparing with a list also checks which one comes first.
    // Amounts already received are left out.
    std::vector<std::pair<resource::type, float>> requestsOf(const building_distillery& d)
    {
        std::vector<std::pair<resource::type, float>> out;
        for (const supply_request& r : d.m_aSupplyRequests) out.emplace_back(r.m_eType, r.m_flAmount);
        return out;
    }

    constructionWorld w;
    // Null until place() runs, and replaced by each further place(). A worker hired directly with
    // hireWorker is not stored here.
    ent::citizen* worker = nullptr;
};

TEST_F(Distillery, OneQueueWalkAtATimeThenWheatAndWaterStartTheMash)
{
    building_distillery* d = place();
    EXPECT_EQ(d->m_iMaxWorkers, 5);
    EXPECT_EQ(d->m_iVacancySex, 1) << "men only";
    EXPECT_TRUE(d->m_bWorkerByHands && d->m_bWorkerByCart);
    EXPECT_TRUE(d->m_bHasTransportOptions) << "its supply dialog shows the transport rows";
    EXPECT_TRUE(d->m_bUsesFuel) << "and the fuel choice";
    EXPECT_EQ(d->m_iFuelType, resource::FIREWOOD);
    EXPECT_TRUE(d->isSourceOf(resource::HORILKA));
    EXPECT_FALSE(d->isSourceOf(resource::WHEAT));
    expectNodeAt(d->m_pWorkNode, -20, -10);

    std::shared_ptr<ai::task> walk = d->getNextTask(worker);
    ASSERT_TRUE(isDistilleryQueueWalk(walk));
    EXPECT_EQ(walk->m_aActions.size(), 1);
    EXPECT_EQ(walk->front()->m_pNode, d->m_pWorkNode);
    // Room for three batches, so the limit cannot be what holds back the second walk; only the
    // pending flag can.
    d->m_iMaxBatches = 3;
    EXPECT_FALSE(isDistilleryQueueWalk(d->getNextTask(worker))) << "the walk under way blocks another";
    // Finishing the action is what puts the batch in the queue and clears the pending flag;
    // planning the walk adds no batch.
    walk->finishAction(worker);
    EXPECT_FALSE(d->m_bQueueTaskPending);
    ASSERT_EQ(d->m_aBatches.size(), 1);
    EXPECT_FLOAT_EQ(d->m_aBatches[0].m_flProgress, kWaiting);
    EXPECT_EQ(requestsOf(*d),
              (std::vector<std::pair<resource::type, float>>{
                  {resource::WHEAT, 500}, {resource::DRINKING_WATER, 500}, {resource::FIREWOOD, 1500}}));

    // With one batch queued and a limit of one, no further queue walk can be planned, so the next
    // plans deal with this batch alone.
    d->m_iMaxBatches = 1;
    d->addResource(resource::WHEAT, 500.0f);
    d->addResource(resource::DRINKING_WATER, 499.8f);
    d->getNextTask(worker);
    EXPECT_FLOAT_EQ(d->m_aBatches[0].m_flProgress, kWaiting) << "water short by more than the tolerance";
    // Brings the water to 499.95, short by 0.05 instead of 0.2, which the tolerance lets pass. The
    // start below still takes the full 500.
    d->addResource(resource::DRINKING_WATER, 0.15f);
    std::shared_ptr<ai::task> start = d->getNextTask(worker);
    ASSERT_NE(start, nullptr);
    ASSERT_EQ(start->m_aActions.size(), 2);
    const resource::type taken[] = {resource::WHEAT, resource::DRINKING_WATER};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(start->m_aActions[i]->m_iResource, taken[i]);
        EXPECT_FLOAT_EQ(start->m_aActions[i]->m_flAmount, -500.0f);
        EXPECT_FLOAT_EQ(start->m_aActions[i]->m_flWait, 0.5f);
        EXPECT_EQ(start->m_aActions[i]->m_pNode, d->m_pWorkNode);
    }
    // The batch counts as mashing as soon as the start is planned, before the worker has carried
    // out either action.
    EXPECT_FLOAT_EQ(d->m_aBatches[0].m_flProgress, 0.0f);
    EXPECT_EQ(requestsOf(*d), (std::vector<std::pair<resource::type, float>>{{resource::FIREWOOD, 1500}}))
        << "the mashing batch still needs its fuel";
}

TEST_F(Distillery, AQueueWalkDroppedBeforeItsWorkerArrivesLetsTheNextOneBePlanned)
{
    building_distillery* d = place();
    std::shared_ptr<ai::task> walk = d->getNextTask(worker);
    ASSERT_TRUE(d->m_bQueueTaskPending);
    // Drops the test's reference to the plan. That alone must clear the flag, or a lost walk would
    // block the queue for good.
    walk.reset();
    EXPECT_FALSE(d->m_bQueueTaskPending);
    EXPECT_TRUE(d->m_aBatches.isEmpty());
    EXPECT_TRUE(isDistilleryQueueWalk(d->getNextTask(worker)));
}

TEST_F(Distillery, OnlyBatchesWithAWorkerOfTheirOwnAdvanceAndNothingWhilePaused)
{
    building_distillery* d = place();
    d->m_iMaxBatches = 3;
    d->m_aBatches.push(mash(0.0f));
    d->m_aBatches.push(mash(0.0f, distilleryBatch::DISTILLING));
    frame(*d, 0.0);
    EXPECT_FLOAT_EQ(d->m_aBatches[0].m_flProgress, 0.0f);
    frame(*d, 1000.0);
    // 1000 units give 0.3, so a whole mash takes 1 / 0.0003 = 3333.33 units.
    EXPECT_NEAR(d->m_aBatches[0].m_flProgress, 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ(d->m_aBatches[1].m_flProgress, 0.0f) << "no worker of its own";
    EXPECT_EQ(d->rowOf(1).status, hud::tr("Not enough workers"));
    // The second worker serves the second batch: 500 units at 0.0012 each give 0.6.
    hireWorker(w.hw, *d);
    frame(*d, 500.0);
    EXPECT_NEAR(d->m_aBatches[1].m_flProgress, 0.6f, 1e-5f) << "distilling goes four times as fast";
    EXPECT_EQ(d->rowOf(1).status, hud::tr("Distilling"));
    // 400 more units would add 0.48 and reach 1.08; progress stops at 1.
    frame(*d, 400.0);
    EXPECT_FLOAT_EQ(d->m_aBatches[1].m_flProgress, 1.0f);
}

TEST_F(Distillery, AMashedBatchBurnsThreeTimesItsAmountOfTheChosenFuelThenMakesHorilka)
{
    for (const int option : {0, 1}) {
        SCOPED_TRACE(option);
        building_distillery* d = place();
        // A limit of 0 keeps queue walks out of the plans, while the batch pushed by hand still
        // goes through its stages.
        d->m_iMaxBatches = 0;
        d->m_aBatches.push(mash(1.0f));
        d->rebuildSupplyRequests();
        // Switched in the supply dialog after the requests were made: the
        // next plan asks for the new fuel.
        setFuelOption(*d, option);
        const auto fuel = static_cast<resource::type>(d->m_iFuelType);
        const auto other = option == 0 ? resource::CHARCOAL : resource::FIREWOOD;
        // Plenty of the fuel not chosen, to show that it is neither used as a substitute nor
        // touched when the batch burns its own.
        d->addResource(other, 5000.0f);
        d->addResource(fuel, 1499.8f);
        d->getNextTask(worker);
        EXPECT_EQ(requestsOf(*d), (std::vector<std::pair<resource::type, float>>{{fuel, 1500}}));
        EXPECT_EQ(d->m_aBatches[0].m_eState, distilleryBatch::MASHING) << "it waits for the fuel at full progress";
        EXPECT_FLOAT_EQ(d->m_aBatches[0].m_flProgress, 1.0f);
        d->addResource(fuel, 0.15f);
        // Both options run in the same world, whose yearly totals carry over, so the test compares
        // differences instead of totals.
        const float spentBefore = statOf(w.hw.world().m_aSpentStats[0], fuel);
        d->getNextTask(worker);
        EXPECT_EQ(d->m_aBatches[0].m_eState, distilleryBatch::DISTILLING);
        EXPECT_FLOAT_EQ(d->m_aBatches[0].m_flProgress, 0.0f);
        // The stock held 1499.95 while 1500 is booked as spent, hence the margin of 0.1 around
        // zero.
        EXPECT_NEAR(d->getResourceAmount(fuel, true, true), 0.0f, 0.1f) << "taken straight from the stock";
        EXPECT_FLOAT_EQ(d->getResourceAmount(other, true, true), 5000.0f);
        EXPECT_FLOAT_EQ(statOf(w.hw.world().m_aSpentStats[0], fuel) - spentBefore, 1500.0f);

        // Skips the distilling time. The next plan then turns the finished batch into 500 horilka,
        // the same amount as the mash, and removes it.
        d->m_aBatches[0].m_flProgress = 1.0f;
        const float producedBefore = statOf(w.hw.world().m_aProducedStats[0], resource::HORILKA);
        d->getNextTask(worker);
        EXPECT_TRUE(d->m_aBatches.isEmpty());
        EXPECT_FLOAT_EQ(d->getResourceAmount(resource::HORILKA, true, true), 500.0f);
        EXPECT_FLOAT_EQ(statOf(w.hw.world().m_aProducedStats[0], resource::HORILKA) - producedBefore, 500.0f);
    }
}

TEST_F(Distillery, TheSlidersRemoveAndResizeOnlyQueuedBatches)
{
    building_distillery* d = place();
    d->m_iMaxBatches = 3;
    d->m_aBatches.push(mash(0.5f));
    d->m_aBatches.push(mash(kWaiting));
    d->m_aBatches.push(mash(kWaiting));
    d->setBatchSize(200);
    EXPECT_FLOAT_EQ(d->m_aBatches[0].m_flAmount, 500.0f);
    EXPECT_FLOAT_EQ(d->m_aBatches[2].m_flAmount, 200.0f);
    // Wheat and water are asked for the first queued batch only, but fuel for every batch not yet
    // distilling: 3 x 500 for the mash under way and 3 x 200 for each queued one.
    EXPECT_EQ(requestsOf(*d), (std::vector<std::pair<resource::type, float>>{{resource::WHEAT, 200},
                                                                             {resource::DRINKING_WATER, 200},
                                                                             {resource::FIREWOOD, 1500},
                                                                             {resource::FIREWOOD, 600},
                                                                             {resource::FIREWOOD, 600}}));
    d->setMaxBatches(0);
    EXPECT_EQ(d->m_aBatches.size(), 1) << "the mashing batch stays";
    d->m_bEmptying = true;
    d->rebuildSupplyRequests();
    EXPECT_TRUE(d->m_aSupplyRequests.isEmpty()) << "an emptying distillery asks for nothing";
}

TEST_F(Distillery, MashingRowsNameTheMonthTheMashIsReady)
{
    building_distillery* d = place();
    w.hw.world().m_iYear = 1;
    w.hw.world().m_dYearTime = 500.0;
    d->m_aBatches.push(mash(0.0f));
    // Two waiting batches, because only the first of them gathers materials; the one behind it is
    // shown as in queue.
    d->m_aBatches.push(mash(kWaiting));
    d->m_aBatches.push(mash(kWaiting));
    // 500 + 3333.33 units into the year: March.
    wstr until = hud::tr("Mashing until ");
    until += hud::tr("March", "until@");
    EXPECT_EQ(d->rowOf(0).status, until);
    EXPECT_EQ(d->rowOf(1).status, hud::tr("Gathering raw materials"));
    EXPECT_EQ(d->rowOf(2).status, hud::tr("In queue"));
    EXPECT_TRUE(d->rowOf(0).title.isEmpty()) << "the plain \"Batch n:\" title";
}

// The distillery's tail after the framework's record: the spare integer and
// the fuel, then the queue.
constexpr size_t kFuelBytes = 4 + 4;
// Two integers, the one-byte pending flag and the batch count, which therefore starts at offset 9.
// Batches of 16 bytes each follow: product, progress, amount and state.
constexpr size_t kQueueHead = 4 + 4 + 1 + 4;

TEST(DistilleryRecord, TheQueueFollowsTheFuelOlderFilesStartEmptyAndBadRecordsAreRefusedOrRepaired)
{
    townRecordRoom room;
    auto* d = placeKind<building_distillery>(room.hw, "building_distillery", vec3(0, 0, 0));
    d->m_iFuelType = resource::CHARCOAL;
    d->m_iMaxBatches = 3;
    d->m_iBatchSize = 250;
    // Set by hand without a walk, so that the saved flag differs from the false an older record
    // gives.
    d->m_bQueueTaskPending = true;
    d->m_aBatches.push(distilleryBatch{resource::HORILKA, 0.75f, 500.0f, distilleryBatch::DISTILLING});
    d->m_aBatches.push(distilleryBatch{resource::HORILKA, 0.5f, 300.0f, distilleryBatch::MASHING});
    d->m_aBatches.push(distilleryBatch{resource::HORILKA, kWaiting, 250.0f, distilleryBatch::MASHING});
    d->rebuildSupplyRequests(); // as a loaded one has them
    // This year's deliveries are kept over the load's rebuilt requests.
    d->m_aSupplyRequests[0].m_flReceived = 120.0f;
    d->m_aSupplyRequests[1].m_flReceived = 30.0f;
    const std::vector<char> bytes = room.save(*d);
    auto* back = room.load<building_distillery>(bytes);
    EXPECT_EQ(back->m_iFuelType, resource::CHARCOAL);
    EXPECT_EQ(back->m_iMaxBatches, 3);
    EXPECT_EQ(back->m_iBatchSize, 250);
    EXPECT_TRUE(back->m_bQueueTaskPending);
    ASSERT_EQ(back->m_aBatches.size(), 3);
    EXPECT_EQ(back->m_aBatches[0].m_eState, distilleryBatch::DISTILLING);
    EXPECT_FLOAT_EQ(back->m_aBatches[1].m_flProgress, 0.5f);
    EXPECT_FLOAT_EQ(back->m_aBatches[2].m_flProgress, kWaiting);
    EXPECT_EQ(back->m_aSupplyRequests.size(), 4) << "wheat, water and the fuel of the two mashes";
    // Saving the loaded distillery again must give the same bytes, which also covers fields not
    // compared one by one, such as the deliveries received.
    EXPECT_EQ(room.save(*back), bytes);

    const int32_t before = building_distillery::VERSION_QUEUE - 1;
    const std::vector<char> old = room.save(*d, before);
    EXPECT_EQ(old.size(), bytes.size() - kQueueHead - 3 * 16) << "the older record ends with the fuel";
    auto* older = room.load<building_distillery>(old, before);
    EXPECT_EQ(older->m_iFuelType, resource::CHARCOAL) << "the fuel choice survives";
    EXPECT_TRUE(older->m_aBatches.isEmpty());
    EXPECT_EQ(older->m_iMaxBatches, 1);
    EXPECT_EQ(older->m_iBatchSize, 500);
    EXPECT_FALSE(older->m_bQueueTaskPending);

    // Counted back from the end, so the offset holds whatever the length of the framework's record
    // in front.
    const size_t queue = bytes.size() - 3 * 16 - kQueueHead;
    // Changes four bytes in a copy, leaving the good record intact for the next case. memcpy is
    // needed because offsets such as queue + 9 need not be aligned.
    const auto patched = [&](size_t at, const void* value) {
        std::vector<char> p = bytes;
        std::memcpy(p.data() + at, value, 4);
        return p;
    };
    // A negative count, one more than the three batches stored, a larger one, and 2^28, whose size
    // of 2^28 x 16 = 2^32 bytes would wrap to 0 in 32 bits.
    for (int32_t count : {-1, 4, 65, 1 << 28}) {
        SCOPED_TRACE(count);
        const std::string log =
            capturedLogOf([&] { EXPECT_ANY_THROW(room.load<building_distillery>(patched(queue + 9, &count))); });
        EXPECT_NE(log.find("ERROR: building_distillery"), std::string::npos) << "the entity is named";
    }
    // Each row damages one field of the first batch, at its offset within the 16 bytes, and gives
    // the state and progress expected after the repair. A progress of 4 is cut to 1, while one
    // that is not a number, which no range comparison would catch, sends the batch back to
    // waiting.
    const struct {
        const char* name;
        size_t at;
        uint32_t value;
        int32_t state;
        float progress;
    } repairs[] = {
        {"product", 0, 48, distilleryBatch::DISTILLING, 0.75f},
        {"state", 12, 5, distilleryBatch::MASHING, 0.75f},
        {"progress", 4, 0x40800000u /* 4 */, distilleryBatch::DISTILLING, 1.0f},
        {"progress not a number", 4, 0x7fc00000u, distilleryBatch::DISTILLING, kWaiting},
    };
    for (const auto& r : repairs) {
        SCOPED_TRACE(r.name);
        building_distillery* repaired = nullptr;
        const std::string log = capturedLogOf(
            [&] { repaired = room.load<building_distillery>(patched(queue + kQueueHead + r.at, &r.value)); });
        EXPECT_NE(log.find("WARNING: building_distillery"), std::string::npos);
        EXPECT_EQ(repaired->m_aBatches[0].m_eProduct, resource::HORILKA);
        EXPECT_EQ(repaired->m_aBatches[0].m_eState, r.state);
        EXPECT_FLOAT_EQ(repaired->m_aBatches[0].m_flProgress, r.progress);
    }
    // Wheat is a valid resource but no fuel, so the load warns and falls back to firewood instead
    // of refusing the record.
    const int32_t noFuel = resource::WHEAT;
    std::string log;
    building_distillery* firewood = nullptr;
    log = capturedLogOf([&] { firewood = room.load<building_distillery>(patched(queue - kFuelBytes + 4, &noFuel)); });
    EXPECT_NE(log.find("WARNING"), std::string::npos);
    EXPECT_EQ(firewood->m_iFuelType, resource::FIREWOOD);
    // Every shorter length must throw, even the cut at `queue`, which has the length of an older
    // record: loaded as the current version, it must still contain the queue.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(
            room.load<building_distillery>(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
            << "cut at " << cut;
}

} // namespace
