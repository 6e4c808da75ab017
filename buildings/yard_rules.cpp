/*
 * Shapes a four-cornered yard around a building: corners snap to neighbours, the outline is tested
 * against the building, fence sections are laid and a way from door to gate is found. The shared
 * rule is clockwise order, after which the gate lies midway between corners 0 and 1; route and
 * fence both turn the corners first so that they agree on it. Snapping instead works by corner
 * index, with the best distances held by the caller so that several neighbours can compete.
 */
#include "buildings/yard_rules.h"

#include <algorithm>
#include <initializer_list>

#include "buildings/building.h"
#include "buildings/building_floors.h"
#include "core/geometry.h"
#include "settings/hotkey.h"
#include "world/occupied_space.h"
#include "world/world_state.h"

namespace {

float yardGroundDistance(const vec3& a, const vec3& b) { return vec2(a.x - b.x, a.z - b.z).length(); }

bool insideOwnedSpace(const vec3& p)
{
    // Paths and spaces without an owner do not count.
    if (!gpWorld) return false;
    for (const occupiedSpace& s : gpWorld->m_aOccupiedSpace)
        if (s.m_pOwner && !s.m_bPath && pointInConvexPolygon(p, s.m_aPolygon)) return true;
    return false;
}

void takeSnap(chunk_array<vec3>& corners, int k, const vec3& target, float d, float (&best)[4], bool* snapped)
{
    corners[k] = target;
    best[k] = d;
    if (snapped) snapped[k] = true;
}

float groundLengthOf(const vec3* points, int count)
{
    float l = 0.0f;
    for (int i = 1; i < count; ++i) l += yardGroundDistance(points[i - 1], points[i]);
    return l;
}

// A candidate way to the gate; it has at most four points, so it lives on
// the stack and a ghost's frame builds no list for it.
struct gateWay {
    vec3 points[4];
    int count = 0;

    void set(std::initializer_list<vec3> way)
    {
        count = 0;
        for (const vec3& p : way) points[count++] = p;
    }
    bool isEmpty() const { return count == 0; }
    float length() const { return groundLengthOf(points, count); }
    void copyTo(chunk_array<vec3>& route) const
    {
        route.clear();
        for (int i = 0; i < count; ++i) route.push(points[i]);
    }
};

} // namespace

void makeClockwise(chunk_array<vec3>& points)
{
    // Reversing also changes the first side: corners 0, 1, 2, 3 become 3, 2, 1, 0, so the gate
    // moves to the side between the old 3 and 2.
    if (!isPolygonClockwise(points)) std::reverse(points.begin(), points.end());
}

void clockwiseOutline(const chunk_array<vec3>& points, chunk_array<vec3>& out)
{
    // When both arguments are the same list, clearing the output would wipe the input, so it is
    // turned in place.
    if (&out != &points) {
        out.clear();
        for (const vec3& p : points) out.push(p);
    }
    makeClockwise(out);
}

chunk_array<vec3> clockwiseOutline(const chunk_array<vec3>& points)
{
    chunk_array<vec3> out;
    clockwiseOutline(points, out);
    return out;
}

bool yardHoldsBuilding(const ent::building& b, const chunk_array<vec3>& corners)
{
    // Kept for the process: the ghost tests its placement every frame.
    static chunk_array<vec3> yard;
    clockwiseOutline(corners, yard);
    return ownOutlinesInside(b, yard);
}

bool yardSnappingDisabled()
{
    if (!gpWorld || !gpWorld->m_pInput) return false;
    const hotkey* noSnap = findHotkey(gHotkeys, "Disable snapping", 16);
    // A hotkey that is absent or has no positive key code leaves snapping on.
    return noSnap && noSnap->m_iKey > 0 && gpWorld->m_pInput->isKeyHeld(noSnap->m_iKey);
}

// best is read and updated, so the caller must fill it before the first neighbour; a candidate
// must beat both it and reach.
void snapYardCorners(const ent::building& other, chunk_array<vec3>& corners, float (&best)[4], float reach,
                     bool* snapped)
{
    if (corners.size() < 4) return;
    for (const vec3& p : other.m_aSnapPoints)
        for (int k = 0; k < 4; ++k) {
            const float d = p.distance(corners[k]);
            if (d < reach && d < best[k]) takeSnap(corners, k, p, d, best, snapped);
        }
    for (const fence_section& s : other.m_aFenceSections)
        for (int k = 0; k < 4; ++k) {
            const float ds = yardGroundDistance(s.m_vStart, corners[k]);
            const float de = yardGroundDistance(s.m_vEnd, corners[k]);
            if (ds < reach && ds < best[k] && !insideOwnedSpace(s.m_vStart))
                takeSnap(corners, k, s.m_vStart, ds, best, snapped);
            // The end is taken only when strictly nearer than the start. With reach and best at
            // 10, a start at 6 is taken first and an end at 4 then replaces it.
            if (ds > de && de < reach && de < best[k] && !insideOwnedSpace(s.m_vEnd))
                takeSnap(corners, k, s.m_vEnd, de, best, snapped);
        }
}

float groundRouteLength(const chunk_array<vec3>& r) { return groundLengthOf(r.data(), r.size()); }

