// The simulation's frame: the steps of worldState::tick and the bookkeeping
// that frees entities and forgets every reference to them.
#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "buildings/building.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/agent.h"
#include "ent/base.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "world/move_requests.h"
#include "world/nav/nav_requests.h"
#include "world/nav/nav_thread.h"
#include "world/nav/road_wear.h"
#include "world/placement_state.h"
#include "world/seasons.h"
#include "world/vehicle_orders.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace {

thread_local bool tlFreeingEntities = false;

// Marks the thread as running entity destructors for one scope.
struct freeingEntities {
    freeingEntities() { tlFreeingEntities = true; }
    ~freeingEntities() { tlFreeingEntities = false; }
};

constexpr float kWindChangeInterval = 200.0f;
constexpr double kSpeedRate = 20.0;
// Soil recovers at the rate fallow restores a field: 0.0001 per time unit
// times fallow's nutrient gain.
constexpr float kSoilRecoveryRate = 0.0001f * 0.75f;

vec3 windVector(float degrees)
{
    const float r = degrees * 0.017453292519943295f;
    return vec3(std::cos(r), 0.0f, -std::sin(r));
}

// One first name and surname pair was once given twice; the check reports
// every citizen after the first that carries it.
void checkDuplicateName(const ent::citizen& c, bool& seen)
{
    constexpr int FIRST_NAME = 82;
    constexpr int SURNAME = 327;
    if (c.m_iFirstName != FIRST_NAME || c.m_iSurname != SURNAME) return;
    if (seen) logLine("WARNING: found second");
    seen = true;
}

} // namespace

void worldState::step(const char* name)
{
    if (m_fnStepHook) m_fnStepHook(name);
}

// A world nobody watches runs the three parts back to back; the world object
// runs its view's steps between them.
void worldState::tick()
{
    tickOpening();
    tickEntityPass();
    tickClosing();
}

void worldState::tickOpening()
{
    takePathAnswers();
    updateWind();
    step("wind");
    removeTrash();
    step("trash");
}

void worldState::tickEntityPass()
{
    updateTownRulesBeforeMerge();
    mergeNewEntities();
    step("merge");
    // Citizens count themselves again during the entity pass.
    resetJobSeekers();
    step("job seekers reset");
    restartPaths();
    step("path restarts");
    updateEntities();
    step("entities");
    updateDoors();
    step("doors");
    updateFamilies();
    step("families");
}

void worldState::tickClosing()
{
    getNextProject(false, true);
    step("construction");
    updateTownRulesAfterEntities();
    updateSeasons();
    step("seasons");
    advanceClock();
    step("clock");
    uploadRoadLinks();
    step("road links");
    if (m_bNavHandOver) releaseNavThreads(*this);
}

// What the threads worked out between two ticks reaches the town here, all
// of it and in the order it was asked: the tick waits for a slow answer
// rather than go on without it, so a town depends on its seed and its
// player, never on how fast the threads ran.
void worldState::takePathAnswers()
{
    if (!m_bNavHandOver) return;
    holdNavThreads(*this, &m_navWaits);
    handOverPathAnswers(*this);
}

void worldState::updateWind()
{
    const float now = static_cast<float>(getGameTime());
    const double dt = m_dFrameTime;
    if (now >= m_flNextWindChange) {
        m_flTargetWindAngle += randomFloat(-40.0f, 40.0f);
        m_vTargetWindDirection = windVector(m_flTargetWindAngle);
        m_flTargetWindStrength = randomFloat(0.7f, 1.2f);
        m_flNextWindChange = now + kWindChangeInterval;
    }
    const float goal = m_flWindAngle + angleDifference(m_flWindAngle, m_flTargetWindAngle);
    m_flWindAngle = static_cast<float>(approachConstant(m_flWindAngle, goal, 20.0 * dt, 20.0));
    m_vWindDirection = windVector(m_flWindAngle);
    m_flWindStrength = static_cast<float>(approachConstant(m_flWindStrength, m_flTargetWindStrength, 0.02 * dt, 0.02));
}

