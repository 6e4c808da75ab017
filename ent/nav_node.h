#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "core/chunk_array.h"
#include "core/vec.h"

class archive;
struct DoorInstance;
struct NavWall;

namespace ent {
class base;
}

// The saved references of one node, turned into pointers once every node,
// entity and door of the file is read.
struct navNodeRefs {
    int32_t iOwner = -1;
    int32_t iDoor = -1;
    chunk_array<int32_t> aNeighbours;
};

// One node of the navigation graph. The graph code owns the lists of nodes;
// these are the operations on single nodes that it and the buildings use.
struct NavNode {
    static constexpr int SLOTS = 16;
    static constexpr float LAND_LINK_DISTANCE = 340.0f;
    static constexpr float WATER_LINK_DISTANCE = 3000.0f;

    vec3 vPos;
    NavNode* aParent[SLOTS]; // search scratch, one per path-worker slot
    float aCost[SLOTS];
    // Set on the main thread while path workers read it.
    std::atomic<bool> bDeleted{false};
    bool bBuildingNode = false; // made by a bridge, a shop or a building site for its own use
    bool bWater = false;
    bool bManualLinks = false;
    bool bTerrain = false;
    ent::base* pBuilding = nullptr; // the bridge or building the node lies on
    DoorInstance* pDoor = nullptr;
    int iIsland = -1;
    int iChunk = -1;
    int iSaveIndex = -1;
    chunk_array<NavNode*> aNeighbours;
    // Holders that keep the node alive. The navigation thread frees a deleted
    // node once the count is down to zero, so the last release must order
    // everything its holder did with the node before that free: releases
    // publish (release) and the test that allows the free takes them in
    // (acquire). Adding a holder orders nothing and stays relaxed.
    std::atomic<int16_t> _iRefCount{0};
    // Path questions posted or being searched that name the node
    // (navNodeHold), ordered as the holders above. They are counted apart
    // because they are never saved: a loaded game has none in flight, and
    // the saved count must not keep its nodes from being freed.
    std::atomic<int32_t> _iSearchHolds{0};
    // Nodes are numbered in the order they are made. Searches break ties
    // between equal costs by it: node addresses differ from run to run, the
    // order a town makes its nodes in does not.
    const uint64_t iSerial = nextSerial();

    // Search scratch a node has before any search reached it.
    static constexpr float UNREACHED = 1e9f;

    explicit NavNode(const vec3& pos = vec3()) : vPos(pos)
    {
        for (int i = 0; i < SLOTS; ++i) {
            aParent[i] = nullptr;
            aCost[i] = UNREACHED;
        }
    }
    NavNode(const NavNode&) = delete;
    NavNode& operator=(const NavNode&) = delete;

    static uint64_t nextSerial();

    bool isDeleted() const { return bDeleted; }
    bool isReferenced() const
    {
        return _iRefCount.load(std::memory_order_acquire) > 0 || _iSearchHolds.load(std::memory_order_acquire) > 0;
    }
    void addRef() { _iRefCount.fetch_add(1, std::memory_order_relaxed); }
    void release() { _iRefCount.fetch_sub(1, std::memory_order_release); }
    void addSearchHold() { _iSearchHolds.fetch_add(1, std::memory_order_relaxed); }
    void releaseSearchHold() { _iSearchHolds.fetch_sub(1, std::memory_order_release); }
    float linkDistance() const { return bWater ? WATER_LINK_DISTANCE : LAND_LINK_DISTANCE; }

    bool canLinkTo(NavNode* other, const bool& onlyExisting) const;
    // Whether no wall stands between the two nodes. The main thread asks over
    // its own copy of the walls (liveWalls false); the graph's own updates,
    // which hold the graph, ask over the walls themselves, since the main
    // thread may be rebuilding its copy at the time.
    bool isReachableFrom(NavNode* other, bool liveWalls = false) const;
    void removeNeighbour(NavNode* node);
    void unlinkAll();
    void detachFromNeighbours();
    int relink(std::span<NavNode* const> candidates, bool includeManual, const bool& clearFirst);
    void setIslandRecursive(const int& id, const bool& onlyFrom, const int& fromId);
    void linkToCandidates(std::span<NavWall* const> removedWalls, std::span<NavNode* const> candidates);

    // Saves before version 350 carry one more flag byte after bDeleted,
    // before version 450 one more after the second flag.
    static constexpr int VERSION_NO_EXTRA_DELETED_BYTE = 350;
    static constexpr int VERSION_NO_EXTRA_FLAG_BYTE = 450;
    void save(archive& ar) const;
    void load(archive& ar, navNodeRefs& refs);
};

// Patches the loaded references; an index outside its list gives null.
void resolveNavNodeRefs(std::span<NavNode* const> nodes, std::span<const navNodeRefs> refs,
                        std::span<ent::base* const> ents, std::span<DoorInstance> doors);

void linkNavNodes(NavNode* a, NavNode* b);

// A list as the node operations take it.
template <class List>
std::span<typename List::value_type const> asSpan(const List& list)
{
    return {list.data(), static_cast<size_t>(list.size())};
}
