#pragma once
// The saved-game writer: one pass over the world into a file of the save
// folder, written beside its target and renamed over it only when complete.

#include <functional>

#include "core/archive.h"
#include "core/str.h"

struct worldState;

// What a test may change of a save: a fault thrown into the writing after
// the item group it names ("header", "settings", "ents", "lists", "tail"), as
// a full disk or a failing device would.
struct saveOptions {
    std::function<void(const char* group, archive& ar)> m_fnAfterGroup;
    // The format version to write: an older one leaves out what that version
    // did not have, so the loader's handling of old games can be exercised
    // with games of this build.
    int32_t m_iVersion = SAVE_VERSION;
    // When set, receives how long the graph mutexes were held, in seconds.
    double* m_pdLockedSeconds = nullptr;
};

// Writes the game under the name; answers whether the file is in place. Every
// outcome is posted as a message.
bool writeSavedGame(worldState& w, const wstr& name, const saveOptions& options = {});