// Frees the trashed entities that allow it; the others are tried again on
// the next tick. Every reference the world keeps to a freed entity goes first.
void worldState::removeTrash()
{
    {
        std::lock_guard<std::mutex> lock(m_mtxEnts);
        // One pass keeps the survivors in order; the lists are rebuilt once
        // rather than once per freed entity.
        std::vector<ent::base*> kept;
        // Freed in list order: destructors post graph changes, and an order
        // that followed the addresses would differ from run to run.
        std::vector<ent::base*> freedInOrder;
        std::unordered_set<ent::base*> freed;
        kept.reserve(static_cast<size_t>(m_aEnts.size()));
        for (int i = 0; i < m_aEnts.size(); ++i) {
            ent::base* e = m_aEnts[i];
            if (!e->m_bTrash || !e->canBeDeleted()) {
                kept.push_back(e);
                continue;
            }
            forgetEntity(e);
            logLine("removing trash ent %d %s", static_cast<int>(kept.size()), e->m_sTypeName.c_str());
            freed.insert(e);
            freedInOrder.push_back(e);
        }
        if (!freed.empty()) {
            const auto isFreed = [&freed](const ent::base* e) { return freed.count(const_cast<ent::base*>(e)) > 0; };
            for (ent::base* e : kept) e->forgetFreedEntities(isFreed);
            for (ent::base* e : m_aNewEnts) e->forgetFreedEntities(isFreed);
            m_aEnts.clear();
            for (ent::base* e : kept) m_aEnts.push(e);
            const auto drop = [&](chunk_array<ent::base*>& list) {
                int w = 0;
                for (int r = 0; r < list.size(); ++r) {
                    if (!freed.count(list[r])) list[w++] = list[r];
                }
                while (list.size() > w) list.pop();
            };
            drop(m_aBuildings);
            m_floorIndex.invalidate();
            drop(m_aAgents);
            drop(m_aCitizens);
            drop(m_aCarts);
            drop(m_aPathStarts);
            freeingEntities guard;
            for (ent::base* e : freedInOrder) delete e;
        }
    }
    removeEmptyFamilies();
}

void worldState::removeEmptyFamilies()
{
    int w = 0;
    for (int r = 0; r < m_aFamilies.size(); ++r) {
        ent::family* f = m_aFamilies[r];
        if (f && f->m_aMembers.size() > 0) {
            m_aFamilies[w++] = f;
            continue;
        }
        if (!f) continue;
        logLine("removing empty family");
        // Children who married out keep no link to the household that is gone.
        for (ent::citizen* c : f->m_aChildrenMovedOut)
            if (c && c->m_pParentFamily == f) c->m_pParentFamily = nullptr;
        if (ent::building* home = f->m_pDwelling) {
            home->setFamily(nullptr);
            if (isSelected(home)) m_seams.frontEnd().refreshSelection();
        }
        delete f;
    }
    while (m_aFamilies.size() > w) m_aFamilies.pop();
}

bool worldState::isFreeingEntities() { return tlFreeingEntities; }

std::unique_lock<std::mutex> worldState::lockGraphMutex(int index)
{
    if (tlFreeingEntities) {
        logLine("ERROR: a graph mutex was asked for while freeing entities");
        assert(!"entity destructors must not take graph mutexes");
    }
    return std::unique_lock<std::mutex>(aNavMutexes[index]);
}

void worldState::deleteAllEntities()
{
    {
        std::lock_guard<std::mutex> lock(m_mtxEnts);
        freeingEntities guard;
        for (ent::base* e : m_aEnts) delete e;
        for (ent::base* e : m_aNewEnts) delete e;
        m_aEnts.clear();
        m_aNewEnts.clear();
    }
    m_aBuildings.clear();
    m_aAgents.clear();
    m_aCitizens.clear();
    m_aCarts.clear();
    {
        std::lock_guard<std::mutex> starts(m_mtxPathStarts);
        m_aPathStarts.clear();
    }
    for (ent::family* f : m_aFamilies) delete f;
    m_aFamilies.clear();
    freeOrders(*this);
}

