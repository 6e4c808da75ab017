/*
 * Answers spatial questions about a building from its model data: the floor height under a point,
 * the ground it covers, its outlines as clockwise hulls, and how far away a segment hits it.
 * updateFootprint stores the footprint box and bounding volume that getFloorHeight and
 * intersectsRay use to reject queries early, so it must run again once part matrices, part heights
 * or fence sections change. Floors and part triangles are tested in the part's local space and the
 * result is carried back to the world, while fences are tested in world space.
 */
#include "buildings/building_floors.h"

#include <algorithm>
#include <cmath>

#include "assets/model.h"
#include "buildings/building.h"
#include "buildings/building_geometry.h"
#include "core/geometry.h"
#include "ent/building_part.h"
#include "world/terrain/ray_tests.h"
#include "world/world_state.h"

using ent::building;

namespace {

// The sign tells on which side of the line a-b the point lies in the XZ plane, and zero means on
// the line. With a at (0, 0) and b at (4, 0), the point (1, 2) gives 8 and (1, -2) gives -8.
float edgeSide(const vec3& a, const vec3& b, float x, float z)
{
    return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
}

// The point is inside unless two edges disagree in sign, so either winding works and points on an
// edge or corner count. A triangle standing upright also passes for points on its line, which is
// why floorTriangleHeight checks the slope again.
bool holdsInGroundPlane(const vec3& a, const vec3& b, const vec3& c, float x, float z)
{
    const float d0 = edgeSide(a, b, x, z);
    const float d1 = edgeSide(b, c, x, z);
    const float d2 = edgeSide(c, a, x, z);
    const bool anyNegative = d0 < 0.0f || d1 < 0.0f || d2 < 0.0f;
    const bool anyPositive = d0 > 0.0f || d1 > 0.0f || d2 > 0.0f;
    return !(anyNegative && anyPositive);
}

struct stageFloors {
    const char* typeName;
    int fromFirst;  // standing ordered steps for the first list
    int fromSecond; // and for the second
    const char* first;
    const char* second;
};
// The thresholds pick the list: a lime kiln has none at 8 steps, the first from 9 to 14 and the
// second from 15 on.
constexpr stageFloors kStageFloors[] = {
    {"building_lime_kiln", 9, 15, "building_lime_kiln_floor1.floor", "building_lime_kiln_floor2.floor"},
    {"building_fulling_mill", 2, 7, "building_fulling_mill_floor1.floor", "building_fulling_mill_floor2.floor"},
    {"building_smeltery", 2, 3, "building_smeltery_floor1.floor", "building_smeltery_floor2.floor"},
};

const stageFloors* stageFloorsOf(const str& typeName)
{
    for (const stageFloors& s : kStageFloors)
        if (typeName == s.typeName) return &s;
    return nullptr;
}

// The result points into the world's assets and is not the caller's to free. An unknown name, an
// index out of range and an empty slot all give null.
const chunk_array<vec3>* pointListNamed(const char* name)
{
    const int index = gpWorld->findPointListIndex(str(name));
    if (index < 0 || index >= gpWorld->m_assets.m_aPointLists.size() || !gpWorld->m_assets.m_aPointLists[index])
        return nullptr;
    return &gpWorld->m_assets.m_aPointLists[index]->m_aPoints;
}

// Fallback for parts whose model carries no mask triangles of its own; a negative list index gives
// null.
const chunk_array<vec3>* companionFloor(const buildingPart& part)
{
    const auto& lists = gpWorld->m_assets.m_aPointLists;
    if (part.m_iFloorList < 0 || part.m_iFloorList >= lists.size() || !lists[part.m_iFloorList]) return nullptr;
    return &lists[part.m_iFloorList]->m_aPoints;
}

float heightOffset(const buildingPart& part) { return part.m_aInstances.isEmpty() ? 0.0f : part.m_aInstances[0]; }

// Adds one for each built step whose stage is a barrier, over all parts. Null parts and steps
// without a stage count nothing.
int standingOrderedSteps(const building& b)
{
    int n = 0;
    for (const buildingPart* part : b.m_aParts)
        if (part)
            for (const buildStep& step : part->m_aBuildSteps)
                n += step.m_iState == buildStep::BUILT && step.m_pStage && step.m_pStage->m_bBarrier;
    return n;
}

// Leaves y alone, so bounds grown only through here keep their starting y values; updateFootprint
// relies on that to notice a missing height.
void growXZ(vec3& lo, vec3& hi, float x, float z)
{
    lo.x = std::min(lo.x, x);
    lo.z = std::min(lo.z, z);
    hi.x = std::max(hi.x, x);
    hi.z = std::max(hi.z, z);
}

void grow(vec3& lo, vec3& hi, const vec3& p)
{
    growXZ(lo, hi, p.x, p.z);
    lo.y = std::min(lo.y, p.y);
    hi.y = std::max(hi.y, p.y);
}

// A building without a ground outline of its own stands on this square.
const vec3 kStandInSquare[4] = {vec3(-4, 100, -4), vec3(4, 100, -4), vec3(4, 100, 4), vec3(-4, 100, 4)};

// Whether the outline, placed in the world, has a hull: three points apart.
bool outlineHasHull(const building& b, const chunk_array<vec3>& line)
{
    // Stops at the third distinct point, the same count clockwiseHull needs before it returns
    // anything, so long outlines are rarely walked to the end.
    vec3 distinct[3];
    int found = 0;
    for (const vec3& p : line) {
        const vec3 q = b.m_matWorld.transformPoint(p);
        if (std::find(distinct, distinct + found, q) != distinct + found) continue;
        distinct[found++] = q;
        if (found == 3) return true;
    }
    return false;
}

// Whether every outline that has a hull lies inside the convex polygon;
// `anyHull` tells whether one had.
bool outlinesInside(const building& b, const chunk_array<chunk_array<vec3>>& lines, const chunk_array<vec3>& convex,
                    bool& anyHull)
{
    // Outlines without a hull are skipped because worldOutlines drops them too. anyHull is only
    // ever set to true, so the caller must start it at false.
    for (const chunk_array<vec3>& line : lines) {
        if (!outlineHasHull(b, line)) continue;
        anyHull = true;
        for (const vec3& p : line)
            if (!pointInConvexPolygon(b.m_matWorld.transformPoint(p), convex)) return false;
    }
    return true;
}

chunk_array<chunk_array<vec3>> worldOutlines(const building& b, const chunk_array<chunk_array<vec3>>& lines)
{
    chunk_array<chunk_array<vec3>> result;
    for (const chunk_array<vec3>& line : lines) {
        chunk_array<vec3> points;
        for (const vec3& p : line) points.push(b.m_matWorld.transformPoint(p));
        chunk_array<vec3> hull = clockwiseHull(points);
        if (!hull.isEmpty()) result.push(hull);
    }
    return result;
}

const model* firstPartModel(const building& b)
{
    return b.m_aParts.isEmpty() || !b.m_aParts[0] ? nullptr : partModel(*b.m_aParts[0]);
}

// Smallest distance from a to a hit of the model's triangles, tested in the
// part's space; stage filters the triangles that count.
template <class StageTest>
void pickTriangles(const model& m, const mat4& toLocal, const mat4& toWorld, float lift, const vec3& a, const vec3& b,
                   StageTest countsStage, float& best)
{
    // The segment is lowered by lift once instead of raising every triangle, and the hit is raised
    // again before it returns to the world. With lift 10, a hit at local height 5 becomes 15.
    // Distance is measured in world space so that hits of differently scaled parts can be
    // compared.
    vec3 la = toLocal.transformPoint(a);
    vec3 lb = toLocal.transformPoint(b);
    la.y -= lift;
    lb.y -= lift;
    for (const modelTriangle& t : m.m_aTriangles) {
        if (!t.a || !t.b || !t.c || !countsStage(t.m_iStage)) continue;
        const triangle tri{&t.a->position, &t.b->position, &t.c->position, t.normal};
        vec3 hit;
        if (!rayHitsTriangle(tri, la, lb, &hit)) continue;
        hit.y += lift;
        best = std::min(best, a.distance(toWorld.transformPoint(hit)));
    }
}

// The fence follows the ground, so its triangles are first bent to the post heights and only then
// tested, each with a normal computed afresh.
void pickFence(const fence_section& f, const vec3& a, const vec3& b, float& best)
{
    const model* m = gpWorld->getModel(f.m_iModel);
    if (!m || f.m_aPostHeights.isEmpty()) return;
    const int triangles = std::min(m->m_aTriangles.size(), f.m_iIndexCount / 3);
    // A length of zero or less falls back to 1, which keeps the division below valid.
    const float segment = f.m_flSegmentLength > 0.0f ? f.m_flSegmentLength : 1.0f;
    auto place = [&](const vec3& v) {
        // Each vertex takes the height of its nearest post: with segments of 2, x = 5.2 gives 2.6
        // and so post 3. The clamp keeps vertices beyond either end on the first or last post.
        const int post = std::clamp(static_cast<int>(std::lround(v.x / segment)), 0, f.m_aPostHeights.size() - 1);
        vec3 w = f.m_matTransform.transformPoint(v);
        w.y = f.m_aPostHeights[post] + v.y;
        return w;
    };
    for (int i = 0; i < triangles; ++i) {
        const modelTriangle& t = m->m_aTriangles[i];
        if (!t.a || !t.b || !t.c) continue;
        const vec3 p0 = place(t.a->position), p1 = place(t.b->position), p2 = place(t.c->position);
        triangle tri{&p0, &p1, &p2, vec3()};
        tri.computeNormal();
        vec3 hit;
        if (rayHitsTriangle(tri, a, b, &hit)) best = std::min(best, a.distance(hit));
    }
}

} // namespace

