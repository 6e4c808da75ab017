#pragma once

#include <cstdint>

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

// Global constant tables read by the building and trade code, and the
// containers their owners fill. Resource groups hold resource type ids in a
// fixed order.
extern const chunk_array<int32_t> gaGardenProduce;
extern const chunk_array<int32_t> gaFoodResources;
extern const chunk_array<int32_t> gaGardenAndOrchardProduce;
extern const chunk_array<int32_t> gaTradeableResources;
extern const chunk_array<int32_t> gaCropHarvests;

// Ten ground points read as five pairs: layout variant k of the village
// house puts its two yard props at points 2k and 2k + 1.
extern const chunk_array<vec3> gaHataPropPositions;
// One outline per layout variant of the village house: the entrance point,
// then the four corners of the yard.
extern const chunk_array<chunk_array<vec3>> gaHataYardOutlines;
// Equal, but separate lists.
extern const chunk_array<vec3> gaHopyardOutline;
extern const chunk_array<vec3> gaOrchardOutline;

// Model indexes of the twelve grave models, filled by the first grave built.
extern chunk_array<int32_t> gaGraveModels;
// The building types shown on the build bar, filled by the build bar.
extern chunk_array<str> gaBuildBarTypes;

struct pathSegment {
    vec3 a, b;
};
constexpr int MAX_DEBUG_LINES = 5000;
// Line segments the navigation code leaves for the debug drawing.
extern pathSegment gaDebugLines[MAX_DEBUG_LINES];
extern int giDebugLineCount;
// Appends a segment while there is room; later ones are dropped.
void addDebugLine(const vec3& a, const vec3& b);
