// The occupied space, the ghost's outlines and the placement hints over the
// main view. The frame calls it last in the scene; it draws once the
// overlays have their draw.

#include "world/map_view.h"

void uiMapView::drawPlacementOverlays() {}
