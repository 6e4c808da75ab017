#pragma once
// Why a building ghost may not be placed where it stands: one flag per
// reason, the texts the player reads for them, and the point of the ghost
// that must be reachable from the town.

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

namespace ent {
class building;
}

struct placementFlags {
    enum flag : int {
        OCCUPIED = 0,
        INACCESSIBLE = 1,
        ACCESS_WAIVED = 2,
        ON_WATER = 3,
        TOO_LONG = 4,
        TOO_SHORT = 5,
        CONCAVE = 6,
        UNEVEN = 7,
        NEEDS_WATER = 8,
        FORESTRY_ON_TREES = 9,
        GRAVE_NOT_CLEARED = 10,
        CAMP_ON_TREES = 11,
        TOO_CLOSE_TO_TREE = 12,
        NO_SPACE_ON_WATER = 13,
        SECOND_TOWN_HALL = 14,
        TOO_LOW = 15,
        TREES_UNREACHABLE = 16,
        HOUSE_OUTSIDE_YARD = 17,
        ENTRANCE_BLOCKED = 18,
        COAST_NOT_STRAIGHT = 19,
        NO_WATER_CURRENT = 20,
        RIVER_TOO_WIDE = 21,
        NO_TRADE_ROUTE = 22,
        NO_FISHING_SPOTS = 23,
        KIND_SPECIFIC = 24,
        BUILDING_OUTSIDE_YARD = 25,
    };
    static constexpr int COUNT = 26;

    bool m_abFlags[COUNT] = {};

    bool& operator[](int i) { return m_abFlags[i]; }
    bool operator[](int i) const { return m_abFlags[i]; }
    void clear();
    bool any() const;
};

// The English text shown for a flag; null for the flags the player never
// reads about (access waived, kind-specific).
const char* placementFlagText(int flag);
// The texts of the set flags in the order they are shown, translated into the
// current language.
chunk_array<wstr> placementTexts(const placementFlags& flags);

// The ghost's point that must lie on the town's island: its position, or a
// fixed point of its first part for the kinds that reach into the water.
vec3 placementAccessPoint(ent::building& b);
