#pragma once

#include <functional>

#include "core/chunk_array.h"

namespace ent {
class base;
class building;
} // namespace ent

// The world's side of construction: which project builders serve lives in
// uiMapView::getNextProject and uiMapView::updateBuilders; these clean up
// after a project or a water building leaves.

// Takes the project out of the list, keeping the others' order, and starts
// its fade-out; a building not in the list is left alone.
void removeProject(ent::building* project);
// Plans that fetch or supply water at a well or platform being demolished
// are cancelled, current and queued alike.
void cancelPlatformTasks(ent::building* water);
// Clay steps aimed at a pit being demolished lose their target.
void detachBuildingFromAgentTasks(ent::building* pit);
// The project list read back from a saved game, in its order; entries that
// are no buildings or appear twice are dropped with a warning.
void restoreProjects(const chunk_array<ent::base*>& saved);
