/*
 * Defines the shared resource lists, layout points and debug line store that other code reads or
 * fills. The constant tables are built once from literal values, with ground placing points at
 * height 0. The debug lines are the only part with logic: threads reserve slots through an atomic
 * view of the plain counter.
 */
#include "core/tables.h"

#include <atomic>

namespace {

vec3 ground(float x, float z) { return vec3(x, 0, z); }

// The entrance lies midway along the x = -40 side of an 80 by 80 square, whose corners follow in
// order around it.
chunk_array<vec3> fieldOutline()
{
    return {ground(-40, 0), ground(-40, 40), ground(-40, -40), ground(40, -40), ground(40, 40)};
}

} // namespace

const chunk_array<int32_t> gaGardenProduce{71, 72, 73, 74, 75, 76, 61, 97, 98, 99, 100, 101};

const chunk_array<int32_t> gaFoodResources{11, 8,  7,  60, 30, 21, 27, 28, 31, 22, 59, 12,  61,  26,  71,  72, 73,
                                           74, 75, 76, 82, 70, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104};

// Holds the ids of gaGardenProduce plus 94, 95 and 96. All of these also appear in
// gaFoodResources, and all of that list in gaTradeableResources.
const chunk_array<int32_t> gaGardenAndOrchardProduce{71, 72, 73, 74, 75, 76, 61, 94, 95, 96, 97, 98, 99, 100, 101};

const chunk_array<int32_t> gaTradeableResources{6,  7,  8,  9,  10, 11, 12, 16, 18, 21,  22,  26,  27,  28, 30, 31, 70,
                                                33, 34, 35, 36, 38, 69, 39, 40, 42, 46,  47,  48,  49,  50, 57, 59, 60,
                                                61, 63, 71, 72, 73, 74, 75, 76, 79, 80,  81,  82,  83,  85, 86, 87, 90,
                                                91, 93, 92, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104};

const chunk_array<int32_t> gaCropHarvests{1, 2, 3, 4, 5, 84, 89, 88};

// The pairs for variants 1 and 4 are equal; dropping one as a duplicate would shift the 2k
// indexing.
const chunk_array<vec3> gaHataPropPositions{ground(-43, 24), ground(-42, -38), ground(-42, 30), ground(-42, -38),
                                            ground(-48, 30), ground(-48, -30), ground(-48, 32), ground(-48, -28),
                                            ground(-42, 30), ground(-42, -38)};

const chunk_array<chunk_array<vec3>> gaHataYardOutlines{
    {ground(-55, -10), ground(-55, 61), ground(-55, -61), ground(40, -61), ground(40, 61)},
    {ground(-70, -3), ground(-50, 60), ground(-50, -60), ground(40, -60), ground(40, 60)},
    {ground(-60, 0), ground(-55, 64), ground(-55, -62), ground(50, -62), ground(50, 64)},
    {ground(-60, 2), ground(-55, 62), ground(-55, -61), ground(50, -61), ground(50, 62)},
    {ground(-70, -3), ground(-50, 62), ground(-50, -65), ground(40, -65), ground(40, 62)},
};

const chunk_array<vec3> gaHopyardOutline = fieldOutline();
const chunk_array<vec3> gaOrchardOutline = fieldOutline();

chunk_array<int32_t> gaGraveModels;
chunk_array<str> gaBuildBarTypes;

pathSegment gaDebugLines[MAX_DEBUG_LINES];
int giDebugLineCount = 0;

// Path workers add segments side by side: each claims its slot first, and
// the count never passes the array.
void addDebugLine(const vec3& a, const vec3& b)
{
    // Code that touches the counter while workers run must also go through an atomic_ref.
    std::atomic_ref<int> count(giDebugLineCount);
    int slot = count.load();
    // A failed exchange reloads slot, so the limit is tested again. If two threads both read 4999,
    // one takes that slot and the other sees 5000 and returns.
    do {
        if (slot >= MAX_DEBUG_LINES) return;
    } while (!count.compare_exchange_weak(slot, slot + 1));
    // The count was raised before this store, so a counted slot may not be filled yet.
    gaDebugLines[slot] = {a, b};
}
