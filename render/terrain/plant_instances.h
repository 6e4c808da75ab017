#pragma once
// The level's wild plants: reeds on the shore, burdock on low meadows and
// lilies on open water, placed once per level from its plant points and
// kept per chunk and group. uiMapView::createPlants sorts the points and
// uploads every group's runs; the ground cover pass draws one instanced
// call per group and visible chunk.

#include <cstdint>

#include "world/terrain/terrain_grid.h"

class uiMapView;

namespace plants {
// The instance buffer holds every plant point a level can have.
constexpr int INSTANCE_CAPACITY = 20000;
// A chunk's group starts with room for this many; an edge chunk that owns
// more points grows its list and keeps them all.
constexpr int GROUP_RESERVE = 1024;
// Reeds take this cell of the plant atlas.
constexpr int SHORE_ATLAS_CELL = 3;
// Lilies float at this height whatever the depth under them.
constexpr float LILY_HEIGHT = 0.5f;
} // namespace plants

// The group a plant point of this height joins; -1 for none (high ground).
int plantGroupForHeight(float height);

// Empties every chunk's groups and runs; the buffer keeps its old records
// until the next level overwrites them.
void clearPlantGroups(uiMapView& world);

// Counts every change of any world's plant groups (emptied, filled): a
// picture of the plants drawn before one is not shown after it.
uint64_t plantGroupChanges();
