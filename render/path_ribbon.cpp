/*
 * Turns a path into a triangle strip draped over the terrain and uploads it. The points are
 * copied, subdivided on the ground and lifted to the terrain height before they are widened, so
 * both vertices of a pair share one height. buildPathRibbon keeps the vertices in the world's own
 * array and fills the strip buffer from there.
 */
#include "render/path_ribbon.h"

#include "ent/agent.h"
#include "platform/gl_functions.h"
#include "render/programs/strip_program.h"
#include "world/map_view.h"

#include <algorithm>

namespace {

// Runs from the first argument to the second. The callers here pass the later point first, so
// directions point back towards the path's start: a path heading for +x gives (-1, 0, 0), an
// offset of (0, 0, -0.8), and a first vertex on the -z side. One call with swapped arguments would
// twist the strip.
vec3 groundDirection(const vec3& from, const vec3& to) { return vec3(to.x - from.x, 0.0f, to.z - from.z).normalized(); }

// Across the path from a direction along it; a zero direction (a repeated
// point, a turn straight back) leaves the point where it is.
vec3 acrossOffset(const vec3& along) { return vec3(-kRibbonHalfWidth * along.z, 0.0f, kRibbonHalfWidth * along.x); }

// The direction at an inner point: the bisector of the two steps, or the
// incoming step alone where the path turns straight back or stands still.
vec3 cornerDirection(const vec3& previous, const vec3& point, const vec3& next)
{
    const vec3 in = groundDirection(point, previous);
    const vec3 out = groundDirection(next, point);
    const vec3 bisector = (in + out).normalized();
    if (bisector.length() > 0.0f) return bisector;
    return in.length() > 0.0f ? in : out;
}

void pushPair(chunk_array<vec3>& out, const vec3& point, const vec3& along)
{
    const vec3 offset = acrossOffset(along);
    out.push(point + offset);
    out.push(point - offset);
}

} // namespace

void subdividePath(chunk_array<vec3>& points, int maxPoints)
{
    // After an insert i stays put, so the shortened step is measured again. Level points 120 apart
    // become 0, 30, 60, 90, 120.
    for (int i = 1; i < points.size() && points.size() < maxPoints;) {
        const float d = points[i - 1].xz().distance(points[i].xz());
        if (d > kRibbonStep)
            points.insert(i, points[i - 1] + (points[i] - points[i - 1]).normalized() * (d * 0.5f));
        else
            ++i;
    }
    // Trims a path that already came in with more than maxPoints; the loop does not run for it.
    if (points.size() > maxPoints) points.resize(maxPoints);
}

void ribbonPairs(const chunk_array<vec3>& points, chunk_array<vec3>& out)
{
    const int n = points.size();
    out.clear();
    if (n < 2) return;
    pushPair(out, points[0], groundDirection(points[1], points[0]));
    for (int j = 1; j + 1 < n; ++j) pushPair(out, points[j], cornerDirection(points[j - 1], points[j], points[j + 1]));
    pushPair(out, points[n - 1], groundDirection(points[n - 1], points[n - 2]));
}

void buildPathRibbonVertices(const chunk_array<pathPoint>& path, const uiMapView& world, chunk_array<vec3>& out)
{
    out.clear();
    if (path.size() < 2) return;
    chunk_array<vec3> points;
    for (const pathPoint& p : path) points.push(p.m_vPos);
    // Each point becomes two vertices, so half the buffer's vertex count is the limit for points.
    subdividePath(points, kStripBufferVertices / 2);
    // Ground below 0 counts as 0: terrain at -12 gives a ribbon height of 5, terrain at 30 gives
    // 35.
    for (vec3& p : points) p.y = std::max(0.0f, world.getTerrainHeight(p, true)) + kRibbonLift;
    ribbonPairs(points, out);
}

void buildPathRibbon(const chunk_array<pathPoint>& path, int& count)
{
    uiMapView& world = *gpMap;
    buildPathRibbonVertices(path, world, world.m_aPathRibbonVertices);
    count = world.m_aPathRibbonVertices.size();
    if (count == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, world.m_iPathStripVBO);
    glBufferSubData(GL_ARRAY_BUFFER, 0, count * static_cast<GLsizeiptr>(sizeof(vec3)),
                    world.m_aPathRibbonVertices.data());
}
