/*
 * Runs a forestry through plans: getNextTask compares how full the stocks are and has a worker
 * process a log, plant a tree or wait for a partner. Waiting workers gather in m_aIdleWorkers
 * through addIdleWorker, and chooseHarvestSite sends the first two to a log together. m_pLogSite
 * keeps a second log still to be fetched, so the next pair goes there before a new tree is picked.
 * When the forestry is demolished, that site is orphaned and another forestry may adopt it. Sites
 * and waiting workers are held by plain pointers, which forgetFreed clears.
 */
#include "buildings/town/building_forestry.h"

#include <algorithm>
#include <cmath>

#include "app/localisation.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/building_tree_harvest.h"
#include "buildings/town/building_tree_plant.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/placement_state.h"
#include "world/spatial_lookups.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Logs wait in store up to this many; the products have room for far more,
// and Bark is made only once the player raises its limit.
constexpr float kLogLimit = 12.0f;
constexpr float kProductLimit = 10000.0f;
// Trees are looked for inside this square around the world origin.
constexpr float kTreeReach = 5000.0f;
// Keeps the second log just inside the square of kTreeReach, even when its tree stands at the
// edge.
constexpr float kSecondLogClamp = 4999.9f;
constexpr float kSecondLogShift = 10.0f;
// Trees that give a second log: the pine always, the spruce once grown.
constexpr int kPine = 7;
constexpr int kSpruce = 11;
constexpr float kPartnerWait = 0.5f;
constexpr float kWorkWalkWait = 0.5f;
constexpr float kWorkWait = 20.0f;
constexpr float kPlantReturnWait = 1.0f;

resource record(resource::type type) { return resource{type, 0.0f, false, false}; }

// Without a world the index is -1, the same value the plans pass for empty hands.
int toolModel(const char* name) { return gpWorld ? gpWorld->m_assets.getModelIndex(str(name)) : -1; }
int axeModel() { return toolModel("citizen_tool_axe.tst2"); }
int shovelModel() { return toolModel("citizen_tool_shovel.tst2"); }

float flatDistance(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool isUnlimited(float amount) { return amount >= resource::UNLIMITED; }

std::shared_ptr<ai::task> newPlan(int32_t type)
{
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = type;
    // Every plan but the waiting one ends back at the forestry by itself.
    plan->m_bWorkLoop = false;
    return plan;
}

// The closing step of each plan made by newPlan: the worker returns to the entrance, and WORK_LOOP
// is given the forestry. Since newPlan switches the plan's own loop off, a plan without this step
// would not lead him back.
void backAtWork(ai::task& plan, building& forestry, float wait, int tool)
{
    plan.addAction(forestry.m_pEntrance, wait, nullptr, ai::action::WORK_LOOP, false, tool, &forestry, 0.0f);
}

// The forest search skips trees at or below MATURE_AGE, so the age test matters for spruces taken
// from the chop lists.
bool secondLogTree(const TreeInstance& tree, float age)
{
    return tree.m_iKind == kPine || (tree.m_iKind == kSpruce && age > building_forestry::MATURE_AGE);
}

} // namespace

building_forestry::building_forestry() { m_bStraightCartWalk = true; }

void building_forestry::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_forestry.tst", "building_forestry.build");
        // The log store is drawn by the forestry itself, as full as its stock.
        buildingPart* logs = addTownPart(*this, "building_forestry_logs.tst", nullptr, vec3(110.0f, 0.0f, -100.0f));
        logs->m_bVisible = false;
    }
    m_iMaxWorkers = 5;
    m_iBuilders = 5;
    m_iVacancySex = citizen::MALE;
    m_iMaxLaborers = 0;
    m_flStorageCapacity = 35000.0f;
    // Limits are 12 for logs and 10000 for the products. The result tells whether they were newly
    // set, so a bark limit chosen by the player is not reset to zero when init runs again.
    const bool fresh = limitByDefault(*this, {{resource::LOGS, kLogLimit},
                                              {resource::WOOD, kProductLimit},
                                              {resource::FIREWOOD, kProductLimit},
                                              {resource::BARK, kProductLimit}});
    // A new forestry strips no bark until the player asks for it.
    for (resource& limit : m_aStockLimits)
        if (fresh && limit.m_eType == resource::BARK) limit.m_flAmount = 0.0f;
    createFence(str("fence_wood15sections.tst"));
}

