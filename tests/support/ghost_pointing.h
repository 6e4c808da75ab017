#pragma once

// A ghost raised from the build bar and held over a valid place without
// being put down, for scenarios where the player does more with the ghost
// before it is placed (shapes its yard, turns it).

#include "core/vec.h"

class scenarioTown;

// The type's button on the build bar pressed as a player presses it: its
// category opened, the pages before it turned with their Next buttons, the
// button clicked. Whether the type's ghost is then up.
bool pressBuildBarButtonOf(scenarioTown& town, const char* type);

// The pointer walked over the ground, ring by ring from `nearest` to
// `farthest` around `centre`, with the view following it, until the ghost
// calls its place valid. Whether it found one; the pointer rests there.
bool holdGhostOverValidPlaceNear(scenarioTown& town, const vec3& centre, float nearest, float farthest);

// A ground point's place on the screen, its height taken from the terrain.
vec2 screenPointOfGround(scenarioTown& town, const vec2& ground);
