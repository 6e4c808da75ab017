/*
 * Moves batches of bricks from the queue through forming, drying and burning into the stock.
 * Workers asking for a task start, form and load batches, while the clock dries and burns them in
 * runBatches. Both sides share m_aBatches, where a batch's state, not its place in the array,
 * tells what may happen to it next. The supply requests are derived from those states and are
 * rebuilt when a batch is queued, started, fully formed or put in the kiln. A burnt batch becomes
 * stock only when a worker next asks for a task.
 */
#include "buildings/production/building_brickworks.h"

#include <algorithm>

#include "buildings/production/batch_works.h"
#include "buildings/production/burn_works.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/particle_emitter.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Progress, amount and state take four bytes each; a field added to save and load changes this
// size too.
constexpr int64_t SAVED_BATCH_BYTES = 12;
constexpr resource::type kRawMaterials[] = {resource::CLAY, resource::SAND, resource::WATER};

// The record only names the type; the amount to move is passed to the transfer separately.
resource brickRecord(resource::type type) { return resource{type, 0.0f, false, false}; }

} // namespace

building_brickworks::building_brickworks()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_flStorageCapacity = 20000.0f;
}

void building_brickworks::init()
{
    building::init();
    // Parts that are already there are kept, so a repeated init does not double the models and the
    // fence.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_brickworks.tst", "building_brickworks.build");
        addTownPart(*this, "building_brickworks_layer2.tst", "building_brickworks_layer2.build");
        createFence(str("fence_wood15sections.tst"));
    }
    m_iMaxWorkers = 5;
    m_iVacancySex = 1;
    m_bHasTransportOptions = true;
}

void building_brickworks::save(archive& ar)
{
    building::save(ar);
    saveSliders(ar);
    ar.writeInt(m_aBatches.size());
    for (const batch& b : m_aBatches) {
        ar.writeInt(b.m_flProgress);
        ar.writeInt(b.m_flAmount);
        ar.writeInt(b.m_eState);
    }
}

void building_brickworks::load(archive& ar)
{
    building::load(ar);
    loadSliders(ar, MAX_BATCHES);
    m_aBatches.resize(batchWorks::readBatchCount(ar, *this, SAVED_BATCH_BYTES));
    for (batch& b : m_aBatches) {
        ar.readInt(b.m_flProgress);
        ar.readInt(b.m_flAmount);
        ar.readInt(b.m_eState);
        // The rest of the code finds batches by state, so one with an unknown state would never
        // move on and would hold its place for good.
        if (b.m_eState < batch::QUEUED || b.m_eState > batch::LAST_STATE) {
            logLine("WARNING: %s: batch state %d is not one it knows; the batch waits in the queue", className(),
                    b.m_eState);
            b.m_eState = batch::QUEUED;
        }
        b.m_flProgress = batchWorks::checkedRange(b.m_flProgress, 0.0f, 1.0f, "batch progress", *this);
        b.m_flAmount = batchWorks::checkedRange(b.m_flAmount, 0.0f, batchQueue::MAX_BATCH_SIZE, "batch size", *this);
    }
}

void building_brickworks::runBatches(float step)
{
    // The emitter is made on the first run that finds none, before any batch can need its smoke.
    if (!m_pEmitter) makeSmoke();
    for (batch& b : m_aBatches) {
        if (b.m_eState == batch::DRYING) {
            // Progress is capped at 1. At 0.0012 a time unit drying takes about 833 units;
            // burning, at twice the rate, takes about 417.
            b.m_flProgress = std::min(1.0f, b.m_flProgress + step * DRYING_RATE);
            if (b.m_flProgress >= 1.0f) b.m_eState = batch::PREPARING_FOR_BURNING;
        } else if (b.m_eState == batch::BURNING) {
            // A burnt batch stays in this state at progress 1 until storeFinishedBatches takes it
            // out.
            b.m_flProgress = std::min(1.0f, b.m_flProgress + step * BURNING_RATE);
        }
    }
}

void building_brickworks::makeSmoke()
{
    particle_emitter* smoke = burnWorks::makeSmoke(*this, vec3(0.0f, 20.0f, 0.0f), SMOKE_PARTICLES);
    m_pEmitter = smoke;
}

void building_brickworks::addResource(const resource::type& type, const float& amount)
{
    building::addResource(type, amount);
    if (m_eState == ACTIVE) refreshMissingIcons();
}

