/*
 * Stateless helpers for headings, projection, distances, polygon tests and polyline shaping. The
 * ground functions read x and z and ignore y, while the 2D tests and the offset strips work in x
 * and y. Polygons close themselves by joining the last point to the first, and winding matters:
 * pointInConvexPolygon accepts the direction for which isPolygonClockwise returns true, whereas
 * convexHull produces the reverse. Results come back as new values, except that convexHull
 * rewrites its argument.
 */
#include "core/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRadToDeg = 180.0 / M_PI;
// Coordinates must stay inside plus or minus this value, or the bounds functions return the start
// value instead of a point's own.
constexpr float kBoundsStart = 1e14f;

// c of the edge test; negative on the inner side.
float edgeSide(float ax, float az, float bx, float bz, float px, float pz)
{
    return (bz - az) * (px - ax) - (bx - ax) * (pz - az);
}

// The ends of each interval may come in either order, and touching counts: 0..2 and 5..2 overlap
// at 2.
bool intervalsOverlap(float a0, float a1, float b0, float b1)
{
    return std::max(std::min(a0, a1), std::min(b0, b1)) <= std::min(std::max(a0, a1), std::max(b0, b1));
}

// Shared by segmentsIntersect and segmentIntersectionPoint.
bool groundSegmentsCross(const vec3& a, const vec3& b, const vec3& c, const vec3& d, vec3* out)
{
    // Solves a + r*u = c + s*v with 2D cross products; den is r cross s, which is 0 for parallel
    // segments. For a=(0,0), b=(4,0), c=(1,-1), d=(1,1) in x/z: den = 8, u = 2/8 = 0.25, v = 4/8 =
    // 0.5, so they cross at (1,0).
    float rx = b.x - a.x, rz = b.z - a.z;
    float sx = d.x - c.x, sz = d.z - c.z;
    float den = sz * rx - sx * rz;
    float num = (c.x - a.x) * rz - (c.z - a.z) * rx;
    if (den != 0) {
        float u = ((c.x - a.x) * sz - (c.z - a.z) * sx) / den;
        float v = num / den;
        if (u < 0 || u > 1 || v < 0 || v > 1) return false;
        // This is the sole write to out: y is set to 0, and the parallel cases below can return
        // true with out left as it was.
        if (out) *out = vec3(a.x + rx * u, 0, a.z + rz * u);
        return true;
    }
    if (num != 0) return false; // parallel, apart
    auto sameEnd = [](const vec3& p, const vec3& q) { return p.x == q.x && p.z == q.z; };
    if (sameEnd(a, c) || sameEnd(a, d) || sameEnd(b, c) || sameEnd(b, d)) return true;
    // Collinear: they cross when their extents overlap on both axes.
    return intervalsOverlap(a.x, b.x, c.x, d.x) && intervalsOverlap(a.z, b.z, c.z, d.z);
}

// Gives two points per input point, left then right, so n points become 2n. Only x and y move; a
// vec3 keeps its z. With width 2, (0,0),(10,0) becomes (0,-1),(0,1),(10,-1),(10,1).
template <typename Point>
chunk_array<Point> offsetStrip(const chunk_array<Point>& points, float width)
{
    int n = points.size();
    chunk_array<Point> out;
    auto unit = [](vec2 v) {
        float l = v.length();
        return l == 0 ? vec2() : v * (1.0f / l);
    };
    auto at = [&](int k) { return vec2(points[k].x, points[k].y); };
    for (int k = 0; k < n; ++k) {
        vec2 direction;
        // Directions point back towards the earlier point. At a bend both neighbouring segments
        // are reduced to unit length first, so a long one does not outweigh a short one.
        if (n < 2)
            direction = vec2();
        else if (k == 0)
            direction = at(0) - at(1);
        else if (k == n - 1)
            direction = at(n - 2) - at(n - 1);
        else
            direction = unit(at(k) - at(k + 1)) + unit(at(k - 1) - at(k));
        float l = direction.length();
        // A single point, or a path that folds straight back on itself, has no direction; the
        // normal is then zero and both outputs equal the input point.
        vec2 normal = l == 0 ? vec2() : vec2(-direction.y, direction.x) * (1.0f / l);
        vec2 half = normal * (width / 2);
        Point left = points[k], right = points[k];
        left.x += half.x, left.y += half.y;
        right.x -= half.x, right.y -= half.y;
        out.push(left);
        out.push(right);
    }
    return out;
}

