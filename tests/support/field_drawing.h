#pragma once

// Fields drawn as the player draws them in a scenario town: the owner's
// panel button that starts the field ghost, then the four corners clicked
// on the ground with the square brought into view first.

#include <string>

#include "core/vec.h"

class scenarioTown;
class uiBox;
class uiBuildingProperties;
class uiFarmInventoryButton;
class uiFieldItem;
class uiFieldList;
class uiMapView;
namespace ent {
class building;
class building_grain_field;
} // namespace ent

// The panel's visible child button with this (translated) caption; null
// when it has none.
uiBox* panelButtonCaptioned(uiBox& panel, const char* caption);

// Selects `owner`, lets its panel slide in, clicks the button `caption` and
// then the corners of the square of this side whose first corner is `at`,
// as the player does with them in view. True once the field is laid out
// and the ghost is gone; false, with the reason in `refusal`, when the
// button is missing, a corner is out of view or the ghost refuses it (the
// ghost is then cancelled).
bool drawSquareFieldFromPanel(scenarioTown& town, ent::building& owner, const char* caption, const vec3& at, float side,
                              std::string& refusal);

// As drawSquareFieldFromPanel, with the square's first corner tried ring by
// ring around the owner, from `nearest` out to `farthest`, until the ghost
// takes one; whether one was laid.
bool drawSquareFieldAround(scenarioTown& town, ent::building& owner, const char* caption, float side, float nearest,
                           float farthest, std::string& refusal);

// The field the player has just laid out: the world's newest.
ent::building_grain_field* fieldJustDrawn(uiMapView& world);

// The grain farm's panel as the player reads it: its first plough place,
// its field list and a field's row in it; null for none.
uiFarmInventoryButton* firstPloughPlaceOf(uiBuildingProperties& panel);
uiFieldList* fieldListOf(uiBuildingProperties& panel);
uiFieldItem* rowOf(const uiFieldList& list, const ent::building_grain_field* field);
