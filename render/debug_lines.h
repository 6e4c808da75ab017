#pragma once

#include "core/mat4.h"

// Draws the segments failed path searches left (start to target), white,
// through the view-projection; needs the debug line's GL objects.
void drawDebugLines(const mat4& viewProj);
