#pragma once

#include "core/chunk_array.h"
#include "core/str.h"
#include "core/vec.h"

// What the game knows of the current level besides its map files: where the
// town starts, where newcomers, land traders and trading boats arrive, and
// the level option chosen in the menu. The name also names the level's files
// under "maps/".
struct levelSettings {
    // Building types the build bar may offer; empty offers every type.
    chunk_array<str> m_aAllowedTypes;
    str m_sName;
    vec3 m_vStart;
    vec3 m_vLandEntry;
    vec3 m_vRiverEntry;
    // The tree rule of the level's forests: 0 or 1.
    int m_iOption = 0;

    // Fills the record for a level name. Names outside the level table keep
    // the points of the level before, with the default land entry.
    void setLevel(const str& name, const int& option);
};

// The levels the main menu offers, each with its full set of map files.
constexpr int OFFERED_LEVEL_COUNT = 6;
extern const char* const gaOfferedLevels[OFFERED_LEVEL_COUNT];

// A level name comes from the menu or from a saved game; it may only ever
// name files directly under "maps/": letters, digits, '_' and '-', at most 64.
bool isSafeLevelName(const str& name);

namespace stringList {
// The first element equal to the text, -1 when none.
int indexOf(const chunk_array<str>& list, const str& text);
// An empty list contains every text.
bool contains(const chunk_array<str>& list, const str& text);
} // namespace stringList

namespace wstringList {
// Appends a copy, growing the storage by 64 elements when it is full.
void push(chunk_array<wstr>& list, const wstr& text);
// Assigns the list's count of elements from source to destination.
void copyElements(wstr* destination, const wstr* source, const chunk_array<wstr>& list);
} // namespace wstringList