void building_brickworks::createNodes()
{
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(vec3()), true, false, false, true);
    if (!m_pYardNode) m_pYardNode = addNode(m_matWorld.transformPoint(vec3(-130, 0, 30)), true, false, false, true);
    building::createNodes();
}

int building_brickworks::firstBatch(int32_t wanted) const
{
    for (int i = 0; i < m_aBatches.size(); ++i)
        if (m_aBatches[i].m_eState == wanted) return i;
    return -1;
}

std::shared_ptr<ai::task> building_brickworks::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    // The order matters: burnt batches leave first and free their places for queueNewBatch, work
    // already begun goes before new work, and a batch queued here can be started in the same call.
    storeFinishedBatches();
    if (std::shared_ptr<ai::task> plan = planKilnLoading()) return plan;
    if (std::shared_ptr<ai::task> plan = planForming()) return plan;
    queueNewBatch();
    if (std::shared_ptr<ai::task> plan = planStart()) return plan;
    return building::getNextTask(c);
}

void building_brickworks::storeFinishedBatches()
{
    for (int i = 0; i < m_aBatches.size();) {
        const batch b = m_aBatches[i];
        if (b.m_eState != batch::BURNING || b.m_flProgress < 1.0f) {
            ++i;
            continue;
        }
        addResource(resource::BRICK, b.m_flAmount);
        if (gpWorld) gpWorld->addResourceProduced(resource::BRICK, b.m_flAmount);
        // The index stays put after an erase, because the next batch has moved into this place.
        m_aBatches.erase(i, 1);
        // The kiln's smoke goes out with any batch taken out of it.
        stopEmitter();
    }
}

std::shared_ptr<ai::task> building_brickworks::planKilnLoading()
{
    const float charcoal = getResourceAmount(resource::CHARCOAL, false, false);
    for (const batch& b : m_aBatches) {
        // A batch short of charcoal waits; a later one may go in first.
        if (b.m_eState != batch::PREPARING_FOR_BURNING || charcoal + STOCK_TOLERANCE < b.m_flAmount) continue;
        auto plan = std::make_shared<ai::task>();
        // The negative amount takes the charcoal out of the stock, and the transfer stands before
        // the action that finishes the loading.
        plan->addResourceTransfer(m_pEntrance, 0.0f, -1, this, brickRecord(resource::CHARCOAL), -b.m_flAmount, 0.0f,
                                  ai::action::STAT_SPENT);
        plan->addAction(m_pEntrance, 0.0f, this, ai::action::FINISH_BRICKS, false, -1, nullptr, 0.0f);
        return plan;
    }
    return nullptr;
}

std::shared_ptr<ai::task> building_brickworks::planForming()
{
    const bool forming = std::any_of(m_aBatches.begin(), m_aBatches.end(), [](const batch& b) {
        return b.m_eState == batch::FORMING && b.m_flProgress < 1.0f;
    });
    if (!forming) return nullptr;
    auto plan = std::make_shared<ai::task>();
    // The plan names no batch; advanceForming picks the one to work on when the step is counted.
    plan->addAction(m_pEntrance, FORMING_STEP_TIME, this, ai::action::FORM_BRICKS, false, -1, nullptr, 0.0f);
    return plan;
}

void building_brickworks::queueNewBatch()
{
    // Batches in every state count against the limit, so with a limit of three, one queued, one
    // drying and one burning leave no room for a fourth.
    if (m_aBatches.size() >= m_iMaxBatches || m_iBatchSize <= 0) return;
    m_aBatches.push(batch{0.0f, static_cast<float>(m_iBatchSize), batch::QUEUED});
    // The new batch asks for its materials at once, so a brickworks whose
    // sliders were never moved is still supplied.
    rebuildSupplyRequests();
}

std::shared_ptr<ai::task> building_brickworks::planStart()
{
    const int first = firstBatch(batch::QUEUED);
    // The test for no queued batch is needed, since shortagesOf also returns an empty list for a
    // bad index, which would pass for full supply.
    if (first < 0 || !shortagesOf(first, STOCK_TOLERANCE).empty()) return nullptr;
    auto plan = std::make_shared<ai::task>();
    for (resource::type type : kRawMaterials)
        plan->addResourceTransfer(m_pEntrance, 0.0f, -1, this, brickRecord(type), -static_cast<float>(m_iBatchSize),
                                  0.0f, ai::action::STAT_SPENT);
    // The batch changes state as soon as the plan is made, so the next worker to ask does not
    // start it again. The rebuild that follows then asks for the materials of the next queued
    // batch.
    m_aBatches[first].m_eState = batch::FORMING;
    rebuildSupplyRequests();
    return plan;
}

