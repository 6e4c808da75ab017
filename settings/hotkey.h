#pragma once

#include "core/chunk_array.h"
#include "core/str.h"

#include <cstdint>

// One key binding. The action name is the row's identity: the settings file
// and the key-bindings page find rows by it.
struct hotkey {
    int32_t m_iKey = 0;
    str m_sAction;
};

inline constexpr int kHotkeyCount = 31;

// The 31 bindings in their fixed order.
extern chunk_array<hotkey> gHotkeys;

// The default bindings; gHotkeys starts out as this table.
chunk_array<hotkey> initDefaultHotkeys();

// The row whose action name equals the given bytes exactly, or null.
hotkey* findHotkey(chunk_array<hotkey>& hotkeys, const char* action, int length);

// The English display name of a binding code, "unknown" for a code that no
// input has (0, an unbound action, included). Callers translate it.
str getKeyName(const int32_t& code);
