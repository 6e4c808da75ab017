#include "buildings/building.h"
#include "world/map_view.h"

void uiMapView::flattenBuildingSite(ent::building*) {}

void uiMapView::clearTreesInFootprint(ent::building*) {}
