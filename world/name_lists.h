#pragma once

#include <cstdint>
#include <string>

#include "core/chunk_array.h"
#include "core/str.h"

// One surname in its three forms: {male, female, family}.
struct surnameRecord {
    wstr m_sMale;
    wstr m_sFemale;
    wstr m_sFamily;
};

// The name tables. Players may edit them, so every line is checked: short
// lines are skipped and a weight that does not parse counts 0 with a warning.
namespace nameLists {

// Decodes the tables' UTF-8 to UTF-16. Any bytes decode without stopping:
// invalid sequences are dropped (not replaced, so a stray byte in a name
// leaves no mark), encoded surrogates become "?", code points above U+FFFF
// become surrogate pairs.
std::u16string decodeUtf8(const char* utf8);
std::u16string decodeUtf8(const char* utf8, size_t length);

void readSurnames(const char* path, bool english, chunk_array<surnameRecord>& surnames);
void readFirstNames(const char* path, bool english, chunk_array<wstr>& names, chunk_array<int>& weights);

// Parses a weight as the tables write it: leading blanks and a sign, then
// decimal digits; anything after the digits is ignored. False when there are
// no digits or the value does not fit an int.
bool parseWeight(const wstr& field, int& weight);

// Draws an index by weight, never one of `inUse` while another index has a
// weight above 0; -1 when nothing can be drawn.
int pickWeighted(const chunk_array<int>& weights, const chunk_array<int>& inUse, uint32_t seed);

} // namespace nameLists
