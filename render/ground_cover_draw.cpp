// Grass, wild plants and crops over the visible chunks. The frame calls it in
// every pass that shows them; it draws once the ground cover programs exist.

#include "world/map_view.h"

void uiMapView::drawGroundCover(const mat4&, const mat4&, int) {}
