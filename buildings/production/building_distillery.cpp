/*
 * Carries batches from the queue through mashing and distilling to finished horilka. runBatches
 * only moves progress forward; the changes of stage happen in getNextTask, which fuels finished
 * mashes, stores finished batches and then looks for a queue walk or a batch to start. A waiting
 * batch is in the MASHING state and is told apart by its progress, batchWorks::QUEUED. Supply
 * requests are derived from the batches and the chosen fuel, and are rebuilt as a whole when
 * either changes what is needed.
 */
#include "buildings/production/building_distillery.h"

#include <algorithm>

#include "buildings/fuel_choice.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A saved batch is four values of four bytes each. The figure has to change together with the
// fields that save writes and load reads.
constexpr int64_t SAVED_BATCH_BYTES = 16;
// Each material is needed in the batch's full amount: a batch of 500 takes 500 wheat and 500
// drinking water.
constexpr resource::type kMashMaterials[] = {resource::WHEAT, resource::DRINKING_WATER};

resource distilleryRecord(resource::type type) { return resource{type, 0.0f, false, false}; }

} // namespace

building_distillery::building_distillery()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_iFuelType = resource::FIREWOOD;
}

void building_distillery::init()
{
    building::init();
    if (m_aParts.isEmpty()) addTownPart(*this, "building_distillery.tst", "building_distillery.build");
    m_iVacancySex = 1;
    m_iMaxWorkers = 5;
    m_bHasTransportOptions = true;
}

void building_distillery::save(archive& ar)
{
    building::save(ar);
    saveFuelChoice(ar, *this);
    // A file of an older version holds what that version read.
    if (ar.m_iVersion < VERSION_QUEUE) return;
    saveSliders(ar);
    ar.writeInt(m_aBatches.size());
    for (const distilleryBatch& b : m_aBatches) {
        ar.writeInt(b.m_eProduct);
        ar.writeInt(b.m_flProgress);
        ar.writeInt(b.m_flAmount);
        ar.writeInt(b.m_eState);
    }
}

void building_distillery::load(archive& ar)
{
    building::load(ar);
    loadFuelChoice(ar, *this);
    // The defaults are set before the version check, so a save without a queue ends up with them.
    m_aBatches.clear();
    m_iMaxBatches = 1;
    m_iBatchSize = 500;
    m_bQueueTaskPending = false;
    if (ar.m_iVersion >= VERSION_QUEUE) {
        loadSliders(ar, batchWorks::MAX_BATCHES);
        m_aBatches.resize(batchWorks::readBatchCount(ar, *this, SAVED_BATCH_BYTES));
        for (distilleryBatch& b : m_aBatches) {
            ar.readInt(b.m_eProduct);
            ar.readInt(b.m_flProgress);
            ar.readInt(b.m_flAmount);
            ar.readInt(b.m_eState);
            // An unknown product or state is replaced with a warning, so one bad value does not
            // cost the player the whole save.
            if (b.m_eProduct != resource::HORILKA) {
                logLine("WARNING: %s: batch product %d is not horilka; it makes horilka", className(), b.m_eProduct);
                b.m_eProduct = resource::HORILKA;
            }
            if (b.m_eState != distilleryBatch::MASHING && b.m_eState != distilleryBatch::DISTILLING) {
                logLine("WARNING: %s: batch state %d is not one it knows; the batch mashes", className(), b.m_eState);
                b.m_eState = distilleryBatch::MASHING;
            }
            b.m_flProgress = batchWorks::checkedProgress(b.m_flProgress, *this);
            b.m_flAmount =
                batchWorks::checkedRange(b.m_flAmount, 0.0f, batchQueue::MAX_BATCH_SIZE, "batch size", *this);
        }
    }
    // This comes last because the requests depend on the fuel choice and the batches read above.
    rebuildSupplyRequests();
}

void building_distillery::runBatches(float step)
{
    // Batches advance from the front of the list, and those past the staffed count stand still. A
    // queued batch inside the count is skipped but still takes up its place.
    const int staffed = batchWorks::staffedBatches(*this, m_aBatches.size());
    for (int i = 0; i < staffed; ++i) {
        distilleryBatch& b = m_aBatches[i];
        if (b.m_flProgress == batchWorks::QUEUED) continue;
        const float rate = b.m_eState == distilleryBatch::DISTILLING ? DISTILLING_RATE : MASHING_RATE;
        // A step of 100 adds 0.03 to a mash and 0.12 to a distilling batch. The cap holds a
        // finished stage at 1 until getNextTask deals with it.
        b.m_flProgress = std::min(1.0f, b.m_flProgress + step * rate);
    }
}

void building_distillery::createNodes()
{
    if (!m_pWorkNode) m_pWorkNode = addNode(m_matWorld.transformPoint(vec3(-20, 0, -10)), true, false, false, true);
    building::createNodes();
}

