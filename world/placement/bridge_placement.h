#pragma once

class uiMapView;

// A bridge is laid by its two ends: the first follows the pointer until a
// valid release fixes it, then the second does until the bridge is placed.

// The ghost of "building_bridge" just made: both ends at the pointer.
void startBridge(uiMapView& world);
// The pointer-move step while a bridge is laid.
void followBridge(uiMapView& world);
// A left release while a bridge is laid; a release on an invalid place only
// tests again.
bool releaseBridge(uiMapView& world);
// A right release: the second end lets go (true); with the first end still
// free the bridge is cancelled like any ghost (false).
bool stepBackBridge(uiMapView& world);
