#pragma once
// Posting changes of the navigation graph from the main thread, and the test
// for the playable square of the world.

#include "core/chunk_array.h"
#include "core/vec.h"
#include "world/nav_request.h"

#include <condition_variable>
#include <deque>
#include <mutex>

// The queue and its mutex, as the world holds them, and what wakes the
// thread that serves it (none for a queue nobody waits on).
struct navRequestQueue {
    std::deque<NavRequest>& m_qNavRequests;
    std::mutex& m_mtxNavQueue;
    std::condition_variable* m_pWake = nullptr;
};

// Links a and b, both ways unless oneWay.
void postInterconnectRequest(navRequestQueue queue, NavNode* a, NavNode* b, const bool& oneWay);
// Adds a node; a null node posts nothing.
void postNodeAddRequest(navRequestQueue queue, NavNode* node, const bool& link, const bool& registerNode);
// Deletes the walls; the list is copied and stays the caller's. An empty
// list still posts a request.
void postWallsDeleteRequest(navRequestQueue queue, const chunk_array<NavWall*>& walls);

// Marks the node deleted, drops the queued requests that add, link or
// spread an island through it and queues its delete. The caller still takes
// it out of its own lists.
void removeNavNode(navRequestQueue queue, NavNode* node);

// x and z strictly inside (-5000, 5000); the height does not matter.
bool isInsideWorldBounds(const vec3& point);

// Deletes the node once nothing holds it; the caller drops it from its own
// lists.
void postNodeDeleteRequest(navRequestQueue queue, NavNode* node);
