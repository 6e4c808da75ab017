/*
 * Tans hides in batches that wait in a queue, run while enough workers attend them, and spoil when
 * neglected for too long. A worker asking for a task first has finished batches stored, then may
 * be sent to queue a new batch, and otherwise starts the first queued one once its materials are
 * in stock. The list of batches is the shared state: supply requests and shortages are derived
 * from its first queued entry, so they are rebuilt when batches are queued, started or loaded. A
 * batch's progress tells whether it is queued, running or finished.
 */
#include "buildings/production/building_tannery.h"

#include <algorithm>

#include "buildings/building_geometry.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/task.h"
#include "text/translated.h"
#include "world/front_end_seam.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The size of one saved batch: progress, amount and neglect take 12 bytes, and the product adds 4
// more. Both must follow the fields that save writes.
constexpr int64_t OLD_BATCH_BYTES = 12;
constexpr int64_t BATCH_BYTES = 16;

// What a batch of A hides takes besides the hides, per hide.
struct ingredient {
    resource::type type;
    float perHide;
};
// A batch of 10 hides takes 4 lime, 3 salt, 100 bark and 100 water.
constexpr ingredient kTanningAgents[] = {
    {resource::LIME, 0.4f}, {resource::SALT, 0.3f}, {resource::BARK, 10.0f}, {resource::WATER, 10.0f}};

resource::type hidesFor(int32_t product)
{
    // Any product other than leather is taken to need sheep hides; the load step makes sure that a
    // batch holds one of the two products.
    return product == resource::LEATHER ? resource::COW_HIDES : resource::SHEEP_HIDES;
}

resource tanneryRecord(resource::type type) { return resource{type, 0.0f, false, false}; }

// Every material of a batch with its amount, hides first.
std::vector<batchQueue::shortage> recipeOf(const tanneryBatch& b)
{
    // The middle field, the stock, is left at 0 here; shortagesOf fills it in when it compares
    // needs with what is held.
    std::vector<batchQueue::shortage> all{{hidesFor(b.m_eProduct), 0.0f, b.m_flAmount}};
    for (const ingredient& i : kTanningAgents) all.push_back({i.type, 0.0f, i.perHide * b.m_flAmount});
    return all;
}

} // namespace

building_tannery::building_tannery()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_flStorageCapacity = 20000.0f;
    m_aflPanelLayout[2] = STATUS_LINE_Y;
}

void building_tannery::init()
{
    building::init();
    if (m_aParts.isEmpty()) addTownPart(*this, "building_tannery.tst", "building_tannery.build");
    m_iVacancySex = 1;
    m_iMaxWorkers = 4;
    m_iSkill = 13;
    m_bHasTransportOptions = true;
    // The tannery keeps no limits of its own, also after a load.
    m_aStockLimits = m_aDefaultStockLimits;
}

void building_tannery::save(archive& ar)
{
    building::save(ar);
    saveSliders(ar);
    // A file of an older version holds what that version read.
    const bool withProducts = ar.m_iVersion >= VERSION_PRODUCTS;
    if (withProducts) {
        ar.writeBool(m_bTanLeather);
        ar.writeBool(m_bTanSheepskin);
    }
    // The count goes before the batches because load sizes its list from it. The fields of each
    // batch must keep the order in which load reads them.
    ar.writeInt(m_aBatches.size());
    for (const tanneryBatch& b : m_aBatches) {
        if (withProducts) ar.writeInt(b.m_eProduct);
        ar.writeInt(b.m_flProgress);
        ar.writeInt(b.m_flAmount);
        ar.writeInt(b.m_flNeglect);
    }
}

void building_tannery::load(archive& ar)
{
    building::load(ar);
    loadSliders(ar, batchWorks::MAX_BATCHES);
    const bool withProducts = ar.m_iVersion >= VERSION_PRODUCTS;
    // Older tanneries made only leather and had no switches.
    m_bTanLeather = m_bTanSheepskin = true;
    if (withProducts) {
        ar.readBool(m_bTanLeather);
        ar.readBool(m_bTanSheepskin);
    }
    const int32_t count = batchWorks::readBatchCount(ar, *this, withProducts ? BATCH_BYTES : OLD_BATCH_BYTES);
    m_aBatches.resize(count);
    for (tanneryBatch& b : m_aBatches) {
        // Set before the optional read, so a batch from a file without products ends up as
        // leather.
        b.m_eProduct = resource::LEATHER;
        if (withProducts) ar.readInt(b.m_eProduct);
        ar.readInt(b.m_flProgress);
        ar.readInt(b.m_flAmount);
        ar.readInt(b.m_flNeglect);
        if (b.m_eProduct != resource::LEATHER && b.m_eProduct != resource::SHEEPSKIN) {
            logLine("WARNING: %s: batch product %d is neither leather nor sheepskin; it tans leather", className(),
                    b.m_eProduct);
            b.m_eProduct = resource::LEATHER;
        }
        // The values read are checked before anything uses them: amount and neglect against fixed
        // ranges, progress by its own rule, since it can also hold the QUEUED mark.
        b.m_flProgress = batchWorks::checkedProgress(b.m_flProgress, *this);
        b.m_flAmount = batchWorks::checkedRange(b.m_flAmount, 0.0f, batchQueue::MAX_BATCH_SIZE, "batch size", *this);
        b.m_flNeglect = batchWorks::checkedRange(b.m_flNeglect, 0.0f, 1.0f, "batch neglect", *this);
    }
    // Requests depend on the first queued batch, so this has to wait until the whole list is read
    // and corrected.
    rebuildSupplyRequests();
}

