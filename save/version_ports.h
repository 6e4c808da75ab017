#pragma once
// Repairs of a loaded game: what every file gets (nodes that cannot be
// used) and what older format versions lack or got wrong.

#include <cstdint>

class uiMapView;

// Runs once the references are resolved and before the entities finish
// their set-up.
void applyVersionPorts(uiMapView& w, int32_t version);

// Nodes with a coordinate that is not a number go, with every reference to
// them; null neighbours leave the lists. Answers how many nodes went.
int dropInvalidNodes(uiMapView& w);