namespace {

// The forestry's record after the building's, up to its waiting workers.
auto forestryFields(building_forestry& f) { return std::tie(f.m_pLogsNode, f.m_pFellingSite, f.m_pLogSite); }

} // namespace

// The order here is the record's format: base data, the three references, then the list of waiting
// workers. load reads in the same order, so a change to one needs the same change in the other.
void building_forestry::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, forestryFields(*this));
    recordFields::saveRefList(ar, m_aIdleWorkers);
}

void building_forestry::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, forestryFields(*this));
    // Each waiting worker is one reference; a forestry never has more
    // waiting than it has places.
    const int32_t count = readCount(ar, 4);
    // The count is checked before the list is sized by it.
    if (count > MAX_WAITING) failLoad("waiting worker count out of range", count);
    m_aIdleWorkers.clear();
    m_aIdleWorkers.resize(count);
    for (agent*& worker : m_aIdleWorkers) {
        // A slot that stays null is dropped from the list by the next update.
        worker = nullptr;
        ar.readEntRef(&worker);
    }
}

void building_forestry::update()
{
    chunk_array<resource::type> onSale;
    if (m_eState == ACTIVE && !m_aWorkers.isEmpty()) onSale.push(resource::FIREWOOD);
    showGoodsOnSale(onSale);
    // References the saved game named but that are no workers of ours (or
    // the same worker twice) leave the waiting list.
    for (int i = m_aIdleWorkers.size() - 1; i >= 0; --i)
        if (!m_aIdleWorkers[i] || m_aIdleWorkers.indexOf(m_aIdleWorkers[i]) != i) m_aIdleWorkers.erase(i);
    building::update();
}

bool building_forestry::makes(const resource::type& type) const
{
    return type == resource::WOOD || type == resource::LOGS || type == resource::FIREWOOD || type == resource::BARK;
}

bool building_forestry::sellsResource(const resource::type& type)
{
    return type == resource::FIREWOOD && !m_aWorkers.isEmpty();
}

float building_forestry::getPrice(const resource::type& type)
{
    if (type != resource::FIREWOOD) return 0.0f;
    // Without a world the factor counts as 1. A factor of 1.5 makes the price 0.015.
    return 0.01f * (gpWorld ? gpWorld->m_flMarketPriceFactor : 1.0f);
}

void building_forestry::createNodes()
{
    const mat4& frame = firstPartFrame(*this);
    m_pEntrance = addNode(frame.transformPoint(vec3(0.0f, 0.0f, 0.0f)), true, false, true, true);
    m_pWorkNode = addNode(frame.transformPoint(vec3(-7.0f, 0.0f, -70.0f)), true, false, true, true);
    m_pCartNode = addNode(m_matWorld.transformPoint(vec3(60.0f, 0.0f, -30.0f)), true, false, true, true);
    m_pLogsNode = addNode(frame.transformPoint(vec3(80.0f, 0.0f, -90.0f)), true, false, true, true);
    building::createNodes();
}

NavNode* building_forestry::getResourceNode(const int& type)
{
    // Logs have a node of their own at the log store; until it exists the base class chooses.
    if (type == resource::LOGS && m_pLogsNode) return m_pLogsNode;
    return building::getResourceNode(type);
}

void building_forestry::onConstructionFinished()
{
    building::onConstructionFinished();
    // The site's delivery nodes are gone; Wood gets its stack beside the store.
    if (!m_pWoodNode)
        m_pWoodNode = addNode(m_matWorld.transformPoint(vec3(80.0f, 0.0f, -20.0f)), true, false, true, true);
}

