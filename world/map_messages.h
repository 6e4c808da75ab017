#pragma once

#include <functional>

#include "app/ui/ui_button.h"
#include "core/str.h"
#include "world/front_end_seam.h"

namespace ent {
class base;
} // namespace ent

// A town's contact state on the world map while its messenger is visiting.
constexpr int CONTACT_VISITING = 2;

// How many towns the world map has (0 without one): messenger buttons stand
// only for these, so it also bounds the buttons a saved game may restore.
int worldMapTownCount();

// A button above the minimap while a town's messenger visits; a click opens
// the world map at that town. The world owns it as one of its children.
class uiMessengerButton : public uiButton {
public:
    uiMessengerButton(const vec2& position, const vec2& size, int town);

    int m_iTown;
};

// Adds a messenger button for the town at the right end of the row above the
// minimap. Null without a UI system to make buttons in (a headless world).
uiMessengerButton* createMessengerButton(const wstr& text, const int& town);
// Selects the town on the world map and shows the map (a message's town link,
// a messenger button).
void openWorldMapAt(int town);

// Gives the button the standard 280 x 60 skin. The three textures are loaded
// once, on the first call that has a GPU to load them on, and shared after.
void makeStandardButton(uiButton& button);