void worldState::forgetEntity(ent::base* e)
{
    m_seams.frontEnd().forgetViewedEntity(e);
    if (m_pHover == e) m_pHover = nullptr;
    if (m_pCampLeader == e) m_pCampLeader = nullptr;
    if (m_pCurrentProject == e) m_pCurrentProject = nullptr;
    if (m_pConstructionDepartment == e) m_pConstructionDepartment = nullptr;
    if (e->isBuilding()) {
        const int p = m_aProjects.indexOf(e);
        if (p >= 0) m_aProjects.erase(p, 1);
    }
    for (ent::base* b : m_aBuildings) {
        if (b == e || !b->isBuilding()) continue;
        auto* building = static_cast<ent::building*>(b);
        if (e->isAgent()) building->forgetFreedStaff(e);
        building->forgetFreed(e);
    }
    if (e->isAgent())
        for (department& d : m_aDepartments) {
            if (d.m_pHead == e) d.m_pHead = nullptr;
            ent::building::dropCitizen(d.m_aStaff, e);
        }
    // Placement asks an outline's owner what it is, and the orders are
    // worked from their two ends: neither may outlive the entity.
    for (int i = m_aOccupiedSpace.size() - 1; i >= 0; --i)
        if (m_aOccupiedSpace[i].m_pOwner == e) removeOccupiedSpace(i);
    dropMoveRequestsOf(*this, e);
    for (ent::family* f : m_aFamilies)
        if (f) f->forgetEntity(e);
    forgetOrderEntity(*this, e);
    {
        std::lock_guard<std::mutex> lock(m_mtxPathStarts);
        m_aPathStarts.removeAll(e);
    }
    m_seams.frontEnd().forgetEntity(e);
}

void worldState::removeOccupiedSpace(int i)
{
    if (i < 0 || i >= m_aOccupiedSpace.size()) return;
    m_seams.gpu().hideClaimedGround(m_aOccupiedSpace[i]);
    const bool path = m_aOccupiedSpace[i].m_bPath;
    const int k = m_aOccupiedSpace[i].m_iStripIndex;
    for (occupiedSpace& record : m_aOccupiedSpace)
        if (record.m_bPath == path && record.m_iStripIndex > k) --record.m_iStripIndex;
    m_aOccupiedSpace.erase(i, 1);
}

bool worldState::isSelected(const ent::base* e) const
{
    const placementState* shown = placement();
    return shown && e && shown->m_pSelected == e;
}

void worldState::mergeNewEntities()
{
    std::lock_guard<std::mutex> lock(m_mtxEnts);
    bool newBuilding = false;
    for (ent::base* e : m_aNewEnts) newBuilding = newBuilding || e->isBuilding();
    m_aEnts.append(m_aNewEnts);
    m_aNewEnts.clear();
    m_aBuildings.clear();
    // The lists are made anew every frame, but the floor index, which costs
    // a pass over every building to make, goes stale only with a building
    // more (one less is dropped where it is freed, a footprint where it
    // changes).
    if (newBuilding) m_floorIndex.invalidate();
    m_aAgents.clear();
    m_aCitizens.clear();
    m_aCarts.clear();
    for (ent::base* e : m_aEnts) {
        if (e->isBuilding()) {
            m_aBuildings.push(e);
        } else if (e->isAgent()) {
            m_aAgents.push(e);
            if (e->isCitizen()) m_aCitizens.push(e);
        } else if (e->isCart() || e->isStoneCart()) {
            m_aCarts.push(e);
        }
    }
}