// Recursive split over the inclusive range first..last: the point farthest from the chord is kept
// if it lies beyond tolerance, and both halves are treated alike. Distance is measured in x/z, so
// a change in height alone is smoothed away. For (0,0),(5,3),(10,0) the middle point is 3 off the
// chord and survives a tolerance of 1.
chunk_array<vec3> simplifyRange(const chunk_array<vec3>& points, int first, int last, float tolerance)
{
    if (last - first < 2) return points.slice(first, last - first + 1);
    vec2 f = points[first].xz(), l = points[last].xz();
    float largest = -1;
    int index = first;
    for (int i = first + 1; i < last; ++i) {
        float d = closestPointOnSegment(points[i].xz(), f, l);
        if (d > largest) {
            largest = d;
            index = i;
        }
    }
    if (largest > tolerance) {
        chunk_array<vec3> head = simplifyRange(points, first, index, tolerance);
        chunk_array<vec3> tail = simplifyRange(points, index, last, tolerance);
        // The split point ends head and also starts tail, so one copy has to go.
        head.pop();
        head.append(tail);
        return head;
    }
    return chunk_array<vec3>{points[first], points[last]};
}

} // namespace

// Degrees measured from +y towards +x, in the range above -180 up to 180; the zero vector gives 0.
float angleOfVector(const vec2& v)
{
    if (v.x == 0) return v.y >= 0 ? 0.0f : 180.0f;
    if (v.y == 0) return v.x > 0 ? 90.0f : -90.0f;
    double a = std::atan(static_cast<double>(v.x) / v.y) * kRadToDeg;
    // atan cannot tell opposite quadrants apart, so a negative y needs half a turn more. For
    // (-1,-1): atan gives 45, plus 180 is 225, and the wrap below makes it -135.
    if (v.y < 0) a += 180;
    if (a > 180) a -= 360;
    return static_cast<float>(a);
}

