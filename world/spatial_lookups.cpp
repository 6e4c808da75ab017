/*
 * Answers small questions about the map by walking the world's lists, and does some upkeep on
 * them. The free functions start from gpWorld and give null, zero or an empty list when there is
 * none, while the worldState methods work on their own object's lists. Deposits are ranked by road
 * through nearestByRoad, but seedlings by straight ground distance, set against the rival
 * forestries.
 */
#include "world/spatial_lookups.h"

#include <cmath>

#include "buildings/building.h"
#include "ent/agent.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "world/nav/nav_graph.h"
#include "world/searches.h"
#include "world/spatial_nearest.h"
#include "world/world_state.h"

namespace {

constexpr float FAR = 1e9f;

using ent::building;

using ent::asBuilding;

bool isActive(const building* b) { return b->m_eState == building::ACTIVE; }

float flatDistance(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Forestries other than the asker's that have someone to take a seedling.
chunk_array<NavNode*> rivalForestries(worldState& world, const vec3& askerEntrance)
{
    chunk_array<NavNode*> entrances;
    for (ent::base* e : world.m_aBuildings) {
        building* b = asBuilding(e);
        if (!b || !isActive(b) || !b->isForestry() || b->m_aWorkers.isEmpty()) continue;
        NavNode* entrance = b->getEntranceNode();
        if (entrance && &entrance->vPos != &askerEntrance) entrances.push(entrance);
    }
    return entrances;
}

bool isFreeSeedling(building* b)
{
    if (!b->isTreePlant() || !isActive(b) || b->isReserved()) return false;
    const ent::base* owner = b->getOwner();
    // A seedling without an owner is free; one owned by an orchard is not.
    return !owner || !owner->isType("building_orchard");
}

bool hasFreeStock(const building* b, ent::resource::type type) { return unreservedStock(b, type) > 0.0f; }

} // namespace

void releaseFishingSpot(NavNode* node)
{
    if (!gpWorld || !node) return;
    chunk_array<fishingSpot>& spots = gpWorld->m_aFishingSpots;
    for (int i = 0; i < spots.size(); ++i) {
        if (spots[i].m_pNode != node) continue;
        // The states are exact marker values, so == is enough. Any other stock, such as that of a
        // spot already growing back, is left alone, so releasing a taken spot twice does not
        // restart its growth.
        if (spots[i].m_flStock == fishingSpot::TAKEN) {
            spots[i].m_flStock = 0.0f;
        } else if (spots[i].m_flStock == fishingSpot::COVERED) {
            removeNavNode(node);
            spots.erase(i, 1);
        }
        return;
    }
}

building* findNearestDeposit(NavNode* from, const int& resource, const bool& bAny)
{
    // The number is checked before the cast, so a resource outside the valid types never reaches
    // the stock test.
    if (!gpWorld || !from || !ent::resource::isValidType(resource)) return nullptr;
    const auto type = static_cast<ent::resource::type>(resource);
    nearestByRoad<building> search(*gpWorld, from, 0.0f);
    for (ent::base* e : gpWorld->m_aBuildings) {
        building* b = asBuilding(e);
        if (!b || !b->isDeposit() || !hasFreeStock(b, type)) continue;
        NavNode* entrance = b->getEntranceNode();
        // The camp's panel asks between ticks, while a relink may be clearing
        // and setting the entrance's island.
        if (!entrance || lockedIsland(*gpWorld, entrance) != gpWorld->m_iMainIsland || !b->hasFreeDiggingSpot())
            continue;
        // With bAny the walk ends here, before any road is measured.
        if (bAny) return b;
        search.offer(b, entrance, flatDistance(b->m_vPos, from->vPos));
    }
    return search.best();
}

building* findNearestSeedling(const vec3& point)
{
    if (!gpWorld) return nullptr;
    const chunk_array<NavNode*> rivals = rivalForestries(*gpWorld, point);
    float best = FAR;
    building* result = nullptr;
    for (ent::base* e : gpWorld->m_aBuildings) {
        building* b = asBuilding(e);
        if (!b || !isFreeSeedling(b)) continue;
        const float o = flatDistance(b->m_vPos, point);
        // A seedling farther than the best is dropped before the rivals are measured; an equal one
        // passes but cannot replace the best below, so the first met wins.
        if (best < o) continue;
        bool rivalNearer = false;
        // With the asker at 50, a rival at 40 rules the seedling out and a rival at exactly 50
        // does not.
        for (const NavNode* r : rivals) rivalNearer = rivalNearer || flatDistance(b->m_vPos, r->vPos) < o;
        if (rivalNearer) continue;
        if (o < best) {
            best = o;
            result = b;
        }
    }
    return result;
}

int countBuildingsOfType(const str& type)
{
    if (!gpWorld) return 0;
    int count = 0;
    for (ent::base* e : gpWorld->m_aEnts) {
        building* b = asBuilding(e);
        if (b && isActive(b) && b->getTypeName() == type) ++count;
    }
    return count;
}

chunk_array<ent::citizen*> collectConstructionWorkers()
{
    chunk_array<ent::citizen*> workers;
    if (!gpWorld) return workers;
    for (ent::base* e : gpWorld->m_aBuildings) {
        building* b = asBuilding(e);
        // The building's state is not tested, so workers of inactive departments and offices are
        // included.
        if (b && (b->isConstructionDepartment() || b->isConstructionOffice())) workers.append(b->m_aWorkers);
    }
    return workers;
}

int worldState::countCitizens() const
{
    int count = 0;
    for (ent::base* e : m_aCitizens) {
        const auto* a = dynamic_cast<const ent::agent*>(e);
        if (a && a->m_bResident) ++count;
    }
    return count;
}

building* worldState::getConstructionDepartment() const
{
    // The stored department wins; the scan is the fallback, and what it finds is not stored here.
    if (m_pConstructionDepartment) return asBuilding(m_pConstructionDepartment);
    for (ent::base* e : m_aEnts)
        if (e && e->isConstructionDepartment()) return asBuilding(e);
    return nullptr;
}

void worldState::updateChopList()
{
    // Rebuilt from nothing each time, so a project paused since the last call no longer
    // contributes its trees.
    m_aChopList.clear();
    for (ent::base* e : m_aProjects) {
        building* project = asBuilding(e);
        if (project && !project->m_bPaused) m_aChopList.append(project->m_aTreesToRemove);
    }
    // Felled trees are done, and an index to no tree (a damaged save) is dropped.
    for (int i = m_aChopList.size() - 1; i >= 0; --i) {
        const int tree = m_aChopList[i];
        const bool known = tree >= 0 && tree < m_aTrees.size() && m_aTrees[tree];
        // Walking from the back keeps the indices still to be visited valid after an erase.
        if (!known || m_aTrees[tree]->m_iState == TreeInstance::FELLED) m_aChopList.erase(i, 1);
    }
    // Called last, once the list holds only known trees that still stand.
    updateBuilders(false);
}

void worldState::reconsiderAllReedPoints()
{
    for (ent::base* e : m_aBuildings) {
        building* b = asBuilding(e);
        if (b && isActive(b) && b->isType("building_thatchery")) b->reconsiderReedPoints();
    }
}
