/*
 * Builds navigation change requests and appends them to a shared queue under its mutex, so that
 * whoever empties the queue applies the changes later. Each request made here fills one member of
 * NavRequest, which tells what kind of change it is.
 */
#include "assets/nav_posting.h"

#include <deque>
#include <utility>

#include "ent/nav_node.h"

namespace {

constexpr float kWorldHalfSize = 5000.0f;

void append(navRequestQueue queue, NavRequest request)
{
    // Held through the notify, so a woken thread can take the mutex only once this function
    // returns.
    const std::lock_guard<std::mutex> lock(queue.m_mtxNavQueue);
    queue.m_qNavRequests.push_back(std::move(request));
    if (queue.m_pWake) queue.m_pWake->notify_one();
}

} // namespace

void postInterconnectRequest(navRequestQueue queue, NavNode* a, NavNode* b, const bool& oneWay)
{
    NavRequest request;
    request.m_pInterconnect = std::make_unique<interconnectRequest>(interconnectRequest{a, b, oneWay});
    append(queue, std::move(request));
}

void postNodeAddRequest(navRequestQueue queue, NavNode* node, const bool& link, const bool& registerNode)
{
    if (!node) return;
    NavRequest request;
    request.m_pNodeAdd = std::make_unique<nodeAddRequest>(nodeAddRequest{node, link, registerNode});
    append(queue, std::move(request));
}

void postWallsDeleteRequest(navRequestQueue queue, const chunk_array<NavWall*>& walls)
{
    NavRequest request;
    // The request owns its own array, so the caller's may go away before the request is handled.
    request.m_pWallsDelete = std::make_unique<chunk_array<NavWall*>>(walls);
    append(queue, std::move(request));
}

void removeNavNode(navRequestQueue queue, NavNode* node)
{
    if (!node) return;
    // One lock covers the flag, the purge and the push, so no other request can slip in between.
    // Calling append here would lock the same non-recursive mutex twice.
    const std::lock_guard<std::mutex> lock(queue.m_mtxNavQueue);
    node->bDeleted = true;
    // Queued changes that would still add, link or spread an island through
    // the node are pointless once it goes.
    std::erase_if(queue.m_qNavRequests, [node](const NavRequest& r) {
        return (r.m_pNodeAdd && r.m_pNodeAdd->m_pNode == node) || r.m_pSetIsland == node ||
               (r.m_pInterconnect && (r.m_pInterconnect->m_pNodeA == node || r.m_pInterconnect->m_pNodeB == node));
    });
    NavRequest request;
    request.m_pNodeDelete = node;
    queue.m_qNavRequests.push_back(std::move(request));
}

bool isInsideWorldBounds(const vec3& point)
{
    // Height is ignored and the edges are outside: x = 5000 fails, 4999 passes. NaN fails as well.
    return point.x > -kWorldHalfSize && point.x < kWorldHalfSize && point.z > -kWorldHalfSize &&
           point.z < kWorldHalfSize;
}

// Unlike removeNavNode, this leaves bDeleted and the requests already queued for the node
// untouched.
void postNodeDeleteRequest(navRequestQueue queue, NavNode* node)
{
    if (!node) return;
    NavRequest request;
    request.m_pNodeDelete = node;
    append(queue, std::move(request));
}
