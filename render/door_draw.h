#pragma once
// The door draw of a render pass: uiMapView::drawDoors (declared with the
// world object). The door model is "door01.tst"; its texture holds the five
// door types side by side.

// The pass that draws the far shadow map, which has no doors.
constexpr int FAR_SHADOW_PASS = 5;
// Texture units of the door draw; the frame binds the shadow maps there.
constexpr int DOOR_TEXTURE_UNIT = 0;
constexpr int NEAR_SHADOW_UNIT = 2;
constexpr int LOW_SHADOW_UNIT = 3;