// Signed shortest turn from a to b. It wraps once only, so both angles should already lie in
// -180..180: from 170 to -170, d = -340 becomes 20.
float angleDifference(float a, float b)
{
    float d = b - a;
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

vec3 worldToScreen(const vec3& point, const mat4& matrix, float windowWidth, float windowHeight)
{
    vec4 clip = matrix.transform(point);
    // Dividing by w maps the view to -1..1; y is flipped so that 1 lands on row 0. A point with w
    // = 0 has no finite result.
    return {(clip.x / clip.w + 1) * windowWidth * 0.5f, (1 - clip.y / clip.w) * 0.5f * windowHeight, clip.z / clip.w};
}

vec3 projectPoint(const vec3& point, const mat4& matrix)
{
    vec4 clip = matrix.transform(point);
    // z stays undivided here, unlike in worldToScreen, so this result cannot go straight into
    // unprojectPoint, which expects z already divided by w.
    return {clip.x / clip.w, clip.y / clip.w, clip.z};
}

vec3 unprojectPoint(const vec3& point, const mat4& matrix)
{
    // invert works in place, hence the copy of the const argument.
    mat4 inverse = matrix;
    inverse.invert();
    vec4 p = inverse.transform(point);
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

// Returns the distance to the segment, not a point. projection receives the foot on the endless
// line, nearest the closest point of the segment itself. For p=(13,4), a=(0,0), b=(10,0): t = 1.3,
// projection is (13,0), nearest is b and the result is 5.
float closestPointOnSegment(const vec2& p, const vec2& a, const vec2& b, vec2* projection, vec2* nearest)
{
    vec2 ab = b - a;
    float lengthSquared = ab.dot(ab);
    // A segment of one point projects everything onto that point.
    float t = lengthSquared == 0 ? 0 : (p - a).dot(ab) / lengthSquared;
    vec2 q = a + ab * t;
    if (projection) *projection = q;
    // q already lies on the line through a and b, so a box test is enough to tell whether it is
    // between them.
    bool within = q.x >= std::min(a.x, b.x) && q.x <= std::max(a.x, b.x) && q.y >= std::min(a.y, b.y) &&
                  q.y <= std::max(a.y, b.y);
    if (within) {
        if (nearest) *nearest = q;
        return p.distance(q);
    }
    float toA = p.distance(a), toB = p.distance(b);
    if (nearest) *nearest = toA >= toB ? b : a;
    return std::min(toA, toB);
}

// One step towards target, never past it for a positive rate. maxStep must not be negative, as
// std::clamp needs ordered limits. With rate 0.5 and maxStep 2, going from 0 to 10 moves 2 in
// proportional mode (5, clamped) and 1 in constant mode.
float approachValue(float value, float target, float rate, float maxStep, bool constantMode)
{
    float step;
    if (constantMode)
        step = target > value ? rate * maxStep : -rate * maxStep;
    else
        step = (target - value) * rate;
    step = std::clamp(step, -maxStep, maxStep);
    float next = value + step;
    // This also settles constant mode when value equals target: the step is then negative,
    // overshoots, and target is returned.
    if ((step > 0 && next > target) || (step < 0 && next < target)) return target;
    return next;
}

float smoothStep(double edge0, double edge1, double x)
{
    // The edges must differ, since their difference is the divisor. For edges 0 and 10 and x =
    // 2.5, t = 0.25 and the result is 0.15625.
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return static_cast<float>(t * t * (3 - 2 * t));
}

// t is not clamped, so values outside 0..1 extrapolate.
vec3 lerpVec3(const vec3& a, const vec3& b, float t) { return a * (1 - t) + b * t; }

bool pointInConvexPolygon(const vec3& point, const chunk_array<vec3>& polygon)
{
    int n = polygon.size();
    for (int i = 0; i < n; ++i) {
        const vec3& a = polygon[i];
        const vec3& b = polygon[(i + 1) % n];
        // Points on an edge count as outside, and the negated test also rejects NaN. An empty
        // polygon has no edge to reject a point, so it returns true.
        if (!(edgeSide(a.x, a.z, b.x, b.z, point.x, point.z) < 0)) return false;
    }
    return true;
}

bool pointInConvexPolygon2D(const vec2& point, const chunk_array<vec3>& polygon)
{
    int n = polygon.size();
    for (int i = 0; i < n; ++i) {
        const vec3& a = polygon[i];
        const vec3& b = polygon[(i + 1) % n];
        if (!(edgeSide(a.x, a.y, b.x, b.y, point.x, point.y) < 0)) return false;
    }
    return true;
}

bool pointInAnyPolygon(const vec3& point, const chunk_array<chunk_array<vec3>>& polygons)
{
    for (const chunk_array<vec3>& polygon : polygons)
        if (pointInConvexPolygon(point, polygon)) return true;
    return false;
}

bool segmentsIntersect2D(const vec2& p1, const vec2& p2, const vec2& p3, const vec2& p4)
{
    // Each segment's end points lie on different sides of the other's line
    // (or on it, touching counts).
    auto orientation = [](const vec2& a, const vec2& b, const vec2& c) {
        float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        return (cross > 0) - (cross < 0);
    };
    // A box test only, so it is valid just for a p already known to be on the line through a and
    // b.
    auto onSegment = [](const vec2& a, const vec2& b, const vec2& p) {
        return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
               p.y <= std::max(a.y, b.y);
    };
    int o1 = orientation(p1, p2, p3), o2 = orientation(p1, p2, p4);
    int o3 = orientation(p3, p4, p1), o4 = orientation(p3, p4, p2);
    if (o1 != o2 && o3 != o4 && o1 * o2 <= 0 && o3 * o4 <= 0) return true;
    // Handles collinear overlap, where all orientations are 0: (0,0)-(4,0) and (2,0)-(6,0) meet
    // because p3 lies within the first segment.
    return (o1 == 0 && onSegment(p1, p2, p3)) || (o2 == 0 && onSegment(p1, p2, p4)) ||
           (o3 == 0 && onSegment(p3, p4, p1)) || (o4 == 0 && onSegment(p3, p4, p2));
}

bool segmentsIntersect(const vec3& a, const vec3& b, const vec3& c, const vec3& d)
{
    return groundSegmentsCross(a, b, c, d, nullptr);
}

bool segmentIntersectionPoint(const vec3& a, const vec3& b, const vec3& c, const vec3& d, vec3& out)
{
    return groundSegmentsCross(a, b, c, d, &out);
}

// Tests the edges only, so a segment wholly inside the polygon gives false.
bool segmentCrossesPolygon(const vec3& p, const vec3& q, const chunk_array<vec3>& polygon)
{
    int n = polygon.size();
    for (int i = 0; i < n; ++i)
        if (segmentsIntersect(p, q, polygon[i], polygon[(i + 1) % n])) return true;
    return false;
}

bool isPolygonClockwise(const chunk_array<vec3>& polygon)
{
    int n = polygon.size();
    float sum = 0;
    for (int i = 0; i < n; ++i) {
        const vec3& a = polygon[i];
        const vec3& b = polygon[(i + 1) % n];
        // Trapezoid sum, twice the signed area. The square (0,0),(1,0),(1,1),(0,1) in x/z sums to
        // -2 and returns true.
        sum += (a.z + b.z) * (b.x - a.x);
    }
    return sum < 0;
}

chunk_array<vec3> simplifyPolyline(const chunk_array<vec3>& points, float tolerance)
{
    if (points.size() <= 2) return points;
    return simplifyRange(points, 0, points.size() - 1, tolerance);
}

// Each pass keeps both ends and replaces every inner point by two, so n points become 2n - 2. With
// fraction 0.25, (0,0),(10,0),(10,10) becomes (0,0),(7.5,0),(10,2.5),(10,10). Above 0.5 the cuts
// of neighbouring corners pass each other.
chunk_array<vec2> cutPolylineCorners(const chunk_array<vec2>& points, float fraction, int passes)
{
    chunk_array<vec2> current = points;
    if (points.size() <= 2) return current;
    for (int pass = 0; pass < passes; ++pass) {
        chunk_array<vec2> next;
        next.push(current[0]);
        for (int i = 1; i + 1 < current.size(); ++i) {
            vec2 p = current[i];
            next.push(p + (current[i - 1] - p) * fraction);
            next.push(p + (current[i + 1] - p) * fraction);
        }
        next.push(current.last());
        current = std::move(next);
    }
    return current;
}

chunk_array<vec2> offsetPolyline2D(const chunk_array<vec2>& points, float width) { return offsetStrip(points, width); }

chunk_array<vec3> offsetPolyline(const chunk_array<vec3>& points, float width) { return offsetStrip(points, width); }

vec3 boundsMin(const chunk_array<vec3>& points)
{
    // No points leave the start values, so an empty array has a minimum above its maximum, which
    // callers can test for.
    vec3 result(kBoundsStart, kBoundsStart, kBoundsStart);
    for (const vec3& p : points)
        result = vec3(std::min(result.x, p.x), std::min(result.y, p.y), std::min(result.z, p.z));
    return result;
}

vec3 boundsMax(const chunk_array<vec3>& points)
{
    vec3 result(-kBoundsStart, -kBoundsStart, -kBoundsStart);
    for (const vec3& p : points)
        result = vec3(std::max(result.x, p.x), std::max(result.y, p.y), std::max(result.z, p.z));
    return result;
}

// Graham scan in x/z; y just travels with its point. Fewer than three points stay as they are.
void convexHull(chunk_array<vec3>& points)
{
    int n = points.size();
    if (n < 3) return;
    // The point with the lowest z, then lowest x, is surely on the hull, and the others can be
    // sorted by angle around it.
    int pivot = 0;
    for (int i = 1; i < n; ++i)
        if (points[i].z < points[pivot].z || (points[i].z == points[pivot].z && points[i].x < points[pivot].x))
            pivot = i;
    std::swap(points[0], points[pivot]);
    const vec3 p = points[0];
    // stable_sort stays inside the range even if NaN coordinates break the order.
    std::stable_sort(points.begin() + 1, points.end(), [&](const vec3& a, const vec3& b) {
        // g is positive when a comes before b clockwise around p, with x to the right and z up.
        float g = (b.x - a.x) * (a.z - p.z) - (b.z - a.z) * (a.x - p.x);
        if (g != 0) return g > 0;
        return a.xz().distance(p.xz()) > b.xz().distance(p.xz());
    });
    chunk_array<vec3> hull{points[0], points[1], points[2]};
    for (int i = 3; i < n; ++i) {
        const vec3& q = points[i];
        while (hull.size() >= 2) {
            const vec3& top = hull[hull.size() - 1];
            const vec3& below = hull[hull.size() - 2];
            // w is positive when the path below, top, q turns the same way as the sort; otherwise
            // top is dropped and the test repeats with the point before it. Stopping at one point
            // keeps the pivot.
            float w = (top.z - below.z) * (q.x - top.x) - (q.z - top.z) * (top.x - below.x);
            if (w > 0) break;
            hull.pop();
        }
        hull.push(q);
    }
    points = hull;
}
