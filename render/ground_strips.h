#pragma once
// The ground that buildings claim, as the world keeps it and as the overlay
// program draws it: one occupiedSpace record per outline, each with a run of
// vertices in a strip buffer and an entry in the first-vertex and count lists
// of its kind (ground or path). The vertex writes go through the GPU seam, so
// all of this runs in a world without a window.

#include "core/chunk_array.h"
#include "core/vec.h"
#include "world/occupied_space.h"

class uiMapView;

namespace ent {
class base;
class building;
} // namespace ent

using outlineList = chunk_array<chunk_array<vec3>>;

// Vertices (vec3) the buildings' strip buffer holds, and the ghost's. Runs
// are never written past the end. A building's run that does not fit makes
// the buffer repacked from its start (the runs of freed buildings are taken
// back); a run that still does not fit, like a ghost's run beyond its
// buffer, keeps its record and list entries with a count of 0: it still
// claims its ground but is not drawn.
constexpr int kGroundStripCapacity = 42000;
constexpr int kGhostStripCapacity = 128;

// The running world claims the building's ground (worldState::claimGround),
// and the view writes each new record's strip run.
void addGroundStrips(ent::building& building);

// Replaces the ghost's records, lists and strips with the given outlines,
// each point lifted onto the terrain (building floors not counted).
void setGhostSpace(uiMapView& world, ent::base* ghost, const outlineList& ground, const outlineList& path);

// The ghost leaves no records, lists or strips behind.
void clearGhostSpace(uiMapView& world);

// Separating-axis test of one convex outline against another in x and z;
// touching outlines do not overlap, and an edge of no length separates nothing.
bool outlinesOverlap(const chunk_array<vec3>& a, const chunk_array<vec3>& b);
// Projections of both outlines on the axis (a, b) of the ground plane
// overlap; touching ends do not.
bool projectionsOverlap(const chunk_array<vec3>& a, const chunk_array<vec3>& b, const vec2& axis);
// The outline overlaps a building's occupied space (a path outline only its
// ground outlines) or a fence segment. Records of the owner are skipped.
bool outlineHitsOccupiedSpace(const uiMapView& world, const chunk_array<vec3>& outline, bool path,
                              const ent::base* owner = nullptr);
// The outline reaches over the buildable square or lies wholly outside it.
bool outlineLeavesBuildableSquare(const chunk_array<vec3>& outline);
