#include "world/nav/path_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

#include "core/tables.h"
#include "ent/nav_node.h"
#include "world/nav/road_wear.h"
#include "world/world_state.h"

namespace {

struct openEntry {
    float f; // cost so far plus the straight x-z distance still to go
    float g; // cost so far when the entry was made
    NavNode* node;
    // Equal costs go by the nodes' serials, so a route is the same in every
    // run of the same town.
    bool operator>(const openEntry& o) const { return f > o.f || (f == o.f && o.node->iSerial < node->iSerial); }
};

pathPoint pointOf(const NavNode* node)
{
    pathPoint p;
    p.m_vPos = node->vPos;
    p.m_pDoor = node->pDoor;
    p.m_pEnt = node->pBuilding;
    return p;
}

pathPoint flatPointOf(const NavNode* node)
{
    pathPoint p;
    p.m_vPos = vec3(node->vPos.x, 0.0f, node->vPos.z);
    return p;
}

// One slot's working lists, reused from search to search: the open list's
// storage and the nodes whose scratch the search wrote, which are reset when
// it ends instead of resetting every node of the graph before it starts.
struct slotScratch {
    std::vector<openEntry> open;
    std::vector<NavNode*> touched;
    bool clean = false;
};
slotScratch gaScratch[NavNode::SLOTS];
std::atomic<int64_t> giExpansions{0};

// The first search of a slot makes sure the whole column is unreached (a
// node is made so, but nothing stops other code writing scratch).
void prepareSlot(int slot)
{
    slotScratch& s = gaScratch[slot];
    if (!s.clean) {
        for (NavNode* node : gpWorld->m_aNodes) {
            node->aCost[slot] = NAV_UNREACHED;
            node->aParent[slot] = nullptr;
        }
        s.clean = true;
    }
    s.touched.clear();
    s.open.clear();
}

void releaseSlot(int slot)
{
    for (NavNode* node : gaScratch[slot].touched) {
        node->aCost[slot] = NAV_UNREACHED;
        node->aParent[slot] = nullptr;
    }
    gaScratch[slot].touched.clear();
}

void setCost(NavNode* node, float cost, NavNode* parent, int slot)
{
    if (node->aCost[slot] == NAV_UNREACHED) gaScratch[slot].touched.push_back(node);
    node->aCost[slot] = cost;
    node->aParent[slot] = parent;
}

// Costs are x-z distances, so the straight x-z distance to the start never
// overestimates what is left: the first time the start leaves the open list
// its cost is the shortest.
bool searchFromTarget(NavNode* start, NavNode* target, int slot)
{
    std::vector<openEntry>& open = gaScratch[slot].open;
    const auto later = std::greater<openEntry>();
    setCost(target, 0.0f, nullptr, slot);
    open.push_back({navGroundDistance(target, start), 0.0f, target});
    int64_t expanded = 0;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const openEntry top = open.back();
        open.pop_back();
        ++expanded;
        NavNode* node = top.node;
        if (node == start) {
            giExpansions.fetch_add(expanded, std::memory_order_relaxed);
            return true;
        }
        // An entry left behind by a later improvement of the same node.
        if (top.g > node->aCost[slot]) continue;
        for (NavNode* next : node->aNeighbours) {
            if (!next || next->isDeleted()) continue;
            const float cost = node->aCost[slot] + navGroundDistance(node, next);
            if (next->aCost[slot] > cost) {
                setCost(next, cost, node, slot);
                open.push_back({cost + navGroundDistance(next, start), cost, next});
                std::push_heap(open.begin(), open.end(), later);
            }
        }
    }
    giExpansions.fetch_add(expanded, std::memory_order_relaxed);
    return false;
}

} // namespace

float navGroundDistance(const NavNode* a, const NavNode* b)
{
    const float dx = a->vPos.x - b->vPos.x;
    const float dz = a->vPos.z - b->vPos.z;
    return std::sqrt(dx * dx + dz * dz);
}

chunk_array<pathPoint> findPathAStar(NavNode* start, NavNode* target, float roadWear, vec2& boxMin, vec2& boxMax,
                                     float& length, int slot)
{
    // Slot 0 serves searches from the temporary start node, whose first
    // link is no real way and leaves no track.
    const float wear = slot != 0 ? roadWear : 0.0f;
    chunk_array<pathPoint> path;
    if (!start || !target || start == target || slot < 0 || slot >= NavNode::SLOTS) return path;
    if (start->canLinkTo(target, true)) {
        path.push(flatPointOf(start));
        path.push(flatPointOf(target));
        if (wear > 0.0f) addRoadWear(*gpWorld, path[0].m_vPos, path[1].m_vPos, wear);
        return path;
    }
    prepareSlot(slot);
    if (!searchFromTarget(start, target, slot)) {
        releaseSlot(slot);
        return noPathFound(start, target, boxMin, boxMax, length);
    }
    length = start->aCost[slot];
    boxMin = vec2(10000.0f, 10000.0f);
    boxMax = vec2(-10000.0f, -10000.0f);
    for (NavNode* node = start; node; node = node->aParent[slot]) {
        path.push(pointOf(node));
        boxMin = vec2(std::min(boxMin.x, node->vPos.x), std::min(boxMin.y, node->vPos.z));
        boxMax = vec2(std::max(boxMax.x, node->vPos.x), std::max(boxMax.y, node->vPos.z));
    }
    if (wear > 0.0f) {
        for (NavNode* node = start; node && node->aParent[slot]; node = node->aParent[slot]) {
            NavNode* next = node->aParent[slot];
            if (!(node->pBuilding && next->pBuilding)) addRoadWear(*gpWorld, node->vPos, next->vPos, wear);
        }
    }
    releaseSlot(slot);
    return path;
}

chunk_array<pathPoint> noPathFound(const NavNode* start, const NavNode* target, vec2& boxMin, vec2& boxMax,
                                   float& length)
{
    // A search that never reached the start leaves its cost unreached.
    length = NAV_UNREACHED;
    boxMin = vec2(10000.0f, 10000.0f);
    boxMax = vec2(-10000.0f, -10000.0f);
    addDebugLine(start->vPos, target->vPos);
    return {};
}

int64_t pathSearchExpansions() { return giExpansions.load(std::memory_order_relaxed); }
