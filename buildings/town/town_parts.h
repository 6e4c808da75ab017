#pragma once

// Model parts of the town kinds: a model and its construction stages looked
// up by file name in the loaded models (missing ones give no model, as in a
// world without its content).

#include <functional>

#include "core/str.h"
#include "core/vec.h"

class uiBox;
class uiCheckBox;
class uiSliderBar;
struct buildingPart;

namespace ent {
class building;
}

// What the town kinds share when they set up their models and records.
namespace townParts {

// The loaded model of this file, -1 while none answers to it.
int modelIndex(const char* file);
// A part of the model (and its stage model, -1 for none) at the local place
// and heading, appended to the building's parts.
buildingPart* addPart(ent::building& b, int model, int buildModel, const vec3& at = vec3(), float angle = 0.0f);
// Frees every part of the building and empties the list.
void deleteParts(ent::building& b);

// A point of a panel given in unscaled panel units, as its widgets are placed.
vec2 panelPoint(uiBox& panel, float x, float y);
// A slider of the panel's left column for a whole number from 0 to scale,
// its number shown beside it; onChange hears each value the player sets.
uiSliderBar* addCountSlider(uiBox& panel, float y, float scale, int value, std::function<void(int)> onChange);
// A check box of the panel's left column that sets the flag as the player
// ticks it; the flag outlives the panel.
uiCheckBox* addFlagBox(uiBox& panel, float y, const char* caption, bool& flag);

// A refused record: the log names the kind and the value, and the load ends.
[[noreturn]] void refuseRecord(const ent::building& b, const char* what, int value);

} // namespace townParts

// Adds a part of the model file with the stages of the build file (null: none)
// at the local position and heading; the added part is returned.
buildingPart* addTownPart(ent::building& b, const char* modelFile, const char* buildFile, const vec3& position = vec3(),
                          float heading = 0.0f);
