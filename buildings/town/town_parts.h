#pragma once
// Model parts of the town kinds: a model and its construction stages looked
// up by file name in the loaded models (missing ones give no model, as in a
// world without its content).

#include "core/vec.h"

namespace ent {
class building;
}

struct buildingPart;

// Adds a part of the model file with the stages of the build file (null: none)
// at the local position and heading; the added part is returned.
buildingPart* addTownPart(ent::building& b, const char* modelFile, const char* buildFile, const vec3& position = vec3(),
                          float heading = 0.0f);