// Intersects the vertical line with the triangle's plane. For a flat triangle at height 5, top at
// 1000 and bottom at -200, t is 995 / 1200 and the result is 1000 - 995 = 5. Both ends must share
// x and z, since only top's are tested, and the first match in list order wins even if a later
// triangle is higher.
float floorTriangleHeight(const chunk_array<vec3>& triangles, const vec3& top, const vec3& bottom)
{
    for (int i = 0; i + 2 < triangles.size(); i += 3) {
        const vec3& a = triangles[i];
        const vec3& b = triangles[i + 1];
        const vec3& c = triangles[i + 2];
        if (!holdsInGroundPlane(a, b, c, top.x, top.z)) continue;
        const vec3 normal = cross(b - a, c - a);
        const vec3 dir = bottom - top;
        const float along = normal.dot(dir);
        if (along == 0.0f) continue; // a wall-like triangle gives no floor
        const float t = normal.dot(a - top) / along;
        return top.y + dir.y * t;
    }
    return NO_FLOOR_HEIGHT;
}

// These minimums equal the fromFirst values of kStageFloors; site types outside that table also
// need 2 steps.
bool siteHasFloor(const str& typeName, int standingOrderedSteps)
{
    return standingOrderedSteps >= (typeName == "building_lime_kiln" ? 9 : 2);
}

