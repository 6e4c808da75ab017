#pragma once
// Right of way on narrow roads: a walker about to step from pos toward next
// waits while a moving vehicle blocks the way.

#include "core/vec.h"

// True when a moving cart stands between pos and next, or a moving transport
// (fishing boats aside) is just ahead of pos toward next; both within 20
// units of pos. Without a world nothing is near.
bool isOncomingCartNear(const vec3& pos, const vec3& next);
