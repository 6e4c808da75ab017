#pragma once
// What the fishing dock and the boatyard share as buildings on a pier: the
// pier wall that takes the place of the shore walls under it, the placement
// tests and the yard. Each kind gives its own points in its local frame.

#include <initializer_list>

#include "core/chunk_array.h"
#include "core/vec.h"

struct placementFlags;

namespace ent {
class building;
}

struct dockLayout {
    vec3 m_vWallStart;
    vec3 m_vWallEnd;
    // Shore walls inside this rectangle give way to the pier.
    vec3 m_avGiveWay[4];
    // Must be dry and no higher than a gentle bank.
    vec3 m_vLandTest;
    // Open water the boats need, tested in order; none for the boatyard.
    chunk_array<vec3> m_aWaterTests;
    // Each yard rectangle, four corners.
    chunk_array<chunk_array<vec3>> m_aYards;
};

namespace dockPier {

// The bank behind the pier is dry up to this height.
constexpr float MAX_BANK_HEIGHT = 30.0f;

// A local point of the building in the world.
vec3 toWorld(const ent::building& b, const vec3& local);
// Fits the pier into the shore walls and raises its own wall, kept with the
// building's walls so that it goes with them; the world ends come back.
void raiseWall(ent::building& b, const dockLayout& layout, vec3& start, vec3& end);
// The tests a pier building shares: the framework's, then by the water, not
// on it, and an even bank. True when none of them refuses.
bool checkShore(ent::building& b, const dockLayout& layout, bool onWater, placementFlags& flags);
// The first water test point with ground above the water; -1 when all are
// open water.
int firstBlockedWaterPoint(const ent::building& b, const dockLayout& layout);
// Whether a fishing spot of the world lies on the water at the point.
bool fishingSpotsOnWaterAt(const vec3& point);
// The layout's yard rectangles in the world.
chunk_array<chunk_array<vec3>> yards(const ent::building& b, const dockLayout& layout);

} // namespace dockPier
