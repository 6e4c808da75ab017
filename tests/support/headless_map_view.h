#pragma once

#include "tests/support/headless_world.h"
#include "world/map_view.h"

// The whole world object without a window: the view, its panels and the
// level's life around the simulation.
extern template class headlessWorldOf<uiMapView>;
using headlessMapView = headlessWorldOf<uiMapView>;
