#pragma once

namespace ent {
class building;
class citizen;
} // namespace ent

// Opens posts of a finished building as the player does in its panel: a
// click on the workers list's "Click to open vacancy" place, once a post.
// The town's unemployed then take them through their own job search.
// Returns how many posts it opened (fewer when the building has no more).
int openPostsAsThePanelDoes(ent::building& building, int count);

// The manager's place of the panel: a click opens it for the town to fill.
bool openManagerPostAsThePanelDoes(ent::building& building);

// Lets a worker go as the player does in the panel: a right click on his
// portrait in the workers list (or, for a builder, the builders list of the
// camp's construction department). The post closes with him. False when the
// list shows no such worker.
bool letGoAsThePanelDoes(ent::building& building, ent::citizen& worker);

// Lets the building's first man go as letGoAsThePanelDoes does, while it
// keeps more than `keep` workers; whether one went.
bool letAManGoAsThePanelDoes(ent::building& building, int keep);

// Lets the manager go as the player does: a right click on the manager's
// place of the panel. False when no manager works there.
bool letTheManagerGoAsThePanelDoes(ent::building& building);

// Closes every post of the building as the player does in its panel: a
// right click on each worker's portrait lets him go, on each waiting place
// cancels it. Returns how many places it closed.
int closePostsAsThePanelDoes(ent::building& building);
