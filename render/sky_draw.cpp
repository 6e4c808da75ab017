// The sky dome, the sun and the water surface. The frame calls them already;
// they draw once the sky and water programs exist.

#include "world/map_view.h"

void uiMapView::drawSky(const mat4&) {}

void uiMapView::drawSun() {}

void uiMapView::drawWater() {}