std::shared_ptr<ai::task> building_distillery::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    // A fuel switched in the supply dialog is asked for from now on, so that a
    // mash waiting for it is not left with requests for the other one.
    if (asksForOtherFuel()) rebuildSupplyRequests();
    // Fuel is given out and finished batches are stored here, not in runBatches, so both wait
    // until a task is asked for while the building is active.
    fuelMashedBatches();
    batchWorks::storeFinished(*this, m_aBatches, [](const distilleryBatch& b) {
        return b.m_eState == distilleryBatch::DISTILLING && b.m_flProgress >= 1.0f;
    });
    if (std::shared_ptr<ai::task> walk = planQueueWalk(ai::action::DISTILLERY_BATCH)) return walk;
    if (std::shared_ptr<ai::task> plan = planStart()) return plan;
    return building::getNextTask(c);
}

bool building_distillery::asksForOtherFuel() const
{
    // Wheat and water requests say nothing about the fuel and are passed over. With charcoal
    // chosen, a single leftover firewood request is enough to return true.
    for (const supply_request& r : m_aSupplyRequests)
        if ((r.m_eType == resource::FIREWOOD || r.m_eType == resource::CHARCOAL) && r.m_eType != m_iFuelType)
            return true;
    return false;
}

void building_distillery::fuelMashedBatches()
{
    const auto fuel = static_cast<resource::type>(m_iFuelType);
    for (distilleryBatch& b : m_aBatches) {
        if (b.m_eState != distilleryBatch::MASHING || b.m_flProgress < 1.0f) continue;
        // A batch of 500 needs 1500 fuel, and the tolerance lets 1499.95 pass. A batch that cannot
        // be fuelled is passed over, so a smaller one behind it may take the fuel first.
        const float needed = FUEL_PER_UNIT * b.m_flAmount;
        // Without the fuel the mash waits at full progress.
        if (getResourceAmount(fuel, false, false) + STOCK_TOLERANCE < needed) continue;
        addResource(fuel, -needed);
        if (gpWorld) gpWorld->addResourceSpent(fuel, needed);
        b.m_eState = distilleryBatch::DISTILLING;
        b.m_flProgress = 0.0f;
    }
}

std::shared_ptr<ai::task> building_distillery::planStart()
{
    // Only the first queued batch is considered; while its materials are short, the ones behind it
    // wait too, even if they are smaller.
    const int first = batchWorks::firstQueued(m_aBatches);
    if (first < 0) return nullptr;
    const float amount = m_aBatches[first].m_flAmount;
    for (resource::type type : kMashMaterials)
        if (getResourceAmount(type, false, false) + STOCK_TOLERANCE < amount) return nullptr;
    auto plan = std::make_shared<ai::task>();
    for (resource::type type : kMashMaterials)
        plan->addResourceTransfer(m_pWorkNode, 0.5f, -1, this, distilleryRecord(type), -amount, 0.0f,
                                  ai::action::STAT_SPENT);
    // Leaving QUEUED as soon as the plan is made keeps the next call from planning the same batch
    // again. The rebuild then asks for the materials of the next queued batch.
    m_aBatches[first].m_flProgress = 0.0f;
    rebuildSupplyRequests();
    return plan;
}

void building_distillery::queueBatch()
{
    m_aBatches.push(distilleryBatch{resource::HORILKA, batchWorks::QUEUED, static_cast<float>(m_iBatchSize),
                                    distilleryBatch::MASHING});
    m_bQueueTaskPending = false;
    rebuildSupplyRequests();
}

void building_distillery::rebuildSupplyRequests()
{
    // The keeper has to be made before the requests are cleared. As a named object it lives until
    // the function returns, on the early return as well, so its destructor runs after the new
    // requests are in place.
    const batchWorks::receivedKeeper keepReceived(*this);
    m_aSupplyRequests.clear();
    if (m_bEmptying || m_aBatches.isEmpty()) return;
    const int first = batchWorks::firstQueued(m_aBatches);
    if (first >= 0)
        for (resource::type type : kMashMaterials)
            m_aSupplyRequests.push(supply_request{type, m_aBatches[first].m_flAmount, 0.0f, 0.0f});
    const auto fuel = static_cast<resource::type>(m_iFuelType);
    // Distilling batches have had their fuel already. With one batch of 500 mashing and one of 500
    // queued, the list holds 500 wheat, 500 water and two fuel requests of 1500.
    for (const distilleryBatch& b : m_aBatches)
        if (b.m_eState != distilleryBatch::DISTILLING)
            m_aSupplyRequests.push(supply_request{fuel, FUEL_PER_UNIT * b.m_flAmount, 0.0f, 0.0f});
}

} // namespace ent
