#pragma once

#include "world/front_end_seam.h"

class uiMapView;

// The player's side of the game as the simulation sees it: the HUD, the
// panels, the menu and the cursor answer here as each is built; what none
// answers yet keeps the silent default and is listed at start-up.
class gameFrontEnd : public silentFrontEnd {
public:
    explicit gameFrontEnd(uiMapView& world) : m_world(world) {}

private:
    [[maybe_unused]] uiMapView& m_world;
};
