#pragma once

// The orchard's panel as the player works it in a scenario town: the tree
// kind chosen through the kind button and its chooser, and "Remove trees"
// ticked.

#include <gtest/gtest.h>

class scenarioTown;
namespace ent {
class building_orchard;
} // namespace ent

// Opens the orchard's panel, clicks its kind button and, in the chooser that
// opens over the panel, the button of this fruit. Whether the orchard took
// the fruit's tree kind. The panel is left open.
::testing::AssertionResult chooseOrchardTreesAsThePanelDoes(scenarioTown& town, ent::building_orchard& orchard,
                                                            int fruit);

// Opens the orchard's panel and clicks its "Remove trees" check box; whether
// the orchard then removes its trees. The panel is left open.
::testing::AssertionResult removeOrchardTreesAsThePanelDoes(scenarioTown& town, ent::building_orchard& orchard);
