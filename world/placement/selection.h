#pragma once

class uiMapView;

// A left click that no placement tool took: the entity under the pointer
// becomes the selection; on empty ground inside the town square the nearest
// standing tree within 10 units opens the tree popup.
void selectionClick(uiMapView& world);
