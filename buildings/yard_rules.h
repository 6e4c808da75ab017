#pragma once
// Rules every fenced yard around a hut or house keeps: its corners run
// clockwise, snap to the neighbours' snap points and fence ends unless the
// player holds "Disable snapping", and the way from the door to the gate
// goes round the body on the shorter side.

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"

namespace ent {
class building;
}

// The points in clockwise order (reversed when they run the other way).
chunk_array<vec3> clockwiseOutline(const chunk_array<vec3>& points);
// The same into `out`, whose block is reused: the ghost asks every frame.
void clockwiseOutline(const chunk_array<vec3>& points, chunk_array<vec3>& out);
// Reverses the points in place when they run counter-clockwise.
void makeClockwise(chunk_array<vec3>& points);

// Whether the building's own ground and path outlines lie inside the yard
// of these corners (in either order), as a ghost's placement test asks.
bool yardHoldsBuilding(const ent::building& b, const chunk_array<vec3>& corners);

// Whether the player holds "Disable snapping" while the window has the focus.
bool yardSnappingDisabled();

// Moves the four corners onto `other`'s snap points and fence ends closer than
// `reach` than the corner's best snap so far (best starts at 1e9 for each).
// A fence end inside an owned outline that is not a path is never taken.
// `snapped`, when given, marks the corners that moved.
void snapYardCorners(const ent::building& other, chunk_array<vec3>& corners, float (&best)[4], float reach,
                     bool* snapped = nullptr);

// The body's door and corners in its own space: the door in the middle of the
// front face (front toward -x), then the front corner on +z, the front corner
// on -z, the back corner on -z and the back corner on +z.
struct yardBody {
    vec3 door, frontPlusZ, frontMinusZ, backMinusZ, backPlusZ;
};

// How two ways round the body of the same length are settled.
enum class equalRoutes { TAKE_PLUS_Z_SIDE, FALL_BACK };

// The way from the door to the middle of edge 0 of the corners, round the
// body's +z or -z side, whichever is shorter, written over `route`. Without a
// way (or, with FALL_BACK, two of one length) the straight door-to-gate pair,
// lifted 5 above the terrain, and `found` false.
void yardGateRoute(const yardBody& body, const mat4& world, const chunk_array<vec3>& corners, equalRoutes ties,
                   chunk_array<vec3>& route, bool& found);

// Length of a route along the ground (x and z).
float groundRouteLength(const chunk_array<vec3>& route);

struct fence_section;

// Orients the corners clockwise and lays the gate (the middle of edge 0 and
// the direction from corner 1 toward corner 0) and the five fence sections
// round them, the gate's 20-unit gap between the first and the last.
void layYardFence(chunk_array<vec3>& corners, chunk_array<fence_section>& sections, vec3& gateMid, vec3& gateDir);

// The fence's walls as pairs of end points: one along every inner section,
// each 8 longer at both ends, and one across the whole gate edge.
chunk_array<vec3> yardFenceWalls(const chunk_array<fence_section>& sections);
