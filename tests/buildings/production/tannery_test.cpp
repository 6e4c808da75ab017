/*
 * Checks the tannery from the walk that queues a batch to the finished hides in stock, and then
 * the bytes of its saved record. Several tests push hand-made batches straight into the building
 * and look at what one call does to them. Two calls drive everything: getNextTask plans work and
 * moves batches between their stages, while update spends the frame time on progress and neglect.
 * The supply requests follow from the waiting batches, so they are checked after each change to
 * the queue. The record test patches saved bytes in place and therefore depends on the exact size
 * and order of the fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/production/building_tannery.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "tests/buildings/town/town_kind_world.h"
#include "tests/support/captured_log.h"
#include "tests/support/recording_seams.h"
#include "tests/support/town_record_fixture.h"
#include "world/town.h"

namespace {

using ent::building_tannery;
using ent::resource;
using ent::tanneryBatch;

// Queued is a value of the progress field, not a flag of its own: it lies below zero, and a batch
// counts as started from 0 upward. The record test relies on this when it loads a progress of
// -0.5.
constexpr float kQueued = batchWorks::QUEUED;

// Keeps the queue's order, so one comparison checks which batches are left, how many there are and
// where they stand.
std::vector<int32_t> productsOf(const building_tannery& t)
{
    std::vector<int32_t> out;
    for (const tanneryBatch& b : t.m_aBatches) out.push_back(b.m_eProduct);
    return out;
}

// Whether the plan is the walk that puts a batch in the queue.
bool isQueueWalk(const std::shared_ptr<ai::task>& plan)
{
    // getNextTask may give no plan at all, and front() needs at least one action, so both are
    // checked before the kind is read.
    return plan && plan->hasActions() && plan->front()->m_iKind == ai::action::TANNERY_BATCH;
}

class Tannery : public ::testing::Test {
protected:
    // Each call hires one worker for the new tannery and overwrites the fixture's worker, which
    // then belongs to the latest building.
    building_tannery* place()
    {
        auto* t = placeKind<building_tannery>(w.hw, "building_tannery", vec3(0, 0, 0));
        worker = hireWorker(w.hw, *t);
        return t;
    }
    // Time reaches the building through the world's frame time, so it has to be set before update.
    // A step of 0 is how a paused game looks.
    void frame(building_tannery& t, double step)
    {
        w.hw.world().m_dFrameTime = step;
        t.update();
    }
    // The town holds this much of the resource, as the world's totals say.
    void townHolds(resource::type type, float amount)
    {
        // Adds an entry and leaves earlier ones in place. A test that changes the totals several
        // times has to clear the list first.
        w.hw.world().m_aResourceTotals.push(resourceTotal{type, amount});
    }
    static tanneryBatch running(int32_t product, float progress = 0.0f, float neglect = 0.0f)
    {
        // The fields go in by position: product, progress, amount, neglect. Progress and neglect
        // are both fractions where 1 is the end, tanned or spoiled.
        return tanneryBatch{product, progress, 500.0f, neglect};
    }
    static tanneryBatch queued(int32_t product, float amount = 500.0f)
    {
        return tanneryBatch{product, kQueued, amount, 0.0f};
    }

    constructionWorld w;
    ent::citizen* worker = nullptr;
};

TEST_F(Tannery, AWorkerQueuesTheBatchThenItsMaterialsAreAskedForAndCarriedIn)
{
    building_tannery* t = place();
    EXPECT_EQ(t->m_iMaxWorkers, 4);
    EXPECT_EQ(t->m_iVacancySex, 1) << "men only";
    EXPECT_EQ(t->m_iSkill, 13);
    EXPECT_FLOAT_EQ(t->m_aflPanelLayout[2], 192.0f) << "the status line sits above the rows";
    EXPECT_FLOAT_EQ(t->m_flStorageCapacity, 20000.0f);
    EXPECT_TRUE(t->m_bWorkerByHands && t->m_bWorkerByCart && t->m_bHasTransportOptions);
    EXPECT_TRUE(t->m_aStockLimits.isEmpty());
    expectNodeAt(t->m_pWorkNode, -16, -36);
    expectNodeAt(t->m_pEntrance, 0, 20);
    ASSERT_EQ(t->getYardPolygons().size(), 1);
    EXPECT_EQ(t->getYardPolygons()[0].size(), 4);

    // The first call with an empty queue plans just the walk. The pending flag, set at planning
    // time, is what keeps a second worker from setting out for the same batch.
    std::shared_ptr<ai::task> walk = t->getNextTask(worker);
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->m_aActions.size(), 1);
    EXPECT_EQ(walk->m_aActions[0]->m_iKind, ai::action::TANNERY_BATCH);
    EXPECT_EQ(walk->m_aActions[0]->m_pNode, t->m_pWorkNode);
    EXPECT_TRUE(t->m_bQueueTaskPending);
    EXPECT_TRUE(t->m_aBatches.isEmpty()) << "the batch is queued when the worker arrives";
    EXPECT_FALSE(isQueueWalk(t->getNextTask(worker))) << "one queue walk at a time";

    // Finishing the action stands for the worker's arrival: this step adds the batch, clears the
    // pending flag and brings up the supply requests.
    walk->finishAction(worker);
    EXPECT_FALSE(t->m_bQueueTaskPending);
    ASSERT_EQ(productsOf(*t), std::vector<int32_t>{resource::LEATHER}) << "a tie gives leather";
    // What 500 units of leather need. The same table is used three times: for the amounts
    // requested, the amounts delivered and the amounts the starting plan takes out, all in this
    // order.
    const struct {
        resource::type type;
        float amount;
    } recipe[] = {{resource::COW_HIDES, 500},
                  {resource::LIME, 200},
                  {resource::SALT, 150},
                  {resource::BARK, 5000},
                  {resource::WATER, 5000}};
    ASSERT_EQ(t->m_aSupplyRequests.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t->m_aSupplyRequests[i].m_eType, recipe[i].type);
        EXPECT_FLOAT_EQ(t->m_aSupplyRequests[i].m_flAmount, recipe[i].amount);
        EXPECT_FLOAT_EQ(t->m_aSupplyRequests[i].m_flLimit, 0.0f);
        t->addResource(recipe[i].type, recipe[i].amount);
    }
    // Salt goes from 150 to 149, a full unit short, and the batch must stay queued. Adding 0.95
    // gives 149.95, and the missing 0.05 is small enough to start.
    t->addResource(resource::SALT, -1.0f);
    t->getNextTask(worker);
    EXPECT_FLOAT_EQ(t->m_aBatches[0].m_flProgress, kQueued) << "one unit of salt short";
    t->addResource(resource::SALT, 0.95f);
    std::shared_ptr<ai::task> start = t->getNextTask(worker);
    ASSERT_NE(start, nullptr) << "within the tolerance";
    ASSERT_EQ(start->m_aActions.size(), 5);
    // Starting is one plan with a withdrawal for each material, hence the negative amounts. All of
    // them happen at the work node, each with its own half unit of waiting.
    for (int i = 0; i < 5; ++i) {
        const ai::action* step = start->m_aActions[i];
        EXPECT_EQ(step->m_iResource, recipe[i].type);
        EXPECT_FLOAT_EQ(step->m_flAmount, -recipe[i].amount);
        EXPECT_FLOAT_EQ(step->m_flWait, 0.5f);
        EXPECT_EQ(step->m_pNode, t->m_pWorkNode);
    }
    // The batch counts as running as soon as the plan is made, before any of its five steps is
    // finished.
    EXPECT_FLOAT_EQ(t->m_aBatches[0].m_flProgress, 0.0f);
    EXPECT_TRUE(t->m_aSupplyRequests.isEmpty()) << "no batch waits now";
}

TEST_F(Tannery, AQueueWalkDroppedBeforeItsWorkerArrivesLetsTheNextOneBePlanned)
{
    building_tannery* t = place();
    std::shared_ptr<ai::task> walk = t->getNextTask(worker);
    ASSERT_TRUE(t->m_bQueueTaskPending);
    // Letting go of the plan destroys it unfinished, and that has to clear the pending flag.
    // Otherwise the flag would stay up with no walk under way and no batch could be queued again.
    walk.reset();
    EXPECT_FALSE(t->m_bQueueTaskPending);
    EXPECT_TRUE(t->m_aBatches.isEmpty());
    EXPECT_TRUE(isQueueWalk(t->getNextTask(worker)));
}

TEST_F(Tannery, StaffedBatchesTanUnstaffedOnesCollectNeglectAndSpoilNothingWhilePaused)
{
    // The recorder is declared before the seam that refers to it, so it is destroyed after it and
    // the world is not left with a dangling front end.
    recordingFrontEnd frontEnd;
    scopedSeam<frontEndSeam> useFrontEnd(w.hw.world().m_seams, frontEnd);
    building_tannery* t = place();
    t->m_iMaxBatches = 3;
    // One worker for a running, a queued and another running batch: the first is tanned, the
    // second needs nobody yet, and the third goes without.
    t->m_aBatches.push(running(resource::LEATHER));
    t->m_aBatches.push(queued(resource::LEATHER));
    t->m_aBatches.push(running(resource::SHEEPSKIN));
    frame(*t, 0.0);
    EXPECT_FLOAT_EQ(t->m_aBatches[2].m_flNeglect, 0.0f) << "paused";
    // The numbers give the rates: 1000 units add 0.1 progress, so a batch takes 10000, and 1000
    // units add 0.6 neglect, which is 0.0006 a unit.
    frame(*t, 1000.0);
    EXPECT_NEAR(t->m_aBatches[0].m_flProgress, 0.1f, 1e-5f);
    EXPECT_FLOAT_EQ(t->m_aBatches[1].m_flProgress, kQueued) << "queued batches are left alone";
    EXPECT_FLOAT_EQ(t->m_aBatches[1].m_flNeglect, 0.0f);
    EXPECT_FLOAT_EQ(t->m_aBatches[2].m_flProgress, 0.0f) << "no worker of its own";
    EXPECT_NEAR(t->m_aBatches[2].m_flNeglect, 0.6f, 1e-5f);
    EXPECT_EQ(t->rowOf(2).status, hud::tr("Not enough workers"));

    // Three workers now face three batches, so the third is staffed. Neglect falls as fast as it
    // rose: 500 units take 0.3 off the 0.6, while progress gains 0.05.
    hireWorker(w.hw, *t);
    hireWorker(w.hw, *t);
    frame(*t, 500.0);
    EXPECT_NEAR(t->m_aBatches[2].m_flNeglect, 0.3f, 1e-5f) << "a worker lets the neglect fall again";
    EXPECT_NEAR(t->m_aBatches[2].m_flProgress, 0.05f, 1e-5f);
    t->m_aWorkers.pop();
    t->m_aWorkers.pop();
    // Chosen to stop just under the limit: 0.3 + 1166 * 0.0006 = 0.9996, so nothing spoils yet.
    // One more unit gives 1.0002, and the batch is removed with a single message.
    frame(*t, 1166.0);
    EXPECT_EQ(t->m_aBatches.size(), 3);
    EXPECT_TRUE(frontEnd.m_aMessages.empty());
    frame(*t, 1.0);
    EXPECT_EQ(productsOf(*t), (std::vector<int32_t>{resource::LEATHER, resource::LEATHER}));
    ASSERT_EQ(frontEnd.texts(), std::vector<std::string>{"Tanning batch spoiled due to lack of workers"});
    EXPECT_EQ(frontEnd.m_aMessages[0].m_pTarget, t);
    EXPECT_EQ(frontEnd.m_aMessages[0].m_iKind, 0);
    EXPECT_EQ(frontEnd.m_aMessages[0].m_iTown, -1);
}

TEST_F(Tannery, AFinishedBatchPutsItsProductInStockAndTheStatistics)
{
    building_tannery* t = place();
    // No room for new batches, so getNextTask cannot plan a queue walk and the queue afterwards
    // shows just what finishing did to it.
    t->m_iMaxBatches = 0;
    t->m_aBatches.push(running(resource::SHEEPSKIN, 1.0f));
    t->m_aBatches.push(running(resource::LEATHER, 0.5f));
    EXPECT_FALSE(t->isSourceOf(resource::SHEEPSKIN)) << "none in stock yet";
    // Finished batches are taken out here, when a worker asks for a task, and not in update. The
    // batch at 0.5 stays where it is.
    t->getNextTask(worker);
    EXPECT_EQ(productsOf(*t), std::vector<int32_t>{resource::LEATHER});
    EXPECT_FLOAT_EQ(t->getResourceAmount(resource::SHEEPSKIN, true, true), 500.0f);
    EXPECT_TRUE(t->isSourceOf(resource::SHEEPSKIN));
    // Leather is a product too, but with none in stock the tannery is no source of it. Cow hides
    // are a raw material.
    EXPECT_FALSE(t->isSourceOf(resource::LEATHER));
    EXPECT_FALSE(t->isSourceOf(resource::COW_HIDES));
    float produced = 0.0f;
    // The statistics are a list of entries, so those of the same type are added up.
    for (const resourceStat& s : w.hw.world().m_aProducedStats[0])
        if (s.m_eType == resource::SHEEPSKIN) produced += s.m_flAmount;
    EXPECT_FLOAT_EQ(produced, 500.0f);
}

// Calls queueBatch directly, without the walk. That is how the row with both switches off can be
// reached: getNextTask would plan no walk, but one already under way still ends in a batch.
TEST_F(Tannery, TheProductFollowsTheSwitchesAndOtherwiseTheScores)
{
    // With one switch off the hides in town do not matter. With both on, hides in town speak for
    // their product, while batches already queued and stock of the product speak against it. An
    // equal score goes to leather.
    const struct {
        const char* name;
        bool leather, sheepskin;
        float cowHides, sheepHides;
        std::vector<int32_t> queue;
        float ownLeather;
        int32_t chosen;
    } rows[] = {
        {"leather off", false, true, 100, 0, {}, 0, resource::SHEEPSKIN},
        {"both off: the walk under way still queues sheepskin", false, false, 100, 0, {}, 0, resource::SHEEPSKIN},
        {"sheepskin off", true, false, 0, 100, {}, 0, resource::LEATHER},
        {"cow hides only", true, true, 100, 0, {}, 0, resource::LEATHER},
        {"sheep hides only", true, true, 0, 100, {}, 0, resource::SHEEPSKIN},
        {"both, leather already queued", true, true, 100, 100, {resource::LEATHER}, 0, resource::SHEEPSKIN},
        {"both, leather in stock", true, true, 100, 100, {}, 50, resource::SHEEPSKIN},
        {"none in town: a tie", true, true, 0, 0, {}, 0, resource::LEATHER},
        {"both queued once: a tie",
         true,
         true,
         100,
         100,
         {resource::LEATHER, resource::SHEEPSKIN},
         0,
         resource::LEATHER},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        w.hw.world().m_aResourceTotals.clear();
        townHolds(resource::COW_HIDES, row.cowHides);
        townHolds(resource::SHEEP_HIDES, row.sheepHides);
        building_tannery* t = place();
        t->m_bTanLeather = row.leather;
        t->m_bTanSheepskin = row.sheepskin;
        for (int32_t p : row.queue) t->m_aBatches.push(queued(p));
        if (row.ownLeather > 0) t->addResource(resource::LEATHER, row.ownLeather);
        t->queueBatch();
        // The new batch goes to the end, behind those the row put in the queue.
        EXPECT_EQ(t->m_aBatches[t->m_aBatches.size() - 1].m_eProduct, row.chosen);
    }
}

TEST_F(Tannery, SwitchesAndSlidersRemoveOnlyQueuedBatchesAndNothingIsQueuedWithBothOff)
{
    building_tannery* t = place();
    t->m_iMaxBatches = 3;
    t->m_aBatches.push(running(resource::LEATHER));
    t->m_aBatches.push(queued(resource::SHEEPSKIN));
    t->m_aBatches.push(queued(resource::LEATHER));
    // Turning a product off drops its waiting batches, which have used no materials yet. A running
    // one has already consumed its hides and is left to finish.
    t->setTanLeather(false);
    EXPECT_EQ(productsOf(*t), (std::vector<int32_t>{resource::LEATHER, resource::SHEEPSKIN}))
        << "the running leather batch finishes";
    t->setTanSheepskin(false);
    EXPECT_EQ(productsOf(*t), std::vector<int32_t>{resource::LEATHER});
    EXPECT_FALSE(isQueueWalk(t->getNextTask(worker))) << "both off: no queue walk";
    t->setTanSheepskin(true);
    // The plan is a temporary that dies with this statement, so no walk is left pending. The two
    // batches after it are added directly and fill the queue up to its limit of three.
    EXPECT_TRUE(isQueueWalk(t->getNextTask(worker)));
    t->queueBatch();
    t->queueBatch();
    ASSERT_EQ(t->m_aBatches.size(), 3);

    t->setBatchSize(200);
    EXPECT_FLOAT_EQ(t->m_aBatches[0].m_flAmount, 500.0f) << "running batches keep their size";
    EXPECT_FLOAT_EQ(t->m_aBatches[1].m_flAmount, 200.0f);
    // Two sheepskin batches wait, yet there is one set of five requests. The bark scales with the
    // batch: 5000 for 500 units becomes 2000 for 200.
    ASSERT_EQ(t->m_aSupplyRequests.size(), 5);
    EXPECT_EQ(t->m_aSupplyRequests[0].m_eType, resource::SHEEP_HIDES);
    EXPECT_FLOAT_EQ(t->m_aSupplyRequests[3].m_flAmount, 2000.0f);
    // The limit is met by removing waiting batches. With just the running one left nothing has to
    // be delivered, so the requests go as well.
    t->setMaxBatches(1);
    EXPECT_EQ(t->m_aBatches.size(), 1);
    EXPECT_TRUE(t->m_aSupplyRequests.isEmpty());
}

TEST_F(Tannery, RowsNameTheProductAndTheMonthTheTanningEnds)
{
    building_tannery* t = place();
    w.hw.world().m_iYear = 2;
    w.hw.world().m_dYearTime = 500.0;
    // Half done leaves 5000 of a batch's 10000 units. Of the two queued batches the first gathers
    // its materials, and the one behind it merely waits.
    t->m_aBatches.push(running(resource::LEATHER, 0.5f));
    t->m_aBatches.push(queued(resource::SHEEPSKIN));
    t->m_aBatches.push(queued(resource::LEATHER));
    wstr title = hud::tr("Batch");
    title += wstr(u" 1 (");
    title += resource::getNameByValue(resource::LEATHER);
    title += wstr(u"):");
    EXPECT_EQ(t->rowOf(0).title, title);
    // 500 + 5000 units on: month 3 of the year, April.
    wstr until = hud::tr("Tanning until ");
    until += hud::tr("April", "until@");
    EXPECT_EQ(t->rowOf(0).status, until);
    EXPECT_EQ(t->rowOf(1).status, hud::tr("Gathering raw materials"));
    EXPECT_EQ(t->rowOf(2).status, hud::tr("In queue"));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(t->rowOf(i).missing.empty()) << "the tannery's rows draw no icons";
}

// The tannery's own tail after the framework's record.
constexpr size_t kTanneryHead = 4 + 4 + 1 + 1 + 1 + 4;

TEST(TanneryRecord, BothProductsComeBackByteForByteOlderFilesTanLeatherAndBadRecordsAreRefusedOrRepaired)
{
    townRecordRoom room;
    auto* t = placeKind<building_tannery>(room.hw, "building_tannery", vec3(0, 0, 0));
    t->m_iMaxBatches = 3;
    t->m_iBatchSize = 250;
    t->m_bQueueTaskPending = true;
    t->m_bTanSheepskin = false;
    t->m_aBatches.push(tanneryBatch{resource::SHEEPSKIN, 0.25f, 300.0f, 0.5f});
    t->m_aBatches.push(tanneryBatch{resource::LEATHER, kQueued, 250.0f, 0.0f});
    // Makes the saved building match what a load produces. Without it the second save could differ
    // from the first for reasons that have nothing to do with the record.
    t->rebuildSupplyRequests(); // as a loaded one has them
    // This year's deliveries are kept over the load's rebuilt requests.
    t->m_aSupplyRequests[0].m_flReceived = 120.0f;
    t->m_aSupplyRequests[1].m_flReceived = 30.0f;
    const std::vector<char> bytes = room.save(*t);
    auto* back = room.load<building_tannery>(bytes);
    EXPECT_EQ(back->m_iMaxBatches, 3);
    EXPECT_EQ(back->m_iBatchSize, 250);
    EXPECT_TRUE(back->m_bQueueTaskPending);
    EXPECT_TRUE(back->m_bTanLeather);
    EXPECT_FALSE(back->m_bTanSheepskin);
    EXPECT_EQ(productsOf(*back), (std::vector<int32_t>{resource::SHEEPSKIN, resource::LEATHER}));
    EXPECT_FLOAT_EQ(back->m_aBatches[0].m_flNeglect, 0.5f);
    ASSERT_EQ(back->m_aSupplyRequests.size(), 5) << "the requests are rebuilt";
    EXPECT_EQ(back->m_aSupplyRequests[0].m_eType, resource::COW_HIDES);
    // Saving the loaded building again covers each field that is written, including those without
    // a check of their own above, such as the deliveries received.
    EXPECT_EQ(room.save(*back), bytes);

    // Before 440: no switches, and batches without their product.
    auto* older = room.load<building_tannery>(room.save(*t, building_tannery::VERSION_PRODUCTS - 1),
                                              building_tannery::VERSION_PRODUCTS - 1);
    // The building saved here has sheepskin switched off and a sheepskin batch first. The old
    // format holds neither fact, so both switches come back on and both batches as leather.
    EXPECT_TRUE(older->m_bTanLeather && older->m_bTanSheepskin);
    EXPECT_EQ(productsOf(*older), (std::vector<int32_t>{resource::LEATHER, resource::LEATHER}));
    EXPECT_FLOAT_EQ(older->m_aBatches[0].m_flProgress, 0.25f);
    EXPECT_FLOAT_EQ(older->m_aBatches[0].m_flNeglect, 0.5f);
    EXPECT_EQ(older->m_aSupplyRequests.size(), 5);

    // The record ends with the 15 bytes of the tannery's own fields and two batches of 16 bytes,
    // so its tail starts 47 bytes before the end.
    const size_t head = bytes.size() - 2 * 16 - kTanneryHead;
    // Works on a copy, so each case starts from the good record with just four bytes changed.
    const auto patched = [&](size_t at, const void* value) {
        std::vector<char> p = bytes;
        std::memcpy(p.data() + at, value, 4);
        return p;
    };
    // The batch count sits 11 bytes into the tail, after two 4-byte and three 1-byte fields. A
    // count of 3 claims 16 bytes more than the file has; 1 << 28 batches of 16 bytes make 2^32,
    // which wraps to 0 in 32 bits.
    for (int32_t count : {-1, 3, 65, 1 << 28}) {
        SCOPED_TRACE(count);
        const std::string log =
            capturedLogOf([&] { EXPECT_ANY_THROW(room.load<building_tannery>(patched(head + 11, &count))); });
        EXPECT_NE(log.find("ERROR: building_tannery"), std::string::npos) << "the entity is named";
    }
    // Each row damages one field of the first batch, at its offset within the 16 bytes, and
    // expects the other values to survive. Progress above 1 becomes 1, while a negative one that
    // is not the queued mark becomes queued. Not-a-number fails every ordered comparison, so a
    // plain range check could miss it.
    const struct {
        const char* name;
        size_t at;
        uint32_t value;
        int32_t product;
        float progress, neglect;
    } repairs[] = {
        {"product", 0, 7, resource::LEATHER, 0.25f, 0.5f},
        {"progress", 4, 0x40800000u /* 4 */, resource::SHEEPSKIN, 1.0f, 0.5f},
        {"progress between queued and started", 4, 0xbf000000u /* -0.5 */, resource::SHEEPSKIN, kQueued, 0.5f},
        {"neglect", 12, 0xc0000000u /* -2 */, resource::SHEEPSKIN, 0.25f, 0.0f},
        {"neglect not a number", 12, 0x7fc00000u, resource::SHEEPSKIN, 0.25f, 0.0f},
    };
    for (const auto& r : repairs) {
        SCOPED_TRACE(r.name);
        building_tannery* repaired = nullptr;
        const std::string log = capturedLogOf(
            [&] { repaired = room.load<building_tannery>(patched(head + kTanneryHead + r.at, &r.value)); });
        EXPECT_NE(log.find("WARNING: building_tannery"), std::string::npos);
        EXPECT_EQ(repaired->m_aBatches[0].m_eProduct, r.product);
        EXPECT_FLOAT_EQ(repaired->m_aBatches[0].m_flProgress, r.progress);
        EXPECT_FLOAT_EQ(repaired->m_aBatches[0].m_flNeglect, r.neglect);
    }
    // Tries each length shorter than the whole record, so no field may be read past the end
    // without an error.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_ANY_THROW(
            room.load<building_tannery>(std::vector<char>(bytes.begin(), bytes.begin() + static_cast<long>(cut))))
            << "cut at " << cut;
}

} // namespace