bool building_forestry::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    // The first forestry has nobody to clear its place.
    if (gpWorld && !gpWorld->findNextBuildingByName(str("building_forestry"), nullptr, false) && worldPlacement() &&
        worldPlacement()->m_iGhostTreeCount > 0)
        flags[placementFlags::FORESTRY_ON_TREES] = true;
    for (int refusal : {placementFlags::OCCUPIED, placementFlags::INACCESSIBLE, placementFlags::ON_WATER,
                        placementFlags::UNEVEN, placementFlags::FORESTRY_ON_TREES})
        if (flags[refusal]) return false;
    return true;
}

bool building_forestry::canDemolish(wstr& reason)
{
    // Even part of a log blocks demolition, so the store must be worked down to zero first.
    const float logs = getResourceAmount(resource::LOGS, true, true);
    if (logs > 0.0f || isUnlimited(logs)) {
        translate(reason, str("Need to process all logs first"), str(""));
        return false;
    }
    return building::canDemolish(reason);
}

void building_forestry::startDemolish()
{
    wstr reason;
    // A log still in the forest is left for another forestry to fetch; the
    // framework asks again and tells the player why it refuses.
    if (m_pLogSite && canDemolish(reason)) {
        m_pLogSite->m_bOrphaned = true;
        m_pLogSite = nullptr;
    }
    building::startDemolish();
}

chunk_array<chunk_array<vec3>> building_forestry::getYardPolygons()
{
    // The yard is 145 by 160 and takes in the entrance, the work node and the logs node, which are
    // placed in the same frame.
    return yardFromCorners(firstPartFrame(*this),
                           {vec3(-45, 0, -130), vec3(100, 0, -130), vec3(100, 0, 30), vec3(-45, 0, 30)});
}

void building_forestry::fireWorker(citizen* worker)
{
    // He leaves the waiting list before the base class lets him go, so sendPair cannot pick him
    // for a log afterwards.
    removeIdleWorker(worker);
    building::fireWorker(worker);
}

// Drops each plain pointer to the freed entity. The argument is compared by address and not read,
// and the list is walked backwards so that erasing skips no entry.
void building_forestry::forgetFreed(base* freed)
{
    if (freed == m_pFellingSite) m_pFellingSite = nullptr;
    if (freed == m_pLogSite) m_pLogSite = nullptr;
    for (int i = m_aIdleWorkers.size() - 1; i >= 0; --i)
        if (static_cast<base*>(m_aIdleWorkers[i]) == freed) m_aIdleWorkers.erase(i);
}

float building_forestry::heldStock(resource::type type) const { return getResourceAmount(type, false, true); }

float building_forestry::availableStock(resource::type type) const { return getResourceAmount(type, false, false); }

// Gives the share of the limit that is filled, so 6 logs of 12 give 0.5. A good with a limit of
// zero counts as full, and so does a product while less than one whole log is available, because
// neither can be worked on now. getNextTask takes the lowest share as the most urgent.
float building_forestry::fillRatio(resource::type type)
{
    const float limit = getStockLimit(type);
    if (limit <= 0.0f) return 1.0f;
    if (type != resource::LOGS && availableStock(resource::LOGS) < 1.0f) return 1.0f;
    return heldStock(type) / limit;
}

std::shared_ptr<ai::task> building_forestry::createWaitingTask()
{
    // Made without newPlan, so the plan's loop setting keeps its default. Its one step makes the
    // worker join the others at the entrance.
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = ai::PLAN_WAIT_FOR_LOG_PARTNER;
    plan->addAction(m_pEntrance, 0.0f, this, ai::action::JOIN_WOODCUTTERS, false, -1, nullptr, 0.0f);
    return plan;
}