const char* siteStageFloor(const str& typeName, int standingOrderedSteps)
{
    const stageFloors* s = stageFloorsOf(typeName);
    if (!s || standingOrderedSteps < s->fromFirst) return nullptr;
    return standingOrderedSteps < s->fromSecond ? s->first : s->second;
}

chunk_array<vec3> hullEdgeSamples(const chunk_array<vec3>& hull)
{
    chunk_array<vec3> samples;
    for (int i = 0; i < hull.size(); ++i) {
        const vec3& start = hull[i];
        const vec3& end = hull[(i + 1) % hull.size()];
        vec3 d(end.x - start.x, 0.0f, end.z - start.z);
        const float length = d.length();
        // n counts the points on the edge including both ends. A 120 long edge gives n = 3 and a
        // step of 60, so samples fall at 0 and 60; the end point is left to the next edge, which
        // starts there.
        const int n = static_cast<int>(std::ceil(length / FOOTPRINT_SAMPLE_SPACING));
        if (n == 0) continue;
        // A short edge gives just its start, which also avoids dividing by n - 1 = 0 below.
        if (n == 1) {
            samples.push(start);
            continue;
        }
        d.normalize();
        const float step = length / static_cast<float>(n - 1);
        for (int j = 0; j < n - 1; ++j) samples.push(start + d * (step * static_cast<float>(j)));
    }
    return samples;
}

bool ownOutlinesInside(const building& b, const chunk_array<vec3>& convex)
{
    const model* m = firstPartModel(b);
    bool groundHull = false, pathHull = false;
    if (m && !outlinesInside(b, m->m_aGroundOutlines, convex, groundHull)) return false;
    if (!groundHull)
        for (const vec3& p : kStandInSquare)
            if (!pointInConvexPolygon(b.m_matWorld.transformPoint(p), convex)) return false;
    return !m || outlinesInside(b, m->m_aPathOutlines, convex, pathHull);
}

