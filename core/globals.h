#pragma once

#include "core/str.h"

// The user folder (saved games, settings, the log); start-up sets it. Paths
// below it are joined with "/".
extern wstr gUserDirectory;

// The type name of the entity the saved-game loader is reading, for its
// error lines.
extern str gLoadingTypeName;