// Workers attend the batches at the front of the list. With three running batches and two staffed,
// the first two advance and lose neglect while the third gains it, and at a neglect of 1 it is
// lost. Queued batches neither advance nor spoil, but they still take up a position. The index
// moves on in each branch except the one that erases.
void building_tannery::runBatches(float step)
{
    const int staffed = batchWorks::staffedBatches(*this, m_aBatches.size());
    for (int i = 0; i < m_aBatches.size();) {
        tanneryBatch& b = m_aBatches[i];
        if (b.m_flProgress == batchWorks::QUEUED) {
            ++i;
            continue;
        }
        if (i < staffed) {
            b.m_flProgress = std::min(1.0f, b.m_flProgress + step * TANNING_RATE);
            b.m_flNeglect = std::max(0.0f, b.m_flNeglect - step * NEGLECT_RATE);
            ++i;
            continue;
        }
        b.m_flNeglect += step * NEGLECT_RATE;
        if (b.m_flNeglect < 1.0f) {
            ++i;
            continue;
        }
        // The batch and all it took are lost; the next one moves up and is
        // looked at in the same pass.
        m_aBatches.erase(i, 1);
        seams::frontEnd().postMessage(MESSAGE_WARNING, translated("Tanning batch spoiled due to lack of workers"), this,
                                      NO_TOWN);
    }
}

void building_tannery::addResource(const resource::type& type, const float& amount)
{
    building::addResource(type, amount);
    // A delivery can end a shortage, so the icons are brought up to date after the stock has
    // changed.
    if (m_eState == ACTIVE) refreshMissingIcons();
}

bool building_tannery::isSourceOf(const resource::type& type)
{
    // Being able to make a product is not enough: the tannery counts as a source only while it
    // holds some of it.
    if (type != resource::LEATHER && type != resource::SHEEPSKIN) return false;
    return getResourceAmount(type, false, false) > 0.0f;
}

void building_tannery::createNodes()
{
    if (!m_pWorkNode) m_pWorkNode = addNode(m_matWorld.transformPoint(vec3(-16, 0, -36)), true, false, false, true);
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(vec3(0, 0, 20)), true, false, false, true);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_tannery::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-50.0f, 0.0f, -90.0f), vec3(50.0f, 0.0f, -90.0f), vec3(50.0f, 0.0f, 90.0f),
                                   vec3(-50.0f, 0.0f, 90.0f)});
}

std::shared_ptr<ai::task> building_tannery::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    // Finished batches are stored before any new work is planned, so the steps below see a list
    // without them.
    batchWorks::storeFinished(*this, m_aBatches, [](const tanneryBatch& b) { return b.m_flProgress >= 1.0f; });
    if (m_bTanLeather || m_bTanSheepskin)
        if (std::shared_ptr<ai::task> walk = planQueueWalk(ai::action::TANNERY_BATCH)) return walk;
    // Reached when no queue walk is planned. Starting does not depend on the product switches,
    // which only govern the queueing of new batches.
    if (std::shared_ptr<ai::task> plan = planStart()) return plan;
    return building::getNextTask(c);
}

// Plans the taking of all materials for the first queued batch, and only when none of them is
// short. Each one is a negative transfer on the tannery's own stock, counted as spent.
std::shared_ptr<ai::task> building_tannery::planStart()
{
    const int first = batchWorks::firstQueued(m_aBatches);
    if (first < 0 || !shortagesOf(first).empty()) return nullptr;
    auto plan = std::make_shared<ai::task>();
    for (const batchQueue::shortage& need : recipeOf(m_aBatches[first]))
        plan->addResourceTransfer(m_pWorkNode, 0.5f, -1, this, tanneryRecord(need.type), -need.amount, 0.0f,
                                  ai::action::STAT_SPENT);
    // The batch counts as running as soon as the plan is made, not when the worker has carried it
    // out, so the next worker does not plan it again. The requests are rebuilt afterwards, because
    // the first queued batch is now another one or none.
    m_aBatches[first].m_flProgress = 0.0f;
    rebuildSupplyRequests();
    return plan;
}

