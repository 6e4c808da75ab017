#pragma once

#include "core/mat4.h"
#include "core/vec.h"

// A matrix that only rotates, R = Rz(az) * Ry(ay) * Rx(ax) from degrees as
// mat4::setRotation builds it, and one that only moves.
mat4 rotationMatrix(float ax, float ay, float az);
mat4 translationMatrix(const vec3& position);
