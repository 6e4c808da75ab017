#pragma once

// The world map worked as the player works it in a scenario town: opened
// with the minimap's "World map" button, a town picked by a click on its
// marker, the messenger sent with the panel's button, a deal made in the
// deal dialog with its amounts typed into the boxes and "Deal!" pressed.

#include <string>
#include <vector>

#include "ent/resource.h"

class scenarioTown;
class uiWorldMap;
struct worldMapTown;

class worldMapPlayer {
public:
    explicit worldMapPlayer(scenarioTown& town) : m_town(town) {}

    uiWorldMap& map();
    // Presses the minimap's button unless the map is up already; whether it is.
    bool open();
    // The town of the map with this (untranslated) name, -1 for none.
    int townNamed(const char* name);
    void selectTown(int town);
    // Selects the town and presses "Send messenger"; false when the panel
    // shows no such button.
    bool sendMessenger(int town);
    // Types the number into a row's box of the open deal dialog in place of
    // what it proposed.
    void typeAmount(int row, int amount);
    // Opens the dialog through the selected town's offer (buying) or demand
    // (selling) button of the kind, types the rows and presses "Deal!".
    // Whether the dialog took the deal.
    bool makeDeal(int town, ent::resource::type kind, bool buy, const std::vector<int>& rows);
    // How much of the kind the town offers this year; 0 when it offers none.
    static float offered(const worldMapTown& town, ent::resource::type kind);
    // The map's deals and caravans, for a failure's message.
    std::string dealsOnTheMap();

private:
    void frames(int count);
    scenarioTown& m_town;
};
