#pragma once
// The door program draws every door leaf of the level as one instance of the
// shared door model: the instance records are the world's door table
// (world/door_instances.h), uploaded whole into the door instance buffer.
// uiMapView::createDoorProgram builds it; uiMapView::drawDoors draws with it.

#include <string>

// The two stages, for the builder and for tests that compile them alone.
std::string doorVertexSource();
std::string doorFragmentSource();
