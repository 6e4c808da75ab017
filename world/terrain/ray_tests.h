#pragma once

#include "core/vec.h"

// A triangle over points it does not own, with its unit normal.
struct triangle {
    const vec3* p0 = nullptr;
    const vec3* p1 = nullptr;
    const vec3* p2 = nullptr;
    vec3 normal;

    // normalise((p0 - p1) x (p0 - p2)); a degenerate triangle gets (0, 0, 0).
    void computeNormal();
};

// Where the line from start to end meets the triangle's plane goes to *hit
// (the start when the line runs parallel to the plane); true when that point
// lies strictly inside the triangle. The segment's ends do not limit the line.
bool rayHitsTriangle(const triangle& tri, const vec3& start, const vec3& end, vec3* hit);

// Picking against a box from its top and four sides (never its bottom): true
// with the distance from start to the nearest face hit.
bool rayHitsBox(const vec3& boxMin, const vec3& boxMax, const vec3& start, const vec3& end, float* distance);

vec3 cross(const vec3& a, const vec3& b);