void worldState::restartPaths()
{
    std::lock_guard<std::mutex> lock(m_mtxPathStarts);
    if (!m_aRestartWalls.isEmpty())
        for (ent::base* e : m_aBuildings)
            if (ent::building* b = e->toBuilding()) b->onWallsChanged();
    collectCrossedPaths(*this);
    for (ent::base* e : m_aPathStarts)
        if (auto* a = dynamic_cast<ent::agent*>(e)) a->startPathTo(nullptr);
    m_aPathStarts.clear();
}

// Entities made during these updates wait in m_aNewEnts until the next merge.
void worldState::updateEntities()
{
    const int count = m_aEnts.size();
    bool seenNamePair = false;
    for (int i = 0; i < count && i < m_aEnts.size(); ++i) {
        ent::base* e = m_aEnts[i];
        if (m_bCheckDuplicateName && e->isCitizen()) checkDuplicateName(*static_cast<ent::citizen*>(e), seenNamePair);
        e->update();
    }
}

void worldState::updateFamilies()
{
    for (int i = 0; i < m_aFamilies.size(); ++i)
        if (m_aFamilies[i]) m_aFamilies[i]->update();
}

void worldState::updateDoors()
{
    const double now = getGameTime();
    // Most leaves stand closed or in free slots, where a tick changes nothing.
    for (DoorInstance& door : m_aDoors)
        if (door.m_eState != DoorInstance::CLOSED && door.m_eState != DoorInstance::FREE)
            door.update(now, m_dFrameTime);
}

void worldState::updateSeasons()
{
    const double t = std::fmod(getGameTime(), YEAR_LENGTH);
    static_cast<seasonValues&>(*this) = computeSeasons(t, m_flSnowAmount);
    if (m_flSnowAmount == 0.0f) {
        const float amount = static_cast<float>(m_dFrameTime) * kSoilRecoveryRate;
        soil::recover(m_aSoilZones, vec3(amount, amount, amount));
    }
}

void worldState::advanceClock()
{
    const double seconds = m_pInput->frameSeconds();
    m_dFrameTime = 0.0;
    if (!m_bPaused) {
        if (m_bSkipTimeStep) {
            m_bSkipTimeStep = false;
        } else {
            m_dFrameTime = m_flGameSpeedCoef * (seconds * m_dGameSpeed);
            std::atomic_ref<double>(m_dYearTime).store(m_dYearTime + m_dFrameTime);
        }
    }
    if (m_dYearTime > YEAR_LENGTH) {
        m_iClockWrap.fetch_add(1, std::memory_order_acq_rel);
        std::atomic_ref<double>(m_dYearTime).store(m_dYearTime - YEAR_LENGTH);
        std::atomic_ref<int>(m_iYear).store(m_iYear + 1);
        m_iClockWrap.fetch_add(1, std::memory_order_acq_rel);
    }
    m_dGameSpeed = approachConstant(m_dGameSpeed, m_dTargetGameSpeed, kSpeedRate * seconds, kSpeedRate);
    if (m_bPaused) m_dGameSpeed = 0.0;
    m_pClock->advance(seconds);
}

// The navigation thread fades the links between ticks and tests may read
// them from other threads: the table is read under their lock.
void worldState::uploadRoadLinks()
{
    readRoadLinks(*this, [this](int linksCount) {
        if (linksCount > RoadLink::REGULAR_LIMIT - 1) logLine("m_iLinksCount overflow");
        if (!m_bRoadWearUpdated.load(std::memory_order_acquire)) return;
        const int count = std::clamp(linksCount, 0, m_aLinks.size());
        const uint64_t look = roadLinksLook(m_aLinks.data(), count);
        if (look != m_iUploadedLinksLook || count != m_iUploadedLinks) {
            m_seams.gpu().bufferSubData(m_iRoadLinkVBO, 0, static_cast<size_t>(count) * sizeof(RoadLink),
                                        m_aLinks.data());
            m_iUploadedLinks = count;
            m_iUploadedLinksLook = look;
        }
        m_bRoadWearUpdated.store(false, std::memory_order_release);
        m_cvNavQueue.notify_one();
    });
}
