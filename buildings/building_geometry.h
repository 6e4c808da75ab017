#pragma once
// What every building hands to the navigation graph: nodes from the marked
// points of its models, walls by group and the yard fence. Changes reach the
// graph only as requests on the world's queue.

#include <initializer_list>

#include "assets/nav_posting.h"
#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"

class model;
struct NavNode;
struct buildingPart;

namespace ent {
class building;
}

// Marked point kinds of a building model.
enum buildingPointKind : int {
    POINT_PATH = -1,
    POINT_ENTRANCE = 0,
    POINT_CART_STOP = 1,
    POINT_WAGON_STOP = 2,
    POINT_WOOD_STACK = 3,
    POINT_NAIL_STACK = 4,
    POINT_THATCH_STACK = 5,
    POINT_CLAY_STACK = 6,
    POINT_STONE_STACK = 7,
    POINT_BRICK_STACK = 8,
};

// Wall groups: standing from the start of construction, added when it
// finishes; groups above 0 are temporary site walls.
constexpr int WALL_GROUP_SITE = 0;
constexpr int WALL_GROUP_FINISHED = -1;

// Nodes and wall ends stand this high above the surface.
constexpr float NAV_HEIGHT_ABOVE_SURFACE = 5.0f;

// While one lives on a thread, every node a building places there is a
// site's builder node: dry, linked only by hand and the site's own. The node
// is marked before its add request is posted, since from then on the
// navigation thread reads it.
class builderNodeScope {
public:
    builderNodeScope();
    ~builderNodeScope();
    builderNodeScope(const builderNodeScope&) = delete;
    builderNodeScope& operator=(const builderNodeScope&) = delete;
    static bool active();
    static void mark(NavNode& node);
};

// The world's request queue.
navRequestQueue worldNavQueue();
// The model of a part (its own, then its build model); null when none is loaded.
model* partModel(const buildingPart& part);
model* partBuildModel(const buildingPart& part);
// The frame the first part stands in, in which a kind's model places its
// doors and yard; the building's own while it has no part.
const mat4& firstPartFrame(const ent::building& b);
// A building's one yard from its corners in building space, placed in the
// world as the building stands: what the world levels and the ghost claims.
chunk_array<chunk_array<vec3>> yardFromCorners(const ent::building& b, std::initializer_list<vec3> corners);
// The same placed by another frame, such as one part's.
chunk_array<chunk_array<vec3>> yardFromCorners(const mat4& frame, std::initializer_list<vec3> corners);
// A round building's one ground outline: `points` points evenly round its
// origin at `radius`, placed in the world as the building stands.
chunk_array<chunk_array<vec3>> roundOutline(const ent::building& b, float radius, int points);
// Segments of one wall group over every part's model and build model, in
// world space, two points per segment.
chunk_array<vec3> wallGroupSegments(const ent::building& b, int group);