void building_brickworks::advanceForming()
{
    for (batch& b : m_aBatches) {
        if (b.m_eState != batch::FORMING || b.m_flProgress >= 1.0f) continue;
        // A batch of 200 bricks gains 50 / 200 = 0.25 a step and is formed in four. An empty batch
        // is done in one step, without dividing by zero.
        b.m_flProgress += b.m_flAmount > 0.0f ? BRICKS_PER_STEP / b.m_flAmount : 1.0f;
        if (b.m_flProgress >= 1.0f) {
            b.m_eState = batch::DRYING;
            // Each stage counts from zero again, or the formed batch would pass as dry at the next
            // tick.
            b.m_flProgress = 0.0f;
            // The drying batch will want its charcoal for the kiln.
            rebuildSupplyRequests();
        }
        // One step advances only the first unfinished batch.
        return;
    }
}

void building_brickworks::finishBatch()
{
    const int waiting = firstBatch(batch::PREPARING_FOR_BURNING);
    if (waiting < 0) return;
    m_aBatches[waiting].m_eState = batch::BURNING;
    // Drying left the progress at 1; without this reset the batch would count as burnt at once.
    m_aBatches[waiting].m_flProgress = 0.0f;
    startEmitter();
    rebuildSupplyRequests();
}

// A brickworks batch is queued by its state: its progress counts the
// forming, drying and burning.
void building_brickworks::dropQueuedFrom(int first)
{
    // Going backwards keeps the indices still to be checked valid after an erase. Batches past the
    // queue stay, even beyond the new limit.
    for (int i = m_aBatches.size() - 1; i >= first && i >= 0; --i)
        if (m_aBatches[i].m_eState == batch::QUEUED) m_aBatches.erase(i, 1);
}

void building_brickworks::resizeQueued(int size)
{
    // Batches already started keep their size, as their materials were taken when they began.
    for (batch& b : m_aBatches)
        if (b.m_eState == batch::QUEUED) b.m_flAmount = static_cast<float>(size);
}

void building_brickworks::rebuildSupplyRequests()
{
    const batchWorks::receivedKeeper keepReceived(*this);
    m_aSupplyRequests.clear();
    if (m_bEmptying) return;
    const int first = firstBatch(batch::QUEUED);
    if (first >= 0)
        for (resource::type type : kRawMaterials)
            m_aSupplyRequests.push(supply_request{type, m_aBatches[first].m_flAmount, 0.0f, 0.0f});
    // The kiln is loaded with as much charcoal as the batch has bricks; the
    // charcoal is asked for while the first batch dries, or no one would ever
    // bring it and the batch would wait before the kiln for good.
    const int drying = firstBatch(batch::DRYING), waiting = firstBatch(batch::PREPARING_FOR_BURNING);
    // A batch waiting at the kiln goes before a drying one: with 300 bricks drying and 200
    // waiting, 200 charcoal is asked for.
    const int next = waiting >= 0 ? waiting : drying;
    if (next >= 0 && m_aBatches[next].m_flAmount > 0.0f)
        m_aSupplyRequests.push(supply_request{resource::CHARCOAL, m_aBatches[next].m_flAmount, 0.0f, 0.0f});
}

std::vector<batchQueue::shortage> building_brickworks::shortagesOf(int index, float tolerance) const
{
    std::vector<batchQueue::shortage> out;
    // A batch that is not the first in the queue reports no shortages, even when the stock is
    // empty.
    if (index < 0 || index >= m_aBatches.size() || index != firstBatch(batch::QUEUED)) return out;
    const float amount = m_aBatches[index].m_flAmount;
    for (resource::type type : kRawMaterials) {
        const float stock = getResourceAmount(type, false, false);
        // With a batch of 500, a clay stock of 480 and a tolerance of 0.1, the lack of 20 is
        // listed; a stock of 499.95 would count as enough.
        if (amount - stock > tolerance) out.push_back({type, stock, amount});
    }
    return out;
}

} // namespace ent
