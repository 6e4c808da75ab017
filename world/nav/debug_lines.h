#pragma once

class uiMapView;

// Draws the segments failed path searches left (start to target), white,
// through the world's view-projection; needs the debug line's GL objects.
void drawDebugLines(uiMapView* world);
