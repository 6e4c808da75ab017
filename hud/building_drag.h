#pragma once

#include <functional>

#include "core/vec.h"

class uiMapView;
namespace ent {
class building;
} // namespace ent

// A drag of something a building holds (a vehicle in a slot, an animal in a
// list) onto another building of the map. The world's drag state keeps the
// source, the buildings it may be dropped on and the one under the pointer.
namespace buildingDrag {

// Starts the drag with the cursor: every other active building `accepts`
// takes becomes a place to drop on; none is under the pointer yet.
void begin(uiMapView& world, ent::building* source, const char* cursor,
           const std::function<bool(ent::building&)>& accepts);
// The place to drop on under the pointer, if any.
void follow(uiMapView& world, const vec2& pointer);
// The arrow again, and no source, target or places left.
void end(uiMapView& world);

} // namespace buildingDrag
