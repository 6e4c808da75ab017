/*
 * Holds the table of bindable inputs and the lookup from an input code to its row. The table's
 * order is the order of display, not of codes, so the lookup walks it from the start instead of
 * searching by halves. The table is a modifiable global filled during static initialisation, and
 * lookups hand out pointers into it.
 */
#include "text/key_name.h"

// Lets a table row be written as a plain pair such as {"Tab", 9}.
keyName::keyName(const char* name, int32_t code) : m_sName(name), m_iCode(code) {}

// clang-format off
chunk_array<keyName> gaKeyNames = {
    {"LMB", 1},          {"RMB", 2},          {"MMB", 4},         {"XMB 1", 5},
    {"XMB 2", 6},        {"Wheel Up", kKeyWheelUp},               {"Wheel Down", kKeyWheelDown},
    {"Backspace", 8},    {"Tab", 9},          {"Enter", 13},      {"Shift", 16},
    {"Ctrl", 17},        {"Alt", 18},         {"Pause", 19},      {"Caps Lock", 20},
    {"Space", 32},       {"Page Up", 33},     {"Page Down", 34},  {"End", 35},
    {"Home", 36},        {"Left", 37},        {"Up", 38},         {"Right", 39},
    {"Down", 40},        {"Insert", 45},      {"Delete", 46},     {"Num 0", 96},
    {"Num 1", 97},       {"Num 2", 98},       {"Num 3", 99},      {"Num 4", 100},
    {"Num 5", 101},      {"Num 6", 102},      {"Num 7", 103},     {"Num 8", 104},
    {"Num 9", 105},      {"Num *", 106},      {"Num +", 107},     {"Num -", 109},
    {"Num .", 110},      {"Num /", 111},      {"F1", 112},        {"F2", 113},
    {"F3", 114},         {"F4", 115},         {"F5", 116},        {"F6", 117},
    {"F7", 118},         {"F8", 119},         {"F9", 120},        {"F10", 121},
    {"F11", 122},        {"F12", 123},        {"~", 192},
    // The main keyboard's digits, in keyboard order: 0 comes after 9.
    {"1", 49},           {"2", 50},           {"3", 51},          {"4", 52},
    {"5", 53},           {"6", 54},           {"7", 55},          {"8", 56},
    {"9", 57},           {"0", 48},           {"-", 189},         {"=", 187},
    {"A", 65},           {"B", 66},           {"C", 67},          {"D", 68},
    {"E", 69},           {"F", 70},           {"G", 71},          {"H", 72},
    {"I", 73},           {"J", 74},           {"K", 75},          {"L", 76},
    {"M", 77},           {"N", 78},           {"O", 79},          {"P", 80},
    {"Q", 81},           {"R", 82},           {"S", 83},          {"T", 84},
    {"U", 85},           {"V", 86},           {"W", 87},          {"X", 88},
    {"Y", 89},           {"Z", 90},           {"[", 219},         {"]", 221},
    {"\\", 220},         {",", 188},          {".", 190},         {"/", 191},
    {";", 186},          {"'", 222},
};
// clang-format on

const keyName* findKeyName(int32_t code)
{
    // The loop variable is a reference, so the address returned is that of the row in the table
    // and not of a local copy. Code 48 passes the row for "9" and stops at "0".
    for (const keyName& row : gaKeyNames)
        if (row.m_iCode == code) return &row;
    // Escape (27) and kKeyUnbound (0) end up here, as neither has a row, so callers must test for
    // null.
    return nullptr;
}
