// Smoke, dust and snowfall. The frame calls it in the reflection and the
// main view; it draws once the sprite program exists.

#include "world/map_view.h"

void uiMapView::drawParticles(const mat4&, int) {}
