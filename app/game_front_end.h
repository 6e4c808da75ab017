#pragma once

#include "world/front_end_seam.h"

class uiBox;
class uiMapView;

// The player's side of the game as the simulation sees it: the HUD, the
// panels, the menu and the cursor answer here as each is built; what none
// answers yet keeps the silent default and is listed at start-up.
class gameFrontEnd : public silentFrontEnd {
public:
    explicit gameFrontEnd(uiMapView& world) : m_world(world) {}

    // The pages and the main menu.
    bool isPageShown(int page) override;
    void showPage(int page, bool shown) override;
    void mainMenuEscape() override;

private:
    uiBox* pageBox(int page) const;

    uiMapView& m_world;
};