std::shared_ptr<ai::task> building_forestry::getNextTask(citizen* worker)
{
    if (m_eState != ACTIVE) return building::getNextTask(worker);
    const float k = fillRatio(resource::LOGS);
    const float l = fillRatio(resource::WOOD);
    const float m = fillRatio(resource::FIREWOOD);
    const float n = fillRatio(resource::BARK);
    const float q = std::min({k, l, m, n});
    // Planting comes first once each stock is more than a tenth full. With logs at 0.5 and wood at
    // 0.01 the lowest share is 0.01, so nobody plants on this path and sawing is considered
    // further down.
    if (q > 0.1f)
        if (std::shared_ptr<ai::task> plant = createPlantTask()) return plant;
    if (!m_bEmptying) {
        // Trees marked for felling come before the stock limits, though not while the forestry is
        // being emptied.
        if (gpWorld && (!gpWorld->m_aChopList.isEmpty() || !gpWorld->m_aManualChopList.isEmpty()))
            return createWaitingTask();
        // A log needs two carriers, so a forestry with one worker does not start felling for
        // stock. Logs must also be the scarcest good, unless the storage is full. With no logs at
        // all the products count as full, which makes logs the lowest share.
        if (heldStock(resource::LOGS) < getStockLimit(resource::LOGS) && m_aWorkers.size() >= 2 &&
            (k == q || isStorageFull()))
            return createWaitingTask();
    }
    // A second log already lying in the forest is fetched even while emptying, as this test stands
    // outside the block above.
    if (m_pLogSite) return createWaitingTask();
    // The plans below each use up one log, so they need a whole one in store.
    if (isStorageFull() || availableStock(resource::LOGS) < 1.0f) return building::getNextTask(worker);
    std::shared_ptr<ai::task> plan;
    // The product must be below its limit and also have the lowest share. On a tie the order is
    // wood, firewood, bark.
    if (getStockLimit(resource::WOOD) > availableStock(resource::WOOD) && l == q)
        plan = createSawTask();
    else if (getStockLimit(resource::FIREWOOD) > availableStock(resource::FIREWOOD) && m == q)
        plan = createFirewoodTask();
    else if (getStockLimit(resource::BARK) > availableStock(resource::BARK) && n == q)
        plan = createBarkTask();
    return plan ? plan : building::getNextTask(worker);
}

void building_forestry::giveTask(agent* worker, std::shared_ptr<ai::task> plan)
{
    // The worker leaves the list before he gets the plan, so he is not counted as half of a pair
    // while he works elsewhere.
    m_aIdleWorkers.removeAll(worker);
    worker->setTask(std::move(plan), false);
}

// Returns true when a pair is waiting that chooseHarvestSite can send out, and false when the
// worker is alone or was given other work. Logs in store are processed before new ones are
// fetched, and planting is the last choice before he stays. An exception is a pair with a visible
// second log, which is reported at once.
bool building_forestry::addIdleWorker(agent* worker)
{
    if (!worker) return false;
    if (!m_aIdleWorkers.contains(worker)) m_aIdleWorkers.push(worker);
    adoptOrphanedLogSite();
    if (m_pLogSite && m_aIdleWorkers.size() >= 2 && m_pLogSite->m_bLogVisible) return true;
    if (availableStock(resource::LOGS) >= 1.0f) {
        std::shared_ptr<ai::task> plan;
        const float wood = availableStock(resource::WOOD), firewood = availableStock(resource::FIREWOOD);
        const float firewoodLimit = getStockLimit(resource::FIREWOOD);
        // With wood in store and no firewood at all, firewood comes first.
        const bool firewoodFirst = wood > 0.0f && firewood == 0.0f && firewoodLimit > 0.0f;
        // Here the limits alone decide, not the shares used in getNextTask. With wood at 50 and
        // firewood at 0 the worker chops firewood; with both at 0 he saws wood.
        if (getStockLimit(resource::WOOD) > wood && !firewoodFirst)
            plan = createSawTask();
        else if (firewoodLimit > firewood)
            plan = createFirewoodTask();
        else if (getStockLimit(resource::BARK) > availableStock(resource::BARK))
            plan = createBarkTask();
        if (plan) {
            giveTask(worker, std::move(plan));
            return false;
        }
    }
    if (heldStock(resource::LOGS) >= 1.0f)
        if (std::shared_ptr<ai::task> plant = createPlantTask()) {
            giveTask(worker, std::move(plant));
            return false;
        }
    return m_aIdleWorkers.size() >= 2;
}

