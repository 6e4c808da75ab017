/*
 * Links navigation nodes, labels them with islands, and saves and loads them. relink builds a
 * node's links from candidates within reach that no wall cuts off, then settles its island;
 * linkToCandidates adds only links that removed walls used to cut. Saving writes pointers as
 * indices, load gathers these in navNodeRefs, and resolveNavNodeRefs turns them back into pointers
 * once the lists are complete. The wall and island tests use gpWorld unchecked, so a world must
 * exist.
 */
#include "ent/nav_node.h"

#include <atomic>
#include <cmath>
#include <vector>

#include "core/archive.h"
#include "core/log.h"
#include "ent/base.h"
#include "ent/door_instance.h"
#include "ent/nav_wall.h"
#include "world/nav/nav_graph.h"
#include "world/world_state.h"

uint64_t NavNode::nextSerial()
{
    static std::atomic<uint64_t> serial{0};
    // Relaxed is enough: each caller needs a number of its own, and no other memory is ordered by
    // it.
    return serial.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// A wall confined to one chunk cannot cut a pair of nodes that both lie in
// another single chunk.
bool passesChunkFilter(const NavWall* wall, int nodeChunk, int otherChunk)
{
    // For a wall of chunk 3, two nodes in chunk 5 skip the test, while nodes in chunks 5 and 6 are
    // still tested, since the line between them may pass through chunk 3. A wall with chunk -1 is
    // tested for every pair.
    return wall->iChunk == -1 || nodeChunk != otherChunk || wall->iChunk == nodeChunk;
}

bool wallMatters(const NavWall* wall, int nodeChunk, int otherChunk)
{
    return !wall->bDeleted && passesChunkFilter(wall, nodeChunk, otherChunk);
}

float groundDistance(const NavNode* a, const NavNode* b)
{
    const float dx = a->vPos.x - b->vPos.x;
    const float dz = a->vPos.z - b->vPos.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool isNeighbour(const NavNode* node, const NavNode* other)
{
    return node->aNeighbours.indexOf(const_cast<NavNode*>(other)) >= 0;
}

template <class Walls>
bool anyWallCrosses(const Walls& walls, const NavNode* a, const NavNode* b, int aChunk, int bChunk)
{
    for (const NavWall* wall : walls) {
        if (wall && wallMatters(wall, aChunk, bChunk) && wall->crosses(a, b)) return true;
    }
    return false;
}

} // namespace

// A link is stored on both nodes; detachFromNeighbours relies on this to find every node that
// points back.
void linkNavNodes(NavNode* a, NavNode* b)
{
    a->aNeighbours.push(b);
    b->aNeighbours.push(a);
}

bool NavNode::canLinkTo(NavNode* other, const bool& onlyExisting) const
{
    // An existing link is accepted before walls and islands are looked at, so a wall added later
    // does not make this answer false by itself.
    if (isNeighbour(this, other)) return true;
    if (onlyExisting) return false;
    // Island -1 means not yet known and matches any other.
    if (iIsland != other->iIsland && iIsland != -1 && other->iIsland != -1) return false;
    return !anyWallCrosses(gpWorld->m_aWalls, this, other, iChunk, other->iChunk);
}

bool NavNode::isReachableFrom(NavNode* other, bool liveWalls) const
{
    // The other node's chunk is worked out from its position here, while this node's stored iChunk
    // is used as it is.
    const int otherChunk = gpWorld->getTerrainChunkIndex(other->vPos);
    if (liveWalls) return !anyWallCrosses(gpWorld->m_aWalls, this, other, iChunk, otherChunk);
    return !anyWallCrosses(gpWorld->m_aWallCopies, this, other, iChunk, otherChunk);
}

void NavNode::removeNeighbour(NavNode* node)
{
    const int i = aNeighbours.indexOf(node);
    if (i >= 0) aNeighbours.erase(i, 1);
}

void NavNode::unlinkAll()
{
    // Must come before the clear: the neighbours are found through this list, and emptying it
    // first would leave them pointing at this node.
    detachFromNeighbours();
    aNeighbours.clear();
}

void NavNode::detachFromNeighbours()
{
    for (NavNode* neighbour : aNeighbours) {
        if (neighbour) neighbour->removeNeighbour(this);
    }
}

int NavNode::relink(std::span<NavNode* const> candidates, bool includeManual, const bool& clearFirst)
{
    if (clearFirst) unlinkAll();
    // Cleared so that the node's old island cannot make canLinkTo refuse candidates; the new one
    // is set after linking.
    iIsland = -1;
    const float reach = linkDistance();
    for (NavNode* candidate : candidates) {
        if (!candidate || candidate == this) continue;
        if (candidate->bManualLinks && !includeManual) continue;
        // The reach is that of this node, 340 on land or 3000 on water, and a candidate exactly at
        // that distance is left out.
        if (groundDistance(candidate, this) < reach && candidate->canLinkTo(this, false)) linkNavNodes(this, candidate);
    }
    // A land node takes the main island whatever its links are. If the result is -1, the first
    // neighbour with a known island decides.
    iIsland = bWater ? waterIslandOnTheGraph(*gpWorld, vPos) : gpWorld->m_iMainIsland;
    if (iIsland == -1) {
        for (NavNode* neighbour : aNeighbours) {
            if (neighbour && neighbour->iIsland != -1) {
                iIsland = neighbour->iIsland;
                break;
            }
        }
    }
    return iIsland;
}

// Depth first in neighbour order, on an explicit stack so that long chains
// of nodes cannot exhaust the thread's stack.
void NavNode::setIslandRecursive(const int& id, const bool& onlyFrom, const int& fromId)
{
    // The ids come in by reference and may refer to some node's iIsland, which the loop
    // overwrites, so they are copied first.
    const int newId = id;
    const int oldId = fromId;
    std::vector<NavNode*> pending{this};
    while (!pending.empty()) {
        NavNode* node = pending.back();
        pending.pop_back();
        // A node can be pending more than once; after its first visit it carries the new id, and
        // this test then drops it if only the old island is to change.
        if (onlyFrom && node->iIsland != oldId) continue;
        node->iIsland = newId;
        // Pushed from last to first, so that the first neighbour is on top of the stack and
        // visited next.
        for (int i = node->aNeighbours.size() - 1; i >= 0; --i) {
            NavNode* neighbour = node->aNeighbours[i];
            if (neighbour && neighbour->iIsland != newId) pending.push_back(neighbour);
        }
    }
}

void NavNode::linkToCandidates(std::span<NavWall* const> removedWalls, std::span<NavNode* const> candidates)
{
    if (bManualLinks || bDeleted) return;
    const float reach = linkDistance();
    for (NavNode* candidate : candidates) {
        if (!candidate || candidate == this || candidate->bManualLinks || isNeighbour(this, candidate)) continue;
        bool wasCut = false;
        for (const NavWall* wall : removedWalls) {
            // The removed walls are marked deleted; here they tell which
            // pairs they used to cut.
            if (wall && passesChunkFilter(wall, iChunk, candidate->iChunk) && groundDistance(this, candidate) < reach &&
                wall->crosses(this, candidate)) {
                wasCut = true;
                break;
            }
        }
        // Pairs that no removed wall cut are left alone: whatever keeps them apart has not
        // changed.
        if (!wasCut) continue;
        const int candidateChunk = gpWorld->getTerrainChunkIndex(candidate->vPos);
        // Another wall may still stand between the two. The removed ones no longer count, as
        // wallMatters skips deleted walls.
        if (!anyWallCrosses(gpWorld->m_aWalls, this, candidate, iChunk, candidateChunk)) linkNavNodes(this, candidate);
    }
}

void NavNode::save(archive& ar) const
{
    // The order and width of these fields are the file format; load must mirror any change,
    // including the filler bytes for older versions.
    ar.writeVec3(vPos);
    ar.writeBool(bDeleted);
    if (ar.m_iVersion < VERSION_NO_EXTRA_DELETED_BYTE) ar.writeBool(false);
    ar.writeBool(bBuildingNode);
    if (ar.m_iVersion < VERSION_NO_EXTRA_FLAG_BYTE) ar.writeBool(false);
    ar.writeBool(bWater);
    ar.writeBool(bManualLinks);
    ar.writeBool(bTerrain);
    ar.writeInt(iIsland);
    ar.writeInt(iChunk);
    ar.writeInt(pBuilding ? pBuilding->m_iSaveIndex : int32_t(-1));
    ar.writeInt(static_cast<int32_t>(_iRefCount.load(std::memory_order_relaxed)));
    ar.writeInt(pDoor ? pDoor->m_iIndex : int32_t(-1));
    ar.writeInt(aNeighbours.size());
    // Neighbours are written by iSaveIndex, so the nodes must be numbered before the first one is
    // saved.
    for (const NavNode* neighbour : aNeighbours) ar.writeInt(neighbour ? neighbour->iSaveIndex : int32_t(-1));
}

void NavNode::load(archive& ar, navNodeRefs& refs)
{
    ar.readVec3(vPos);
    // bDeleted is atomic and cannot be read into directly, so the flag goes through a plain bool.
    bool deleted = false;
    ar.readBool(deleted);
    bDeleted = deleted;
    if (ar.m_iVersion < VERSION_NO_EXTRA_DELETED_BYTE) ar.skip(1);
    ar.readBool(bBuildingNode);
    if (ar.m_iVersion < VERSION_NO_EXTRA_FLAG_BYTE) ar.skip(1);
    ar.readBool(bWater);
    ar.readBool(bManualLinks);
    ar.readBool(bTerrain);
    ar.readInt(iIsland);
    ar.readInt(iChunk);
    ar.readInt(refs.iOwner);
    int32_t count;
    ar.readInt(count);
    // Narrowed to the counter's 16 bits, so a stored 40000 turns into -25536 and is then reset to
    // 0.
    int16_t holders = static_cast<int16_t>(count);
    if (holders < 0) {
        logLine("_iRefCount < 0");
        holders = 0;
    }
    _iRefCount.store(holders, std::memory_order_relaxed);
    ar.readInt(refs.iDoor);
    ar.readInt(count);
    ar.checkCount(count, 4);
    refs.aNeighbours.resize(count);
    for (int32_t& index : refs.aNeighbours) ar.readInt(index);
}

void resolveNavNodeRefs(std::span<NavNode* const> nodes, std::span<const navNodeRefs> refs,
                        std::span<ent::base* const> ents, std::span<DoorInstance> doors)
{
    const auto inRange = [](int32_t i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; };
    // Nodes and references are paired by position, and saved indices point into the same list, so
    // nodes must be in save order.
    for (size_t n = 0; n < nodes.size() && n < refs.size(); ++n) {
        NavNode* node = nodes[n];
        const navNodeRefs& r = refs[n];
        node->pBuilding = inRange(r.iOwner, ents.size()) ? ents[static_cast<size_t>(r.iOwner)] : nullptr;
        node->pDoor = inRange(r.iDoor, doors.size()) ? &doors[static_cast<size_t>(r.iDoor)] : nullptr;
        node->aNeighbours.resize(r.aNeighbours.size());
        for (int i = 0; i < r.aNeighbours.size(); ++i) {
            const int32_t k = r.aNeighbours[i];
            // A bad index leaves a null slot rather than shortening the list, which is why loops
            // over aNeighbours test each pointer.
            node->aNeighbours[i] = inRange(k, nodes.size()) ? nodes[static_cast<size_t>(k)] : nullptr;
        }
    }
}
