/*
 * Turns a level name into the points where its town starts and its arrivals enter, by a linear
 * search of a fixed table. It also holds the test that keeps a level name to one plain file-name
 * part, and small helpers for string lists.
 */
#include "save/level_settings.h"

#include <optional>

// Each name here has a row in kLevels with all three points, so an offered level takes none from
// the level before.
const char* const gaOfferedLevels[OFFERED_LEVEL_COUNT] = {"level01", "level04", "level06",
                                                          "level07", "level08", "level09"};

namespace {

// A level's points; an empty one keeps the value the record had before.
struct levelRow {
    const char* m_szName;
    std::optional<vec3> m_vStart;
    vec3 m_vLandEntry;
    std::optional<vec3> m_vRiverEntry;
};

const vec3 kDefaultLandEntry(2000.0f, 0.0f, -4000.0f);

const levelRow kLevels[] = {
    {"level01", vec3(1000, 0, -1500), vec3(0, 1, -4999), vec3(4999, 0, -2800)},
    {"level02", vec3(600, 0, -2700), kDefaultLandEntry, std::nullopt},
    {"level03", vec3(400, 0, -500), kDefaultLandEntry, std::nullopt},
    {"level04", vec3(1750, 0, -500), vec3(-2300, 1, 4999), vec3(-3900, 0, 4999)},
    {"level05", std::nullopt, kDefaultLandEntry, std::nullopt},
    {"level06", vec3(400, 0, 0), vec3(450, 1, -4999), vec3(4300, 0, -4999)},
    {"level07", vec3(-1000, 0, 1300), vec3(-2500, 1, -4999), vec3(2700, 0, -4999)},
    {"level08", vec3(1700, 0, -860), vec3(4999, 1, -2800), vec3(0, 0, 4999)},
    {"level09", vec3(0, 0, -3500), vec3(0, 1, -4999), vec3(-4999, 0, -3500)},
};

constexpr int kMaxLevelNameLength = 64;

bool isNameCharacter(char c)
{
    // Spelled-out ranges do not depend on the locale. Dots and slashes fail, so a name cannot
    // climb out of its folder.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

void levelSettings::setLevel(const str& name, const int& option)
{
    m_sName = name;
    m_vLandEntry = kDefaultLandEntry;
    m_iOption = option;
    // After level04, level05 keeps the start (1750, 0, -500) and the river entry (-3900, 0, 4999),
    // as its row gives neither.
    for (const levelRow& row : kLevels) {
        if (name != row.m_szName) continue;
        if (row.m_vStart) m_vStart = *row.m_vStart;
        m_vLandEntry = row.m_vLandEntry;
        if (row.m_vRiverEntry) m_vRiverEntry = *row.m_vRiverEntry;
        return;
    }
}

bool isSafeLevelName(const str& name)
{
    const int length = static_cast<int>(name.length());
    if (length == 0 || length > kMaxLevelNameLength) return false;
    for (int i = 0; i < length; ++i)
        if (!isNameCharacter(name.c_str()[i])) return false;
    return true;
}

namespace stringList {

int indexOf(const chunk_array<str>& list, const str& text)
{
    for (int i = 0; i < list.size(); ++i)
        if (list[i] == text) return i;
    return -1;
}

bool contains(const chunk_array<str>& list, const str& text) { return list.isEmpty() || indexOf(list, text) >= 0; }

} // namespace stringList

namespace wstringList {

void push(chunk_array<wstr>& list, const wstr& text) { list.push(text); }

// The list gives only the count: both arrays must hold at least that many elements. Copying runs
// front to back, so if they overlap, the destination must lie before the source.
void copyElements(wstr* destination, const wstr* source, const chunk_array<wstr>& list)
{
    for (int i = 0; i < list.size(); ++i) destination[i] = source[i];
}

} // namespace wstringList
