/*
 * Runs a trading post: it keeps a list of export goods with target stocks, has them brought in,
 * and serves one trader's wagon or boat at a time. acceptTrader() takes on a transport with its
 * deal and tells whether it must stay, while getNextTask() hands workers the loading or unloading.
 * Both work on the same served transport, deal and wait clock, which are set and cleared together.
 * Deals and transports are held as plain pointers, so the post has to be told when either goes
 * away.
 */
#include "trade/building_trading_post.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/store_targets.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "core/tables.h"
#include "ent/task.h"
#include "text/translated.h"
#include "trade/deal.h"
#include "world/economy_stats.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// clang-format off
const vec3 kPostExportSlots[building_trading_post::MAX_EXPORTS] = {
    {115, 0, 65}, {115, 0, 25}, {160, 0, 65}, {160, 0, 25},
    {115, 0, -40}, {115, 0, -80}, {160, 0, -40}, {160, 0, -80},
};
const vec3 kPostBarrels[3] = {{-60, 0, 51}, {-52, 0, 50}, {-58, 0, 43}};
// clang-format on

// A deal is worked on while more than this is left to hand over.
constexpr float kDealCrumb = 0.1f;
// Each export row's record: type, target, two flags, two spare bytes.
constexpr int64_t kExportRecordBytes = 12;

bool isTradeTransport(const base* e) { return e && (e->isType(str("chumak_wagon")) || e->isType(str("trading_boat"))); }

float presentStock(const base& b, int32_t type)
{
    return b.getResourceAmount(static_cast<resource::type>(type), true, false);
}

float freeStockOf(const base& b, int32_t type)
{
    return b.getResourceAmount(static_cast<resource::type>(type), false, false);
}

// The reading that targets are compared with, and the one that tells how full a transport is when
// loading is planned. It differs from the two above only in the flags passed.
float unpromisedStock(const base& b, int32_t type)
{
    return b.getResourceAmount(static_cast<resource::type>(type), false, true);
}

// Gives 0 without a world, so callers need no check of their own.
float gameNow() { return gpWorld ? static_cast<float>(gpWorld->getGameTime()) : 0.0f; }

void postWarning(const wstr& text, base* target)
{
    seams::frontEnd().postMessage(MESSAGE_WARNING, text, target, NO_TOWN);
}

} // namespace

building_trading_post::building_trading_post()
{
    m_flStorageCapacity = 25000.0f;
    m_bWorkerByCart = true;
    m_bHasTransportOptions = true;
    m_iMaxWorkers = 4;
    m_bHasManager = true;
    m_vWoodStack = vec3(20.0f, 0.0f, 20.0f);
    m_vClayStack = vec3(30.0f, 0.0f, -10.0f);
    m_vNailStack = vec3(10.0f, 0.0f, 0.0f);
    m_aflPanelLayout[0] = 404.0f;
    m_aflPanelLayout[2] = 388.0f;
    m_aflPanelLayout[3] = 540.0f;
}

void building_trading_post::init()
{
    building::init();
    // Parts already there are kept, so a post that has its parts does not get a second house and
    // more barrels.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_trading_post.tst", "building_trading_post.build");
        // Each barrel is turned by a random angle from 0 to just under 350, in steps of 0.35: a
        // draw of 500 gives 175.
        for (const vec3& at : kPostBarrels)
            addTownPart(*this, "prop_barrel.tst", nullptr, at,
                        350.0f * static_cast<float>(gameRandom() % 1000) / 1000.0f);
    }
    if (m_aFenceSections.isEmpty()) createFence(str("fence14sections.tst"));
    m_iMaxWorkers = 4;
    m_bHasManager = true;
    // A loaded post's references are resolved by now.
    if (m_bRestored) dropForeignTrader();
}

// The order and width of these writes are the file format, and load() must read them back in the
// same way. The deal goes out as its index, or -1 for none. An export row takes 4 + 4 + 4 bytes,
// which is kExportRecordBytes.
void building_trading_post::save(archive& ar)
{
    building::save(ar);
    ar.writeEntRef(m_pServedTransport);
    ar.writeInt(m_flWaitStart);
    ar.writeInt(m_pServedDeal ? seams::frontEnd().dealIndex(m_pServedDeal) : int32_t(-1));
    ar.writeInt(m_aExportList.size());
    // Field by field, so the spare bytes are zero whatever memory held.
    for (const resource& row : m_aExportList) {
        ar.writeInt(static_cast<int32_t>(row.m_eType));
        ar.writeInt(row.m_flAmount);
        const uint8_t tail[4] = {uint8_t(row.m_bReserved ? 1 : 0), uint8_t(row.m_bIncoming ? 1 : 0), 0, 0};
        ar.writeBytes(tail, 4);
    }
    for (const NavNode* node : m_aExportNodes) ai::writeNodeRef(ar, node);
}

