#pragma once
// What the placement overlays show: whether a placement is under way, and
// the standing trees inside the ghost's outlines that would have to go.

#include "core/chunk_array.h"
#include "core/vec.h"

class uiMapView;

// A building ghost follows the pointer or is being turned, a field outline
// has its corners under way, or a bridge's second end follows the pointer.
bool placementUnderWay(const uiMapView& world);

// The trees around the pointer that stand inside one of the ghost's outlines
// (each counted once), none while a fence is laid or a field has fewer than
// two corners; reachable while every one stands on the main island.
struct ghostTrees {
    chunk_array<vec3> m_aPositions;
    bool m_bReachable = true;
};
ghostTrees findGhostTrees(const uiMapView& world);
