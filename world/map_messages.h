#pragma once

#include <functional>

#include "app/ui/ui_button.h"
#include "core/str.h"

namespace ent {
class base;
} // namespace ent

// The kinds of the message queue's rows, told apart by the colour of their
// strip: warnings and failures, information and answers to the player, good news.
enum messageKind : int {
    MESSAGE_WARNING = 0,
    MESSAGE_INFO = 1,
    MESSAGE_GOOD = 2,
};

// A town's contact state on the world map while its messenger is visiting.
constexpr int CONTACT_VISITING = 2;

// What the world's messages and messenger buttons ask of the message queue and
// the world map. Each installs its part when it exists; an empty slot does
// nothing (no message shown, no towns), so the world runs without them.
struct mapMessageServices {
    // uiMessageQueue::addMessage of the world's queue.
    std::function<void(int kind, const wstr& text, ent::base* target, int town)> addMessage;
    // The towns of the world map: how many there are and each one's contact state.
    std::function<int()> townCount;
    std::function<int(int town)> contactState;
    // Chooses the town on the world map (the map is then shown).
    std::function<void(int town)> selectTown;
    // Where the buttons' textures come from; the world's loadTexture when empty.
    std::function<int(const str& name, bool scaleByQuality, bool clamp)> loadTexture;
};

// The services in use; tests replace slots with recording doubles.
mapMessageServices& mapMessageHooks();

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

// Gives the button the standard 280 x 60 skin. The three textures are loaded
// once, on the first call that has a GPU to load them on, and shared after.
void makeStandardButton(uiButton& button);