// With both products on, the higher score wins: one point if the town has the hides, less one for
// each batch of that product in the list, less one if the product is in store. Cow hides in town,
// one leather batch and leather in store give 1 - 1 - 1 = -1; sheep hides in town with neither
// give 1, so sheepskin is chosen. A tie goes to leather.
int32_t building_tannery::chooseProduct() const
{
    if (!m_bTanLeather) return resource::SHEEPSKIN;
    if (!m_bTanSheepskin) return resource::LEATHER;
    const auto score = [this](resource::type hides, resource::type product, bool leather) {
        const bool inTown = gpWorld && gpWorld->getResourceTotal(hides, false) > 0.0f;
        const auto queued = std::count_if(m_aBatches.begin(), m_aBatches.end(), [leather](const tanneryBatch& b) {
            return (b.m_eProduct == resource::LEATHER) == leather;
        });
        const bool held = getResourceAmount(product, false, false) > 0.0f;
        return (inTown ? 1 : 0) - static_cast<int>(queued) - (held ? 1 : 0);
    };
    const int leather = score(resource::COW_HIDES, resource::LEATHER, true);
    const int sheepskin = score(resource::SHEEP_HIDES, resource::SHEEPSKIN, false);
    return leather < sheepskin ? resource::SHEEPSKIN : resource::LEATHER;
}

void building_tannery::queueBatch()
{
    // The batch keeps the size set at this moment; a later change of m_iBatchSize affects only
    // batches queued after it.
    m_aBatches.push(tanneryBatch{chooseProduct(), batchWorks::QUEUED, static_cast<float>(m_iBatchSize), 0.0f});
    m_bQueueTaskPending = false;
    rebuildSupplyRequests();
    refreshMissingIcons();
}

void building_tannery::dropQueuedOf(int32_t product)
{
    // Runs from the back, so erasing an entry does not shift those still to be looked at. Batches
    // already started are left to finish.
    for (int i = m_aBatches.size() - 1; i >= 0; --i)
        if (m_aBatches[i].m_flProgress == batchWorks::QUEUED && m_aBatches[i].m_eProduct == product)
            m_aBatches.erase(i, 1);
    refreshMissingIcons();
}

void building_tannery::setTanLeather(bool on) { switchProduct(m_bTanLeather, resource::LEATHER, on); }

void building_tannery::setTanSheepskin(bool on) { switchProduct(m_bTanSheepskin, resource::SHEEPSKIN, on); }

void building_tannery::switchProduct(bool& flag, int32_t product, bool on)
{
    // The flag is set first, so whatever follows sees the new choice. Only switching off removes
    // batches; switching on queues none by itself.
    flag = on;
    if (!on)
        dropQueuedOf(product);
    else
        refreshMissingIcons();
}

void building_tannery::rebuildSupplyRequests()
{
    // Must be created before the clear, while the old requests with their received amounts still
    // exist.
    const batchWorks::receivedKeeper keepReceived(*this);
    m_aSupplyRequests.clear();
    if (m_bEmptying) return;
    const int first = batchWorks::firstQueued(m_aBatches);
    // Only the first queued batch is supplied; later ones ask for nothing until it has started.
    // With no queued batch, or while the tannery is being emptied, the list stays empty.
    if (first < 0) return;
    for (const batchQueue::shortage& need : recipeOf(m_aBatches[first]))
        m_aSupplyRequests.push(supply_request{need.type, need.amount, 0.0f, 0.0f});
}

// Answers only for the first queued batch. Any other index gives an empty list, which there does
// not mean that the batch has its materials; planStart therefore passes the first queued index.
std::vector<batchQueue::shortage> building_tannery::shortagesOf(int index) const
{
    std::vector<batchQueue::shortage> out;
    if (index < 0 || index != batchWorks::firstQueued(m_aBatches)) return out;
    for (batchQueue::shortage need : recipeOf(m_aBatches[index])) {
        need.stock = getResourceAmount(need.type, false, false);
        // A lack no larger than STOCK_TOLERANCE is ignored, so a tiny rounding difference does not
        // hold up a batch.
        if (need.amount - need.stock > STOCK_TOLERANCE) out.push_back(need);
    }
    return out;
}

} // namespace ent
