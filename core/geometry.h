#pragma once

#include "core/chunk_array.h"
#include "core/mat4.h"
#include "core/vec.h"

// Geometry helpers of the simulation, placement and drawing. Angles are in
// degrees; "ground plane" means the x and z components of a vec3. Closed
// polygons are point lists whose last point connects to the first.

// Direction of (x, y) from +y towards +x, in (-180, 180]; (0, 0) gives 0.
float angleOfVector(const vec2& v);
// b - a brought once into -180 .. 180.
float angleDifference(float a, float b);

// Window position of a world point: x and y in pixels (top-left origin) of a
// window of the given size, z the depth after the perspective divide.
vec3 worldToScreen(const vec3& point, const mat4& matrix, float windowWidth, float windowHeight);
// Clip x and y divided by w; z as it is.
vec3 projectPoint(const vec3& point, const mat4& matrix);
// Through the inverse (the matrix itself when it cannot be inverted), all
// three components divided by w.
vec3 unprojectPoint(const vec3& point, const mat4& matrix);

// Distance of p to the segment a-b; optionally the foot of the perpendicular
// on the line and the nearest point of the segment.
float closestPointOnSegment(const vec2& p, const vec2& a, const vec2& b, vec2* projection = nullptr,
                            vec2* nearest = nullptr);

// One easing step of value toward target: in constant mode rate * maxStep,
// else (target - value) * rate; cut to maxStep and never past the target.
float approachValue(float value, float target, float rate, float maxStep, bool constantMode);
// t clamped to 0..1, then t^2 (3 - 2t); computed in double.
float smoothStep(double edge0, double edge1, double x);
vec3 lerpVec3(const vec3& a, const vec3& b, float t);

// Strictly inside (a point on an edge is outside); the polygon runs in the
// orientation that makes its interior negative. An empty polygon contains all.
bool pointInConvexPolygon(const vec3& point, const chunk_array<vec3>& polygon);
// The same with the polygon read as x, y.
bool pointInConvexPolygon2D(const vec2& point, const chunk_array<vec3>& polygon);
bool pointInAnyPolygon(const vec3& point, const chunk_array<chunk_array<vec3>>& polygons);

bool segmentsIntersect2D(const vec2& p1, const vec2& p2, const vec2& p3, const vec2& p4);
// Ground-plane test of a-b against c-d, ends included. Collinear segments
// cross when they overlap.
bool segmentsIntersect(const vec3& a, const vec3& b, const vec3& c, const vec3& d);
// As segmentsIntersect; writes the crossing (y = 0) unless the segments are
// collinear.
bool segmentIntersectionPoint(const vec3& a, const vec3& b, const vec3& c, const vec3& d, vec3& out);
bool segmentCrossesPolygon(const vec3& p, const vec3& q, const chunk_array<vec3>& polygon);
bool isPolygonClockwise(const chunk_array<vec3>& polygon);

// Ramer-Douglas-Peucker on the ground plane.
chunk_array<vec3> simplifyPolyline(const chunk_array<vec3>& points, float tolerance);
// Each pass replaces every inner corner by two points a fraction of the way
// toward its neighbours.
chunk_array<vec2> cutPolylineCorners(const chunk_array<vec2>& points, float fraction, int passes);
// Two points per input point (left, then right) for a triangle strip.
chunk_array<vec2> offsetPolyline2D(const chunk_array<vec2>& points, float width);
// The same on x and y; each output point keeps the z of its source point.
chunk_array<vec3> offsetPolyline(const chunk_array<vec3>& points, float width);

// Component-wise bounds, starting from +-1e14 (an empty list gives those).
vec3 boundsMin(const chunk_array<vec3>& points);
vec3 boundsMax(const chunk_array<vec3>& points);
// Graham scan on the ground plane, in place; fewer than three points are
// left as they are.
void convexHull(chunk_array<vec3>& points);
