/*
 * Lays parallel rows across a four-cornered area. The outline is shrunk towards its centre, then a
 * long line parallel to the first edge steps inward, and each crossing with the sides adds two row
 * ends.
 */
#include "buildings/farming/field_rows.h"

#include "core/geometry.h"

namespace {

constexpr float kScanReach = 1000.0f;
constexpr float kFirstRowInset = 0.01f;
// An area is at most a few hundred units across; the bound only keeps a
// degenerate outline from scanning for ever.
constexpr int kMostRows = 1000;

vec3 flatDirection(const vec3& a, const vec3& b)
{
    vec3 d(b.x - a.x, 0.0f, b.z - a.z);
    const float l = d.length();
    // Two corners at the same spot give a zero vector, which the scan takes as a reason to stop.
    return l > 0.0f ? d * (1.0f / l) : vec3();
}

} // namespace

vec3 fieldInwardNormal(const chunk_array<vec3>& c)
{
    if (c.size() != 4) return vec3();
    const vec3 u = flatDirection(c[0], c[1]);
    vec3 n(-u.z, 0.0f, u.x);
    const vec3 toward = c[2] - c[1];
    // Flipped if it points away from the third corner, so either winding works.
    if (n.x * toward.x + n.z * toward.z < 0.0f) n = n * -1.0f;
    return n;
}

void scanFieldRows(const chunk_array<vec3>& c, float spacing, chunk_array<vec3>& rowEnds)
{
    scanAreaRows(c, FIELD_WORKING_SHARE, spacing, spacing, rowEnds);
}

void scanAreaRows(const chunk_array<vec3>& c, float share, float spacing, float shortest, chunk_array<vec3>& rowEnds)
{
    if (c.size() != 4 || spacing <= 0.0f) return;
    const vec3 centroid = (c[0] + c[1] + c[2] + c[3]) * 0.25f;
    vec3 w[4];
    // With a share of 0.9, a corner 10 units from the centre moves to 9.
    for (int i = 0; i < 4; ++i) w[i] = centroid + (c[i] - centroid) * share;
    const vec3 u = flatDirection(w[0], w[1]);
    const vec3 n = fieldInwardNormal(c);
    if (u.length() == 0.0f || n.length() == 0.0f) return;
    vec3 p = w[0] + n * kFirstRowInset;
    for (int line = 0; line < kMostRows; ++line, p = p + n * spacing) {
        const vec3 a = p - u * kScanReach, b = p + u * kScanReach;
        vec3 hits[2];
        int found = 0;
        vec3 hit;
        if (segmentIntersectionPoint(a, b, w[0], w[3], hit)) hits[found++] = hit;
        if (segmentIntersectionPoint(a, b, w[1], w[2], hit)) hits[found++] = hit;
        // Where the far edge slants, a line may meet one side and then that edge.
        if (found == 1 && segmentIntersectionPoint(a, b, w[2], w[3], hit)) hits[found++] = hit;
        if (found < 2) break;
        // A short row is skipped without ending the scan, since later ones may be longer.
        if (hits[0].distance(hits[1]) < shortest) continue;
        rowEnds.push(hits[0]);
        rowEnds.push(hits[1]);
    }
}
