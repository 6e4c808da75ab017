#include "core/log.h"
#include "world/map_view.h"

// The saved-game writer and reader take their place here; until then a save
// or load request is answered with a log line and refused.
void uiMapView::saveGame(const wstr& name) {
    logLine(" uiMapView::saveGame");
    (void)name;
}

bool uiMapView::loadGame(const wstr& name) {
    logLine(" uiMapView::loadGame");
    (void)name;
    return false;
}
