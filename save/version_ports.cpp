#include "save/version_ports.h"

#include <cmath>
#include <unordered_set>

#include "buildings/building.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/nav_node.h"
#include "save/level_settings.h"
#include "save/saved_game_items.h"
#include "world/map_view.h"
#include "world/nav/path_cache.h"

namespace {

bool isNumber(const vec3& v) { return !std::isnan(v.x) && !std::isnan(v.y) && !std::isnan(v.z); }

// No cached path, entry node or fishing spot may keep a node that is freed.
void forgetNodes(uiMapView& w, const std::unordered_set<NavNode*>& gone)
{
    for (chunk_array<PathCacheEntry*>& list : w.m_aPathCache) {
        int kept = 0;
        for (int i = 0; i < list.size(); ++i) {
            PathCacheEntry* e = list[i];
            if (gone.count(e->pFrom) || gone.count(e->pTo))
                delete e;
            else
                list[kept++] = e;
        }
        list.resize(kept);
    }
    if (gone.count(w.m_pLandEntryNode)) w.m_pLandEntryNode = nullptr;
    if (gone.count(w.m_pRiverEntryNode)) w.m_pRiverEntryNode = nullptr;
    for (fishingSpot& s : w.m_aFishingSpots)
        if (gone.count(s.m_pNode)) s.m_pNode = nullptr;
}

// Moves of goods to or from a camp or cart parking cannot be carried out.
void dropParkingMoves(uiMapView& w)
{
    const auto isParking = [](const ent::building* b) {
        return b && (b->getTypeName() == "building_camp_parking" || b->getTypeName() == "building_cart_parking");
    };
    int kept = 0;
    for (int i = 0; i < w.m_aMoveRequests.size(); ++i) {
        const moveRequest& m = w.m_aMoveRequests[i];
        if (!isParking(m.m_pSource) && !isParking(m.m_pDestination)) w.m_aMoveRequests[kept++] = m;
    }
    w.m_aMoveRequests.resize(kept);
}

} // namespace

int dropInvalidNodes(uiMapView& w)
{
    std::unordered_set<NavNode*> gone;
    for (NavNode* n : w.m_aNodes)
        if (!isNumber(n->vPos)) gone.insert(n);
    if (!gone.empty()) {
        forgetNodes(w, gone);
        int kept = 0;
        for (int i = 0; i < w.m_aNodes.size(); ++i) {
            NavNode* n = w.m_aNodes[i];
            if (gone.count(n)) {
                logLine("WARNING: Invalid node found. Deleting");
                continue;
            }
            w.m_aNodes[kept++] = n;
        }
        w.m_aNodes.resize(kept);
        for (NavNode* n : w.m_aNodes)
            for (NavNode*& neighbour : n->aNeighbours)
                if (gone.count(neighbour)) neighbour = nullptr;
        for (NavNode* n : gone) delete n;
    }
    for (NavNode* n : w.m_aNodes) {
        if (!n->aNeighbours.contains(nullptr)) continue;
        logLine("WARNING: Invalid node connection found. Deleting");
        n->aNeighbours.removeAll(nullptr);
    }
    return static_cast<int>(gone.size());
}

void applyVersionPorts(uiMapView& w, int32_t version)
{
    if (version < saved::V_RIVER_ENTRY && !w.m_pRiverEntryNode && w.m_pLevel) {
        if (NavNode* node = w.createNavNode(w.m_pLevel->m_vRiverEntry, false)) {
            node->bWater = true;
            w.m_aNodes.push(node);
            node->relink(asSpan(w.m_aNodes), true, false);
            w.m_pRiverEntryNode = node;
        }
    }
    dropInvalidNodes(w);
    if (version < saved::V_PARKING_MOVES) {
        dropParkingMoves(w);
        if (version >= saved::V_PATH_CACHE_LISTS) w.postRecomputeIslandsRequest();
    }
}