void building_trading_post::load(archive& ar)
{
    building::load(ar);
    ar.readEntRef(&m_pServedTransport);
    ar.readInt(m_flWaitStart);
    // A NaN would count as a running wait in acceptTrader() and yet never exceed the limit, so the
    // trader could not time out. It is replaced by -1, which means no wait is running.
    if (!std::isfinite(m_flWaitStart)) {
        logLine("WARNING: %s: trader's wait read as none", className());
        m_flWaitStart = -1.0f;
    }
    ar.readDealRef(&m_pServedDeal);
    int32_t count = 0;
    ar.readInt(count);
    if (count < 0) failLoad("negative export count", count);
    ar.checkCount(count, kExportRecordBytes);
    if (count > MAX_EXPORTS)
        logLine("WARNING: %s: %d export rows saved, the first %d kept", className(), count, MAX_EXPORTS);
    m_aExportList.clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        float target = 0.0f;
        uint8_t tail[4] = {0, 0, 0, 0};
        ar.readInt(type);
        ar.readInt(target);
        ar.readBytes(tail, 4);
        // The row has been read in full before it is skipped, here and in the test below, so that
        // the archive stands at the right place for the next row and for the node references after
        // the list.
        if (i >= MAX_EXPORTS) continue;
        if (!gaTradeableResources.contains(type)) {
            logLine("WARNING: %s: export row of resource %d dropped", className(), type);
            continue;
        }
        // Only the target is reset; the row stays, so the resource remains an export but nothing
        // is bought for it.
        if (!std::isfinite(target) || target < 0.0f) {
            logLine("WARNING: %s: export target of resource %d read as 0", className(), type);
            target = 0.0f;
        }
        m_aExportList.push(resource{static_cast<resource::type>(type), target, tail[0] != 0, tail[1] != 0});
    }
    for (NavNode*& node : m_aExportNodes) ar.readNodeRef(&node);
    // Not part of the saved data, so the warning about missing workers can appear once more after
    // loading.
    m_bNoWorkerReported = false;
}

// Called from init() for a loaded post. The transport and the deal only make sense as a pair, so
// if either is missing the other is dropped too, along with the wait clock.
void building_trading_post::dropForeignTrader()
{
    if (m_pServedTransport && !isTradeTransport(m_pServedTransport)) {
        logLine("WARNING: %s: served trader is no wagon or boat; dropped", className());
        m_pServedTransport = nullptr;
    }
    if (!m_pServedTransport || !m_pServedDeal) releaseTrader();
}

vec3 building_trading_post::exportSlot(int32_t i) const { return kPostExportSlots[i]; }

const char* building_trading_post::noWorkerText(bool import) const
{
    return import ? "No worker to unload trade wagon" : "No worker to load trade wagon";
}

// Gives -1 for a resource that is not listed. The position matters beyond the search, as it also
// chooses the node where the goods are handled.
int32_t building_trading_post::exportIndexOf(int32_t type) const
{
    for (int32_t i = 0; i < m_aExportList.size(); ++i)
        if (m_aExportList[i].m_eType == type) return i;
    return -1;
}

// Refuses when the list is full, the resource is already on it or it cannot be traded. A new row
// starts with target 0 and both flags off, so nothing is bought for it yet.
bool building_trading_post::addExport(resource::type type)
{
    if (m_aExportList.size() >= MAX_EXPORTS || exportIndexOf(type) >= 0) return false;
    if (!gaTradeableResources.contains(type)) return false;
    m_aExportList.push(resource{type, 0.0f, false, false});
    return true;
}

