#pragma once
// What the town's own kinds share: parts placed by model name, forced
// entrance nodes, the camp's stock test and the geometry of road links.

#include "core/vec.h"
#include "ent/resource.h"

struct buildingPart;
struct NavNode;
struct RoadLink;

namespace ent {
class base;
class building;
} // namespace ent

namespace townKit {

// Appends a part showing the model at a place in the building's own frame,
// turned by the heading in degrees; with a stages file it is built in those
// stages. A model the world does not know leaves the part without one.
buildingPart* addPart(ent::building& b, const char* modelFile, const char* stagesFile, const vec3& at = vec3(),
                      float heading = 0.0f);

// A barrel prop at a place in the building's own frame, turned at random.
buildingPart* addBarrel(ent::building& b, const vec3& at);

// An entrance node at a place in the building's own frame, made without
// placement checks.
NavNode* addEntrance(ent::building& b, const vec3& local);

// A draw of 0 .. 0.999 from the game's generator, in thousandths.
float draw01();

// Any unlimited record of the type, or free present records of it summing
// above zero.
bool holdsPresent(const ent::base& b, ent::resource::type type);
// The records present in the building (incoming ones left out, reserved ones
// counted); false when it holds no records at all.
bool presentStock(const ent::base& b, float& sum);

// Start, end, length and angle of a link between two
// points; a link of length zero has no direction and angle 90 degrees.
void layLink(RoadLink& link, const vec3& start, const vec3& end);

} // namespace townKit
