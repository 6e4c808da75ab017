#pragma once

namespace ent {
class building;
}

// Opens posts of a finished building as the player does in its panel: a
// click on the workers list's "Click to open vacancy" place, once a post.
// The town's unemployed then take them through their own job search.
// Returns how many posts it opened (fewer when the building has no more).
int openPostsAsThePanelDoes(ent::building& building, int count);

// The manager's place of the panel: a click opens it for the town to fill.
bool openManagerPostAsThePanelDoes(ent::building& building);