// Builds up to two ways, a round the +Z side and b round the -Z side, and returns the shorter. At
// least two corners are needed, since the gate is computed from the first two. The route is
// replaced in every case, even when found is false.
void yardGateRoute(const yardBody& body, const mat4& world, const chunk_array<vec3>& corners, equalRoutes ties,
                   chunk_array<vec3>& route, bool& found)
{
    const vec3 D = world.transformPoint(body.door), A = world.transformPoint(body.frontPlusZ),
               B = world.transformPoint(body.frontMinusZ), C = world.transformPoint(body.backMinusZ),
               E = world.transformPoint(body.backPlusZ);
    // Kept for the process: the ghost routes every frame.
    static chunk_array<vec3> Y;
    clockwiseOutline(corners, Y);
    const vec3 G = (Y[0] + Y[1]) * 0.5f;
    const vec3 origin = world.transformPoint(vec3());
    // Subtracting the transformed origin removes the building's position and normalizing removes
    // scale, leaving its axes as world directions.
    const vec3 X = (world.transformPoint(vec3(1, 0, 0)) - origin).normalized();
    const vec3 Z = (world.transformPoint(vec3(0, 0, 1)) - origin).normalized();
    const vec3 F = X * -1.0f, Zn = Z * -1.0f;
    const auto unit = [](const vec3& v) { return v.normalized(); };
    const auto inside = [&](const vec3& p) { return pointInConvexPolygon(p, Y); };

    gateWay a, b;
    // A larger dot product means a smaller angle to the front. With A at 45 degrees (0.71) and the
    // gate at 30 (0.87), the way goes straight. Otherwise it rounds A, or A and E for a gate
    // behind, and the corners it turns at must lie inside the yard.
    if (F.dot(unit(G - D)) > F.dot(unit(A - D)))
        a.set({D, G});
    else if (Z.dot(unit(G - A)) > 0.0f && inside(A))
        a.set({D, A, G});
    else if (X.dot(unit(G - E)) > 0.0f && inside(A) && inside(E))
        a.set({D, A, E, G});
    if (Zn.dot(unit(G - B)) > 0.0f && inside(B))
        b.set({D, B, G});
    else if (X.dot(unit(G - C)) > 0.0f && inside(B) && inside(C))
        b.set({D, B, C, G});

    found = true;
    const float la = a.length(), lb = b.length();
    const bool tieToA = ties == equalRoutes::TAKE_PLUS_Z_SIDE;
    // An empty way has length 0 and would win on length alone, so emptiness is tested first. An
    // exact tie goes to a only with TAKE_PLUS_Z_SIDE; otherwise neither return is taken.
    if (!a.isEmpty() && (b.isEmpty() || la < lb || (tieToA && la == lb))) return a.copyTo(route);
    if (!b.isEmpty() && (a.isEmpty() || lb < la)) return b.copyTo(route);
    found = false;
    route.clear();
    for (const vec3& p : {D, G}) {
        vec3 q = p;
        // The fallback is a straight line from door to gate, each end set 5 above the terrain when
        // a world exists.
        if (gpWorld) q.y = gpWorld->getTerrainHeight(p, true) + 5.0f;
        route.push(q);
    }
}

void layYardFence(chunk_array<vec3>& corners, chunk_array<fence_section>& sections, vec3& gateMid, vec3& gateDir)
{
    if (corners.size() < 4) return;
    // This reorders the caller's corners, so they match the sections afterwards.
    makeClockwise(corners);
    gateMid = (corners[0] + corners[1]) * 0.5f;
    gateDir = (corners[0] - corners[1]).normalized();
    if (sections.size() < 5) return;
    constexpr float kGateHalf = 10.0f;
    // Sections 0 and 4 share the gate side and leave a gap of 20. With corner 0 at x 50 and corner
    // 1 at x -50, section 0 runs from -10 to -50 and section 4 from 50 to 10.
    sections[0].place(gateMid - gateDir * kGateHalf, corners[1]);
    sections[1].place(corners[1], corners[2]);
    sections[2].place(corners[2], corners[3]);
    sections[3].place(corners[3], corners[0]);
    sections[4].place(corners[0], gateMid + gateDir * kGateHalf);
}

chunk_array<vec3> yardFenceWalls(const chunk_array<fence_section>& s)
{
    chunk_array<vec3> pairs;
    const int n = s.size();
    if (n < 2) return pairs;
    const auto dir = [&](int i) { return (s[i].m_vEnd - s[i].m_vStart).normalized(); };
    // Expects the order laid by layYardFence. The middle sections each give one wall, lengthened
    // by 8 at both ends so that walls cross at the corners.
    for (int i = 1; i <= n - 2; ++i) {
        pairs.push(s[i].m_vStart - dir(i) * 8.0f);
        pairs.push(s[i].m_vEnd + dir(i) * 8.0f);
    }
    // The first and last sections become one wall straight across the gate gap. dir(0) points from
    // the gate to corner 1, so adding it there and subtracting it at corner 0 both lengthen
    // outwards; five sections give four walls, or eight points.
    pairs.push(s[0].m_vEnd + dir(0) * 8.0f);
    pairs.push(s[n - 1].m_vStart - dir(0) * 8.0f);
    return pairs;
}
