#pragma once

#include "core/chunk_array.h"
#include "core/str.h"

#include <cstdint>

// Input codes shared by the key bindings, "settings.data" and the key listener:
// Windows virtual-key codes for keys and mouse buttons, plus two codes of our
// own for single wheel steps.
inline constexpr int32_t kKeyUnbound = 0;
inline constexpr int32_t kKeyWheelUp = -1000;
inline constexpr int32_t kKeyWheelDown = -2000;
inline constexpr int32_t kKeyEscape = 27;

// One input the player can bind: its English display name and its code.
struct keyName {
    str m_sName;
    int32_t m_iCode = kKeyUnbound;

    keyName() = default;
    keyName(const char* name, int32_t code);
};

// Every bindable input, in display order. An input without a row cannot be
// bound; Escape has none because it cancels the key listener.
extern chunk_array<keyName> gaKeyNames;

// The first row with the given code, or null when the input has no row.
const keyName* findKeyName(int32_t code);
