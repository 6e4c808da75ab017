#pragma once
// The controls the town hall and the camp centre share on their panel: the
// buttons that open the population and economy pages and the policy boxes.

class uiBox;
class uiCheckBox;
class uiMapView;

namespace ent {
class building;
}

namespace governmentPanel {

// Adds the page buttons and the migration box to the panel of the world's
// building; with the seasonal box also that one, which it answers (null
// without).
uiCheckBox* addControls(uiBox& panel, bool withSeasonalBox);

// The seasonal box asks for a counselor: enabled with one, explained without.
void refreshSeasonalBox(uiCheckBox& box, const ent::building& hall);

// Turning seasonal hiring on or off by the player's hand: the choice is
// remembered, and switched on it sets every building's staff at once.
void setSeasonalHiring(uiMapView& world, bool on);

} // namespace governmentPanel