chunk_array<resource::type> building_trading_post::exportChoices(bool bOnlyAvailable) const
{
    chunk_array<resource::type> offered;
    if (!gpWorld) return offered;
    for (const resourceTotal& total : gpWorld->m_aResourceTotals) {
        const auto type = static_cast<resource::type>(total.m_iResource);
        // Leaves out only a total of exactly zero. The test before the push keeps a resource that
        // occurs twice in the totals from being offered twice.
        if (bOnlyAvailable && total.m_flTotal == 0.0f) continue;
        if (!gaTradeableResources.contains(total.m_iResource) || exportIndexOf(type) >= 0) continue;
        if (!offered.contains(type)) offered.push(type);
    }
    return offered;
}

// One crate for each hundred, rounded to the nearest and capped at nine: 40 gives 0, 149 gives 1,
// 150 gives 2, and 850 or more gives 9.
int building_trading_post::crateCount(float presentStock)
{
    return static_cast<int>(std::min(9.0f, std::round(presentStock / 100.0f)));
}

// Chickens and tack are limited to 20 by land and 60 by river, other goods to 1000 and 3000.
float building_trading_post::loadLimit(int32_t type, bool river)
{
    const float land = (type == resource::LIVE_CHICKEN || type == resource::HORSE_TACK) ? 20.0f : 1000.0f;
    return river ? 3.0f * land : land;
}

// Goods on the export list do not count as available here, whatever their stock, so they are kept
// for the traders.
bool building_trading_post::isSourceOf(const resource::type& type)
{
    return exportIndexOf(type) < 0 && freeStockOf(*this, type) > 0.0f;
}

// The gap between the target and the stock, never below zero: a target of 500 with 380 in store
// asks for 120. Only rows with m_bIncoming set buy at all, and a post with neither workers nor a
// manager buys nothing.
float building_trading_post::getBuyAmount(const resource::type& type)
{
    if (m_eState != ACTIVE || m_bEmptying || (m_aWorkers.isEmpty() && !m_pManager)) return 0.0f;
    for (const resource& row : m_aExportList) {
        if (row.m_eType != type || !row.m_bIncoming) continue;
        const float wanted = row.m_flAmount - unpromisedStock(*this, type);
        return wanted > 0.0f ? wanted : 0.0f;
    }
    return 0.0f;
}

bool building_trading_post::buysResource(const resource::type& type)
{
    return !isStorageFull() && getBuyAmount(type) > 0.0f;
}

// Creates only the nodes that are still null, so nodes restored by load() are kept. The positions
// are offsets in the building's own space and are turned into world positions by its matrix.
void building_trading_post::createNodes()
{
    const auto at = [this](float x, float z) {
        return addNode(m_matWorld.transformPoint(vec3(x, 0.0f, z)), true, false, false, true);
    };
    if (!m_pEntrance) m_pEntrance = at(0.0f, 100.0f);
    if (!m_pWorkNode) m_pWorkNode = at(0.0f, -130.0f);
    if (!m_pVisitorNode) m_pVisitorNode = at(150.0f, 15.0f);
    for (int32_t i = 0; i < MAX_EXPORTS; ++i)
        if (!m_aExportNodes[i]) m_aExportNodes[i] = at(kPostExportSlots[i].x, kPostExportSlots[i].z);
    if (!m_pWagonNode) m_pWagonNode = at(70.0f, -5.0f);
    if (!m_pCartNode) m_pCartNode = at(120.0f, -10.0f);
    building::createNodes();
}

NavNode* building_trading_post::getResourceNode(const int& type)
{
    if (m_eState != ACTIVE) return building::getResourceNode(type);
    const int32_t row = exportIndexOf(type);
    // A resource that is not on the export list uses the first export node.
    NavNode* node = m_aExportNodes[row >= 0 && row < MAX_EXPORTS ? row : 0];
    return node ? node : building::getResourceNode(type);
}

NavNode* building_trading_post::getEntranceNodeFor(base* agent, const bool& carriersSide)
{
    if (m_eState == CONSTRUCTION && m_pNailNode) return m_pNailNode;
    return building::getEntranceNodeFor(agent, carriersSide);
}

bool building_trading_post::canAcceptResource(const int& type, const float& amount)
{
    if (m_eState != ACTIVE || m_bEmptying) return false;
    // The whole amount has to fit under the target: with a target of 500 and 450 in store, 50 is
    // accepted and 60 refused. Unlike getBuyAmount(), this does not look at m_bIncoming.
    for (const resource& row : m_aExportList)
        if (row.m_eType == type) return row.m_flAmount - unpromisedStock(*this, type) >= amount;
    return false;
}

