#pragma once

// Hiring as the player hires: the places of a finished building's panel are
// clicked, and the town's unemployed take the opened posts through their own
// job search. Nothing here puts a citizen on a staff.

namespace ent {
class building;
} // namespace ent

// Clicks the workers list's "Click to open vacancy" place `count` times (or
// until the list has no place left to open).
void openPostsAsThePanelDoes(ent::building& building, int count);
// Clicks the manager's place, which opens the manager's post where the
// panel offers it.
void openManagerPostAsThePanelDoes(ent::building& building);
