#pragma once

class uiMapView;

// A left click that no placement tool took: the entity under the pointer
// becomes the selection; on empty ground inside the town square the nearest
// standing tree within 10 units opens the tree popup.
void selectionClick(uiMapView& world);

// After a saved game's references are resolved: drops every move request
// with an unknown vehicle, a resource outside the table, an amount that is
// not a number or a missing building, with a warning each.
void dropUnusableMoveRequests(uiMapView& world);
