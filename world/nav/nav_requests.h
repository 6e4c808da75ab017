#pragma once
// The navigation thread's handlers for changes to the graph. Each takes every
// graph mutex for its whole run, so no path search sees a half-made change.

#include <array>
#include <mutex>

#include "world/nav_request.h"

struct worldState;

// Every graph mutex of the world, taken in index order.
class navGraphLock {
public:
    explicit navGraphLock(worldState& world);

private:
    std::array<std::unique_lock<std::mutex>, 16> m_aLocks;
};

// Adds the wall, cuts the links it crosses and drops cached paths over it;
// with m_bRestartPaths, agents whose path it crosses look for a new one
// (the tick finds them, see collectCrossedPaths).
void handleWallAddRequest(worldState& world, const wallAddRequest& request);
// Main thread, under m_mtxPathStarts: lists for a restart every agent whose
// path from where it stands crosses a wall added since the last call.
void collectCrossedPaths(worldState& world);
// The windmill's body turned toward the wind.
void handleWindmillUpdateRequest(worldState& world, const windmillUpdateRequest& request);
void handleNodeAddRequest(worldState& world, const nodeAddRequest& request);
void handleInterconnectRequest(worldState& world, const interconnectRequest& request);
void handleSetIslandRecursiveRequest(worldState& world, NavNode* node);
// Returns false when the node is still held: the delete then goes to the
// back of the queue again.
bool handleNodeDeleteRequest(worldState& world, NavNode* node);
void handleWallsDeleteRequest(worldState& world, chunk_array<NavWall*>& walls);
void recomputeWaterIslands(worldState& world);
