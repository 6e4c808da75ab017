#pragma once
// Small map lookups buildings and tasks ask the world for: fishing spots,
// deposits, seedlings, counts and the builders. Main thread only; they
// answer null or nothing without a world.

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

struct NavNode;

namespace ent {
class building;
class citizen;
} // namespace ent

// A boat is done at the spot of this node: a taken spot starts growing back,
// a spot a building now covers is removed with its node.
void releaseFishingSpot(NavNode* node);
// The nearest deposit by road with free stock of the resource, a free
// digging spot and an entrance on the main island; with bAny the first one.
ent::building* findNearestDeposit(NavNode* from, const int& resource, const bool& bAny);
// The nearest free seedling to a forestry's entrance position (pass the
// entrance node's own vPos: that forestry is then not its own rival) that no
// other staffed forestry is strictly nearer to.
ent::building* findNearestSeedling(const vec3& point);
// Active buildings whose type name (variant included) is exactly this.
int countBuildingsOfType(const str& type);
// The workers of every construction department and office, in building order.
chunk_array<ent::citizen*> collectConstructionWorkers();
