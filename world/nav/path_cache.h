#pragma once
// Paths already found, kept per terrain chunk of their first node so that a
// lookup scans one short list. Changes to the graph drop the paths they may
// have made wrong.

#include "core/chunk_array.h"
#include "core/vec.h"
#include "ent/agent.h"

struct NavNode;
struct worldState;

struct PathCacheEntry {
    NavNode* pFrom = nullptr;
    NavNode* pTo = nullptr;
    chunk_array<pathPoint> aPoints; // from pFrom to pTo
    vec2 vBoxMin;                   // x-z box of the path's nodes
    vec2 vBoxMax;
    float flLength = -1.0f;

    static void deleteList(chunk_array<PathCacheEntry*>& list);
};

// Frees every cached path of the world.
void clearPathCache(worldState& world);

// Answers from the cache (copying the stored path, reversed when only the
// way back is stored and the asker may walk it backwards) or queues a path
// request. Without a destination it is a distance query, which is not queued
// again while the same pair waits in either direction. The caller raises the
// agent's pending count afterwards in both cases.
void findCachedPath(worldState& world, NavNode* from, NavNode* to, chunk_array<pathPoint>* destination,
                    ent::agent* agent, const bool& bForwardOnly);
int pathCacheUses();

// Keeps a found path; paths of two points or fewer are not worth it.
void cachePath(worldState& world, NavNode* from, NavNode* to, const chunk_array<pathPoint>& points, const vec2& boxMin,
               const vec2& boxMax, float length);

// Drops paths whose box meets the rectangle; with bCheckPoints only those
// with a link whose own box meets it.
void invalidatePathsInRect(worldState& world, const vec2& a, const vec2& b, const bool& bCheckPoints);
// Drops paths a new shortcut from a to b could shorten.
void invalidatePathsNearSegment(worldState& world, const vec2& a, const vec2& b);
// Drops paths starting or ending at the node; the caller holds the graph.
void dropCachedPathsAt(worldState& world, NavNode* node);