void building_forestry::removeIdleWorker(agent* worker) { m_aIdleWorkers.removeAll(worker); }

// Takes the first orphaned site in the world's building order, unless one is already held.
// Clearing the mark at once stops a second forestry from taking the same log.
void building_forestry::adoptOrphanedLogSite()
{
    if (m_pLogSite || !gpWorld) return;
    for (base* e : gpWorld->m_aBuildings) {
        auto* site = dynamic_cast<building_tree_harvest*>(e);
        if (!site || !site->m_bOrphaned || site->m_bTrash) continue;
        site->m_bOrphaned = false;
        m_pLogSite = site;
        return;
    }
}

// A site opened in this entity pass joins the buildings only at the next
// tick's merge: a second pair waiting in the same pass must not take it for
// gone, or the log would lie in the forest for good.
bool building_forestry::logSiteStands() const
{
    if (!m_pLogSite || !gpWorld || m_pLogSite->m_bTrash) return false;
    return gpWorld->m_aBuildings.contains(m_pLogSite) || gpWorld->m_aNewEnts.contains(m_pLogSite);
}

// Returns the index of a tree to fell, or -1. The two chop lists come first and the nearest mature
// wild tree on the main island second. An entry is removed as it is read, so call this only when a
// pair is ready to go.
int building_forestry::pickTree()
{
    if (!gpWorld) return -1;
    for (chunk_array<int>* list : {&gpWorld->m_aChopList, &gpWorld->m_aManualChopList}) {
        while (!list->isEmpty()) {
            const int tree = (*list)[0];
            // Erased before the check, so an entry naming a missing tree is skipped once and
            // cannot hold up the list.
            list->erase(0);
            if (tree >= 0 && tree < gpWorld->m_aTrees.size() && gpWorld->m_aTrees[tree]) return tree;
            logLine("WARNING: chop list names tree %d of %d; skipped", tree, gpWorld->m_aTrees.size());
        }
    }
    const double now = gpWorld->getGameTime();
    // Looking through all trees is costly, so after a search without result the forest is left
    // alone for FOREST_SEARCH_PAUSE. Marked trees are not held back by this.
    if (now < m_dNextForestSearch) return -1;
    int best = -1;
    float bestDistance = 0.0f;
    for (int i = 0; i < gpWorld->m_aTrees.size(); ++i) {
        const TreeInstance* t = gpWorld->m_aTrees[i];
        if (!t || t->m_iState != TreeInstance::WILD || t->m_iIsland != gpWorld->m_iMainIsland) continue;
        if (std::fabs(t->m_vPos.x) >= kTreeReach || std::fabs(t->m_vPos.z) >= kTreeReach) continue;
        if (now - static_cast<double>(t->m_flBirthTime) <= MATURE_AGE) continue;
        const float d = flatDistance(t->m_vPos, m_vPos);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    if (best < 0) m_dNextForestSearch = now + FOREST_SEARCH_PAUSE;
    return best;
}

building_tree_harvest* building_forestry::openSite(int tree, const vec3& at, float angle)
{
    auto* site = new building_tree_harvest();
    // The world receives the site through its list of new entities, while m_pFellingSite or
    // m_pLogSite keeps a pointer to it. Position and tree index are set before construction
    // starts.
    gpWorld->m_aNewEnts.push(site);
    site->setTypeName();
    site->init();
    site->m_flAngle = angle;
    site->setPosition(vec3(at.x, 0.0f, at.z));
    site->m_iTreeIndex = tree;
    site->updateTransforms();
    site->startConstruction();
    return site;
}

// Sends a waiting pair to the second log if there is one, otherwise to a newly picked tree. A log
// site that no longer stands is forgotten first, which makes room for an orphaned one.
void building_forestry::chooseHarvestSite()
{
    if (!logSiteStands()) m_pLogSite = nullptr;
    adoptOrphanedLogSite();
    // This must come before pickTree, or a lone worker would use up an entry of the chop list.
    if (m_aIdleWorkers.size() < 2 || !gpWorld) return;
    if (m_pLogSite) {
        building_tree_harvest& site = *m_pLogSite;
        NavNode* nearEnd = site.m_pEntrance;
        NavNode* farEnd = site.m_pFarNode;
        // The first worker goes to the end of the log nearer to the forestry, the partner to the
        // other.
        if (nearEnd && farEnd && flatDistance(farEnd->vPos, m_vPos) < flatDistance(nearEnd->vPos, m_vPos))
            std::swap(nearEnd, farEnd);
        // Cleared before the pair leaves, so the next pair is not sent to the same log.
        m_pLogSite = nullptr;
        sendPair(site, nearEnd, farEnd);
        return;
    }
    const int tree = pickTree();
    if (tree < 0) return;
    TreeInstance& felled = *gpWorld->m_aTrees[tree];
    const float age = static_cast<float>(gpWorld->getGameTime() - static_cast<double>(felled.m_flBirthTime));
    // The new state takes the tree out of the forest search, which accepts wild trees alone,
    // before another pair can pick it.
    felled.m_iState = TreeInstance::FELLED;
    m_pFellingSite = openSite(tree, felled.m_vPos, 0.0f);
    if (secondLogTree(felled, age)) {
        // The second log lies 10 further along both axes, held within the map square: a tree at x
        // 4995 would give 5005 and gets 4999.9. If that place is not clear, the log takes the
        // tree's own position.
        vec3 at(std::clamp(felled.m_vPos.x + kSecondLogShift, -kSecondLogClamp, kSecondLogClamp), 0.0f,
                std::clamp(felled.m_vPos.z + kSecondLogShift, -kSecondLogClamp, kSecondLogClamp));
        if (gpWorld && !gpWorld->isPlacementClear(at, nullptr, false))
            at = vec3(felled.m_vPos.x, 0.0f, felled.m_vPos.z);
        // Gives an angle from 0 to 9.99 in steps of 0.01; a remainder of 250 gives 2.5.
        const float angle = static_cast<float>(gameRandom() % 1000) / 1000.0f * 10.0f;
        // Kept after this pair has left, so that the next one finds the second log.
        m_pLogSite = openSite(tree, at, angle);
        m_pFellingSite->m_pLinkedLogSite = m_pLogSite;
    }
    sendPair(*m_pFellingSite, m_pFellingSite->m_pEntrance, m_pFellingSite->m_pFarNode);
}

// Needs at least two waiting workers, whose plans are built side by side. The first books the log
// into the store, while the partner walks along to the logs node without a transfer, so one log
// carried by two is counted once.
void building_forestry::sendPair(building_tree_harvest& site, NavNode* nearEnd, NavNode* farEnd)
{
    agent* feller = m_aIdleWorkers[0];
    agent* partner = m_aIdleWorkers[1];
    const int axe = axeModel();
    auto first = newPlan(ai::PLAN_CARRY_LOG);
    first->addAction(nearEnd, 0.0f, &site, ai::action::FELL_TREE, false, axe, nullptr, 0.0f);
    first->addResourceTransfer(m_pLogsNode, 0.0f, resource::getCarryModel(resource::LOGS), this, record(resource::LOGS),
                               1.0f, 0.0f, ai::action::STAT_PRODUCED);
    first->addAction(m_pLogsNode, 0.0f, nullptr, ai::action::RELEASE_LED_ANIMAL, false, -1, nullptr, 0.0f);
    backAtWork(*first, *this, 0.0f, -1);
    auto second = newPlan(ai::PLAN_CARRY_LOG);
    second->addAction(farEnd, kPartnerWait, &site, ai::action::CARRY_LOG, false, axe, nullptr, 0.0f);
    second->addWalkAndWait(m_pLogsNode, 0.0f, -1);
    second->addWalkAndWait(m_pEntrance, 0.0f, -1);
    backAtWork(*second, *this, 0.0f, -1);
    // Both leave the list before their plans are set, as in giveTask.
    m_aIdleWorkers.erase(0, 2);
    feller->setTask(std::move(first), false);
    partner->setTask(std::move(second), false);
}

// The shared course of sawing, chopping and peeling: fetch one log, carry it to the work node,
// wait at the entrance, then book the products. The log is spent before the wait and the products
// come after it, so goods do not exist twice in the meantime.
std::shared_ptr<ai::task> building_forestry::createProcessingTask(int32_t type, const resource& first,
                                                                  const resource& second, bool sawing)
{
    auto plan = newPlan(type);
    plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
    plan->addResourceTransfer(m_pLogsNode, 0.0f, -1, this, record(resource::LOGS), -1.0f, 0.0f, ai::action::STAT_SPENT);
    plan->addWalkAndWait(m_pWorkNode, kWorkWalkWait, resource::getCarryModel(resource::LOGS));
    if (sawing) plan->addAction(m_pWorkNode, 0.0f, this, ai::action::SAW_SOUND, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(m_pEntrance, kWorkWait, -1);
    // A product without a positive amount gets no step, which lets a plan have one product or two.
    for (const resource& product : {first, second})
        if (product.m_flAmount > 0.0f)
            plan->addResourceTransfer(getResourceNode(product.m_eType), 0.0f, -1, this, record(product.m_eType),
                                      product.m_flAmount, 0.0f, ai::action::STAT_PRODUCED);
    backAtWork(*plan, *this, 0.0f, -1);
    return plan;
}

std::shared_ptr<ai::task> building_forestry::createSawTask()
{
    return createProcessingTask(ai::PLAN_SAW_LOGS, resource{resource::WOOD, LOG_WOOD, false, false}, resource{}, true);
}

std::shared_ptr<ai::task> building_forestry::createFirewoodTask()
{
    return createProcessingTask(ai::PLAN_CHOP_FIREWOOD, resource{resource::FIREWOOD, LOG_FIREWOOD, false, false},
                                resource{}, false);
}

std::shared_ptr<ai::task> building_forestry::createBarkTask()
{
    // Peeling is the one plan with two products: the same log yields bark and some firewood.
    return createProcessingTask(ai::PLAN_PEEL_BARK, resource{resource::BARK, LOG_BARK, false, false},
                                resource{resource::FIREWOOD, BARK_FIREWOOD, false, false}, false);
}

// Returns null without an entrance or a seedling, and the callers then look for other work. A
// successful call reserves the seedling at once, before the worker sets out, so the plan has to be
// given to someone and not just tried out.
std::shared_ptr<ai::task> building_forestry::createPlantTask()
{
    if (!m_pEntrance) return nullptr;
    auto* seedling = dynamic_cast<building_tree_plant*>(findNearestSeedling(m_pEntrance->vPos));
    if (!seedling) return nullptr;
    seedling->m_bPlantingReserved = true;
    const int shovel = shovelModel();
    auto plan = newPlan(ai::PLAN_PLANT_TREE);
    plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
    plan->addAction(seedling->getEntranceNode(), 0.0f, seedling, ai::action::PLANT_SEEDLING, false, shovel, nullptr,
                    0.0f);
    backAtWork(*plan, *this, kPlantReturnWait, shovel);
    return plan;
}

// Says that all work is done only when nothing is left to do. Text from the base class wins, and
// any good below its limit, marked tree, waiting log or seedling leaves the text empty. Bark at
// limit 0 does not hold the message back, as 0 is not below 0.
wstr building_forestry::getStatusText()
{
    wstr text = building::getStatusText();
    if (!text.isEmpty()) return text;
    for (const resource::type type : {resource::LOGS, resource::WOOD, resource::FIREWOOD, resource::BARK})
        if (availableStock(type) < getStockLimit(type)) return text;
    if (gpWorld && (!gpWorld->m_aChopList.isEmpty() || !gpWorld->m_aManualChopList.isEmpty())) return text;
    if (m_pLogSite || (m_pEntrance && findNearestSeedling(m_pEntrance->vPos))) return text;
    translate(text, str("All work is done. Nothing to do now"), str(""));
    return text;
}

} // namespace ent
