#pragma once

class uiMapView;

// Whether a key, button or wheel code is the one bound to the action.
bool hotkeyMatches(int code, const char* action);
// The pointer ray and the placement test again at the current pointer.
void refreshAtPointer(uiMapView& world);

// The placement tools' share of a left release, in their order; true when one
// of them took it.
bool releaseWithTool(uiMapView& world);
// One step back in placement on a right release, or cancel.
void stepBackPlacement(uiMapView& world);
// "Customize group 1" and "2" on the ghost: shop variants, yard editing.
void customizeGhost(uiMapView& world, int group);
// The shop variant after this one of count; a number the settings left
// outside the range starts the round again at 0.
int nextShopVariant(int current, int count);

// The debug river-flow tool's release.
bool releaseRiverFlow(uiMapView& world);
// Yard editing follows the pointer: the dragged point moves, else the one
// near the pointer is highlighted.
void followYard(uiMapView& world);

// A left click while a destination is awaited, and the end of the wait.
void pickDestination(uiMapView& world);
void abandonDestination(uiMapView& world);