chunk_array<vec3> clockwiseHull(chunk_array<vec3> points)
{
    // Duplicates go first so that the size test counts distinct points: four points at two places
    // give an empty result. The list is a copy, so the caller's points stay as they were.
    points.removeDuplicates();
    if (points.size() <= 2) return {};
    convexHull(points);
    return isPolygonClockwise(points) ? points : points.reversed();
}

namespace ent {

// Later parts overwrite earlier ones, so the last part with a floor at the point decides, not the
// highest. The footprint box is tested first, edges included, and a site without enough standing
// steps gives no floor.
float building::getFloorHeight(const vec3& point)
{
    if (point.x < m_vFootprintMin.x || point.x > m_vFootprintMax.x || point.z < m_vFootprintMin.z ||
        point.z > m_vFootprintMax.z)
        return NO_FLOOR_HEIGHT;
    const bool site = m_eState == CONSTRUCTION;
    const int standing = site ? standingOrderedSteps(*this) : 0;
    if (site && !siteHasFloor(m_sTypeName, standing)) return NO_FLOOR_HEIGHT;
    const bool smeltery = m_sTypeName == "building_smeltery";

    float result = NO_FLOOR_HEIGHT;
    for (int i = 0; i < m_aParts.size(); ++i) {
        const buildingPart* part = m_aParts[i];
        const model* m = part ? partModel(*part) : nullptr;
        if (!m) continue;
        const chunk_array<vec3>* own = m->m_aMaskTriangles.isEmpty() ? companionFloor(*part) : &m->m_aMaskTriangles;
        if (!own) continue;
        const vec3 local = part->m_matInverse.transformPoint(point);
        const vec3 top(local.x, 1000.0f, local.z);
        const vec3 bottom(local.x, -200.0f, local.z);
        // Only the part's world y and its first instance height are added to the local floor
        // height, so a tilt or y scale of the part does not enter the result.
        const float baseHeight = part->m_matWorld[13] + heightOffset(*part);

        const chunk_array<vec3>* floor = own;
        // Staged floors concern only the first part of a site. For a smeltery the staged list
        // replaces the part's own floor; for other types it is tried first, and the own floor
        // still overrides it where it also covers the point.
        if (i == 0 && site) {
            const char* stageName = siteStageFloor(m_sTypeName, standing);
            const chunk_array<vec3>* stage = stageName ? pointListNamed(stageName) : nullptr;
            if (smeltery) {
                if (!stageName) continue;
                floor = stage;
            } else if (stage) {
                const float h = floorTriangleHeight(*stage, top, bottom);
                if (h != NO_FLOOR_HEIGHT) result = baseHeight + h;
            }
        }
        if (!floor) continue;
        const float h = floorTriangleHeight(*floor, top, bottom);
        if (h != NO_FLOOR_HEIGHT) result = baseHeight + h;
    }
    return result;
}

void building::updateFootprint()
{
    // The floor index holds every building's floor bounds, which follow the
    // footprint.
    if (gpWorld) gpWorld->m_floorIndex.invalidate();
    // Buildings without a footprint, and fences, skip this block and keep the footprint box and
    // samples they had.
    if (!m_bNoFootprint && !isFence()) {
        if (gpWorld) gpWorld->claimGround(*this);
        m_vFootprintMin = vec3(1e9f, 1e9f, 1e9f);
        m_vFootprintMax = vec3(-1e9f, -1e9f, -1e9f);
        chunk_array<vec3> points;
        for (const chunk_array<vec3>& outline : getGroundOutlines())
            for (const vec3& p : outline) {
                points.push(p);
                growXZ(m_vFootprintMin, m_vFootprintMax, p.x, p.z);
            }
        // All outlines are joined into one hull, so the samples run around the building as a whole
        // rather than around each outline.
        points.removeDuplicates();
        convexHull(points);
        m_aFootprintSamples.clear();
        for (vec3 sample : hullEdgeSamples(points)) {
            sample.y = gpWorld->getTerrainHeight(sample, false);
            if (sample.y >= FOOTPRINT_SAMPLE_MIN_HEIGHT) m_aFootprintSamples.push(sample);
        }
    }

    vec3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    // Grain fields and fences keep their previous box, so for them the loops below can only
    // enlarge it.
    if (!isGrainField() && !isFence()) {
        m_vBoxMin = vec3(1e9f, 1e9f, 1e9f);
        m_vBoxMax = vec3(-1e9f, -1e9f, -1e9f);
    }
    // The local box normally takes in the first part alone; a shop adds the vertices of every
    // part, each in that part's own space.
    const bool everyPartLocal = m_sTypeName == "building_shop";
    for (int i = 0; i < m_aParts.size(); ++i) {
        const buildingPart* part = m_aParts[i];
        const model* m = part ? partModel(*part) : nullptr;
        if (!m) continue;
        for (const modelVertex& v : m->m_aVertices) {
            vec3 world = part->m_matWorld.transformPoint(v.position);
            // The vertex's bone index picks the instance height that shifts it; a bone beyond the
            // list gets no shift.
            if (v.bone < part->m_aInstances.size()) world.y += part->m_aInstances[v.bone];
            grow(lo, hi, world);
            if (i == 0 || everyPartLocal)
                growXZ(m_vBoxMin, m_vBoxMax, v.position.x, m_bMirrored ? -v.position.z : v.position.z);
        }
    }
    // Section ends widen the world bounds in x and z only, and the local box through the first
    // part's inverse matrix.
    for (const fence_section& f : m_aFenceSections) {
        growXZ(lo, hi, f.m_vStart.x, f.m_vStart.z);
        growXZ(lo, hi, f.m_vEnd.x, f.m_vEnd.z);
        if (!m_aParts.isEmpty() && m_aParts[0]) {
            const vec3 s = m_aParts[0]->m_matInverse.transformPoint(f.m_vStart);
            const vec3 e = m_aParts[0]->m_matInverse.transformPoint(f.m_vEnd);
            growXZ(m_vBoxMin, m_vBoxMax, s.x, s.z);
            growXZ(m_vBoxMin, m_vBoxMax, e.x, e.z);
        }
    }
    const float ground = gpWorld->getTerrainHeight(m_vPos, false);
    // Without vertices, as for a fence with no part models, y still holds its starting values. On
    // ground at 12 the bounds then run from -88 to 212, so the culling and picking volume is not
    // inside out.
    if (hi.y < 0.0f) hi.y = ground + 200.0f;
    if (lo.y > 1000.0f) lo.y = ground - 100.0f;
    m_BoundingVolume.m_vMin = lo;
    m_BoundingVolume.m_vMax = hi;
    m_BoundingVolume.computeCorners(0.0f);
}

chunk_array<chunk_array<vec3>> building::getGroundOutlines()
{
    const model* m = firstPartModel(*this);
    chunk_array<chunk_array<vec3>> outlines;
    if (m) outlines = worldOutlines(*this, m->m_aGroundOutlines);
    if (outlines.isEmpty()) {
        chunk_array<vec3> square;
        for (const vec3& p : kStandInSquare) square.push(m_matWorld.transformPoint(p));
        outlines.push(isPolygonClockwise(square) ? square : square.reversed());
    }
    return outlines;
}

// Unlike the ground outlines, this may be empty.
chunk_array<chunk_array<vec3>> building::getPathOutlines()
{
    const model* m = firstPartModel(*this);
    return m ? worldOutlines(*this, m->m_aPathOutlines) : chunk_array<chunk_array<vec3>>();
}

// A miss of the bounding box leaves distance untouched, while a box hit that meets no triangle
// sets it to 1e9 and returns false, so read it only on true.
bool building::intersectsRay(const vec3& a, const vec3& b, float& distance)
{
    float boxDistance = 0.0f;
    if (!rayHitsBox(m_BoundingVolume.m_vMin, m_BoundingVolume.m_vMax, a, b, &boxDistance)) return false;
    float best = 1e9f;
    const bool site = m_eState == CONSTRUCTION;
    for (const buildingPart* part : m_aParts) {
        if (!part || !(part->m_bVisible || part->m_bPickable)) continue;
        // A site is tested against its build model, where only triangles of stages already built
        // count; in other states every triangle does.
        const model* m = site ? partBuildModel(*part) : partModel(*part);
        if (!m) continue;
        auto counts = [&](int stage) {
            return !site || (stage >= 0 && stage < part->m_aBuildSteps.size() &&
                             part->m_aBuildSteps[stage].m_iState == buildStep::BUILT);
        };
        pickTriangles(*m, part->m_matInverse, part->m_matWorld, heightOffset(*part), a, b, counts, best);
    }
    // Fence sections can be picked only while the building is active.
    if (m_eState == ACTIVE)
        for (const fence_section& f : m_aFenceSections) pickFence(f, a, b, best);
    distance = best;
    return best != 1e9f;
}

} // namespace ent