void building_trading_post::onConstructionFinished()
{
    building::update();
    updateTransforms();
    building::onConstructionFinished();
}

chunk_array<chunk_array<vec3>> building_trading_post::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-115.0f, 0.0f, 136.0f), vec3(25.0f, 0.0f, 136.0f), vec3(25.0f, 0.0f, -162.0f),
                                   vec3(-110.0f, 0.0f, -162.0f)});
}

namespace {

chunk_array<storeTarget> postExportTargets(const building_trading_post& post)
{
    chunk_array<storeTarget> rows;
    for (const resource& row : post.m_aExportList)
        rows.push(storeTarget{row.m_eType, row.m_flAmount, unpromisedStock(post, row.m_eType)});
    return rows;
}

} // namespace

resource building_trading_post::chooseResourceToFetch()
{
    // The minimum is 0, so any supplier will do. The cart version below passes on the minimum that
    // targetForCart() asks for.
    return targetToFetch(postExportTargets(*this), [this](resource::type type) {
        return findSupplier(resource{type, 0.0f, false, false}, 0.0f, true) != nullptr;
    });
}

resource building_trading_post::chooseResourceForCart(const float& minFullness, const bool& forWagon)
{
    if (isStorageFull()) return resource{resource::NONE, 0.0f, false, false};
    return targetForCart(postExportTargets(*this), minFullness, forWagon, [this](resource::type type, float minimum) {
        return findSupplier(resource{type, 0.0f, false, false}, minimum, true) != nullptr;
    });
}

float building_trading_post::exportAmount(const resource::type& type)
{
    return exportIndexOf(type) >= 0 ? freeStockOf(*this, type) : 0.0f;
}

// The one place that ends a visit. The three fields are cleared together, since a leftover wait
// start would be counted against the next trader.
void building_trading_post::releaseTrader()
{
    m_pServedTransport = nullptr;
    m_pServedDeal = nullptr;
    m_flWaitStart = -1.0f;
}

void building_trading_post::forgetFreed(base* freed)
{
    building::forgetFreed(freed);
    // Compares addresses only and must run before the pointer could be used again, as the post
    // does not own the transport.
    if (freed && freed == m_pServedTransport) releaseTrader();
}

void building_trading_post::forgetDeal(const deal* d)
{
    if (d && d == m_pServedDeal) releaseTrader();
}

// Warns once and then keeps quiet. The flag is cleared when a call finds workers, so losing them
// later brings a new warning.
void building_trading_post::reportNoWorker(bool import)
{
    if (!m_aWorkers.isEmpty()) {
        m_bNoWorkerReported = false;
        return;
    }
    if (m_bNoWorkerReported) return;
    postWarning(translated(noWorkerText(import)), this);
    m_bNoWorkerReported = true;
}

// Expects to be asked repeatedly: false means the transport must stay and ask again, true means
// the post is finished with it. While one transport is being served, others get false. A post that
// is not active, or a missing deal, gives true at once.
bool building_trading_post::acceptTrader(base* transport, deal* d)
{
    if (m_eState != ACTIVE || !d) return true;
    if (m_pServedTransport && m_pServedTransport != transport) return false;
    m_pServedTransport = transport;
    m_pServedDeal = d;
    reportNoWorker(d->m_bImport);

    const float now = gameNow();
    // Too long a wait counts as a failure of the deal and sends the trader off. planTraderWork()
    // moves the start of the wait forward, so the limit is reached only when workers stop asking
    // for this job.
    if (m_flWaitStart != -1.0f && now - m_flWaitStart > WAIT_LIMIT) {
        ++d->m_iFailures;
        releaseTrader();
        return true;
    }
    const float limit = loadLimit(d->m_iResource, d->m_bRiver);
    bool keepWaiting = false;
    // An import waits until the transport is empty. An export waits only while there is room
    // aboard, part of the deal is open and the post still has stock; when one of these ends, so
    // does the wait.
    if (d->m_bImport) {
        keepWaiting = transport && presentStock(*transport, d->m_iResource) > 0.0f;
    } else {
        const float left = static_cast<float>(d->m_iAmount) - d->m_flTraded;
        keepWaiting = transport && freeStockOf(*transport, d->m_iResource) < limit && left > kDealCrumb &&
                      presentStock(*this, d->m_iResource) > kDealCrumb;
    }
    if (keepWaiting) {
        if (m_flWaitStart == -1.0f) m_flWaitStart = now;
        return false;
    }
    // Nothing more needs handing out, but goods already promised to the transport are still on
    // their way, so it may not leave yet.
    if (transport && transport->hasIncomingReservation()) return false;
    d->m_iFailures = 0;
    // An export transport that got nothing leaves with a warning, though the failure count has
    // just been set back to 0.
    if (!d->m_bImport && transport && transport->getTotalResourceAmount(true, false, false) == 0.0f) {
        resource record{static_cast<resource::type>(d->m_iResource), 0.0f, false, false};
        postWarning(translated("No required resource in export stock (") + resource::getName(record) + wstr(")"), this);
    }
    releaseTrader();
    return true;
}

