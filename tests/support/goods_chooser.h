#pragma once

// The goods chooser of a store's panel as the player works it in a scenario
// town: the wheel turned over its list until a row shows, and a store's
// target row added through it with its amount typed in.

#include <gtest/gtest.h>

class scenarioTown;
class uiBox;
namespace ent {
class building;
} // namespace ent

// Turns the wheel over `list` notch by notch, with frames between them (the
// wheel moves the scroll handle's goal and the list follows over the next
// frames), until `row` lies wholly inside the list; whether it came to.
bool scrollIntoList(scenarioTown& town, uiBox& list, const uiBox& row);

// Opens the store's panel, clicks "Click to add resource", scrolls the
// chooser to the good and clicks it, then clicks the new row's target box
// and types `amount` with Return. The panel is left open.
::testing::AssertionResult giveAStoreATargetAsThePanelDoes(scenarioTown& town, ent::building& store, int resourceType,
                                                           const char* amount);
