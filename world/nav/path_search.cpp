#include "world/nav/path_search.h"

#include <cmath>
#include <functional>
#include <queue>
#include <vector>

#include "core/tables.h"
#include "ent/nav_node.h"
#include "world/map_view.h"
#include "world/nav/road_wear.h"

namespace {

struct openEntry {
    float f;  // cost so far plus the straight x-z distance still to go
    NavNode* node;
    bool operator>(const openEntry& o) const { return f > o.f || (f == o.f && std::less<NavNode*>()(o.node, node)); }
};

pathPoint pointOf(const NavNode* node) {
    pathPoint p;
    p.m_vPos = node->vPos;
    p.m_pDoor = node->pDoor;
    p.m_pEnt = node->pBuilding;
    return p;
}

pathPoint flatPointOf(const NavNode* node) {
    pathPoint p;
    p.m_vPos = vec3(node->vPos.x, 0.0f, node->vPos.z);
    return p;
}

void resetSlot(int slot) {
    for (NavNode* node : gpMap->m_aNodes) {
        node->aCost[slot] = NAV_UNREACHED;
        node->aParent[slot] = nullptr;
    }
}

// Costs are x-z distances, so the straight x-z distance to the start never
// overestimates what is left: the first time the start leaves the open list
// its cost is the shortest.
bool searchFromTarget(NavNode* start, NavNode* target, int slot) {
    std::priority_queue<openEntry, std::vector<openEntry>, std::greater<openEntry>> open;
    target->aCost[slot] = 0.0f;
    open.push({navGroundDistance(target, start), target});
    while (!open.empty()) {
        const openEntry top = open.top();
        open.pop();
        NavNode* node = top.node;
        if (node == start) return true;
        // An entry left behind by a later improvement of the same node.
        if (top.f > node->aCost[slot] + navGroundDistance(node, start)) continue;
        for (NavNode* next : node->aNeighbours) {
            if (!next || next->isDeleted()) continue;
            const float cost = node->aCost[slot] + navGroundDistance(node, next);
            if (next->aCost[slot] > cost) {
                next->aCost[slot] = cost;
                next->aParent[slot] = node;
                open.push({cost + navGroundDistance(next, start), next});
            }
        }
    }
    return false;
}

}  // namespace

float navGroundDistance(const NavNode* a, const NavNode* b) {
    const float dx = a->vPos.x - b->vPos.x;
    const float dz = a->vPos.z - b->vPos.z;
    return std::sqrt(dx * dx + dz * dz);
}

chunk_array<pathPoint> findPathAStar(NavNode* start, NavNode* target, ent::agent* agent, vec2& boxMin,
                                     vec2& boxMax, float& length, int slot) {
    // Slot 0 serves searches from the temporary start node, whose first
    // link is no real way and leaves no track.
    const float wear = agent && slot != 0 ? agent->m_flRoadWear : 0.0f;
    chunk_array<pathPoint> path;
    if (!start || !target || start == target || slot < 0 || slot >= NavNode::SLOTS) return path;
    if (start->canLinkTo(target, true)) {
        path.push(flatPointOf(start));
        path.push(flatPointOf(target));
        if (wear > 0.0f) addRoadWear(*gpMap, path[0].m_vPos, path[1].m_vPos, wear);
        return path;
    }
    resetSlot(slot);
    const bool reached = searchFromTarget(start, target, slot);
    length = start->aCost[slot];
    boxMin = vec2(10000.0f, 10000.0f);
    boxMax = vec2(-10000.0f, -10000.0f);
    if (reached) {
        for (NavNode* node = start; node; node = node->aParent[slot]) {
            path.push(pointOf(node));
            boxMin = vec2(std::min(boxMin.x, node->vPos.x), std::min(boxMin.y, node->vPos.z));
            boxMax = vec2(std::max(boxMax.x, node->vPos.x), std::max(boxMax.y, node->vPos.z));
        }
    }
    if (wear > 0.0f && reached) {
        for (NavNode* node = start; node && node->aParent[slot]; node = node->aParent[slot]) {
            NavNode* next = node->aParent[slot];
            if (!(node->pBuilding && next->pBuilding)) addRoadWear(*gpMap, node->vPos, next->vPos, wear);
        }
    }
    if (path.size() < 2) addDebugLine(start->vPos, target->vPos);
    return path;
}