// Applies only to rows with m_bReserved set, whose target shrinks as goods are sold: 500 less 300
// leaves 200, and selling those 200 removes the row. After the erase the row reference is no
// longer valid, and the return keeps the loop from going on over shifted rows.
void building_trading_post::lowerTemporaryTarget(resource::type type, float sold)
{
    for (int32_t i = 0; i < m_aExportList.size(); ++i) {
        resource& row = m_aExportList[i];
        if (row.m_eType != type || !row.m_bReserved) continue;
        row.m_flAmount -= sold;
        if (row.m_flAmount <= 0.0f) m_aExportList.erase(i);
        if (gpWorld && gpWorld->isSelected(this)) gpWorld->m_seams.frontEnd().refreshSelection();
        return;
    }
}

// The caller must have checked the transport, the deal and the world. Money and the traded amount
// are booked when the task is planned, not when the goods arrive, so the next worker already sees
// what is left of the deal. A null result means there is nothing to carry.
std::shared_ptr<ai::task> building_trading_post::planTraderWork()
{
    deal* d = m_pServedDeal;
    base* transport = m_pServedTransport;
    const auto type = static_cast<resource::type>(d->m_iResource);
    const resource record{type, 0.0f, false, false};
    m_flWaitStart = gameNow() + WAIT_WHILE_WORKED;
    if (d->m_bImport) {
        const float held = freeStockOf(*transport, type);
        if (held <= 0.0f) return nullptr;
        auto plan = std::make_shared<ai::task>();
        plan->addWalkAndWait(getEntranceNode(), 0.0f, -1);
        gpWorld->addMoneyFlow(-held * d->m_flPrice, MONEY_IMPORT);
        d->m_flTraded += held;
        plan->addDeliverTo(this, transport, record, held, false, true);
        return plan;
    }
    const float limit = loadLimit(type, d->m_bRiver);
    const float loaded = unpromisedStock(*transport, type);
    const float left = static_cast<float>(d->m_iAmount) - d->m_flTraded;
    const float stock = freeStockOf(*this, type);
    if (loaded >= limit || left <= kDealCrumb || stock <= kDealCrumb) return nullptr;
    // Takes the smallest of the room aboard, the stock and the rest of the deal: with a limit of
    // 1000, 400 loaded, 900 in stock and 700 still due, it is 600.
    const float amount = std::min({limit - loaded, stock, left});
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(getEntranceNode(), 0.0f, -1);
    gpWorld->addMoneyFlow(amount * d->m_flPrice, MONEY_EXPORT);
    d->m_flTraded += amount;
    plan->addFetchFrom(this, transport, record, amount, false, true);
    lowerTemporaryTarget(type, amount);
    return plan;
}

std::shared_ptr<ai::task> building_trading_post::getNextTask(citizen* c)
{
    // A waiting trader comes before the ordinary work of a building, which is used when there is
    // no trader or nothing to carry for one.
    if (m_eState == ACTIVE && m_pServedTransport && m_pServedDeal && gpWorld)
        if (std::shared_ptr<ai::task> plan = planTraderWork()) return plan;
    return building::getNextTask(c);
}

// Clears the deal from each post serving it, so that none keeps a pointer to it. Buildings of
// other kinds fail the cast and are passed over.
void releaseTradersOfDeal(const deal* d)
{
    if (!gpWorld || !d) return;
    for (base* e : gpWorld->m_aBuildings)
        if (auto* post = dynamic_cast<building_trading_post*>(e)) post->forgetDeal(d);
}

} // namespace ent
