#include <algorithm>
#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/town/building_hata.h"
#include "buildings/town/building_hata_models.h"
#include "core/geometry.h"
#include "ent/building_part.h"
#include "ent/nav_wall.h"
#include "menus/hotkey.h"
#include "world/placement/occupied_space.h"
#include "world/placement/placement_state.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float kYardSnapReach = 50.0f;
constexpr float kGateHalfWidth = 10.0f;
// The gate's outer node stands this far outside the yard.
constexpr float kGateOuterReach = 20.0f;
constexpr float kLongestYardSide = 400.0f;
const vec3 kDefaultYard[4] = {{-112, 0, 98}, {-112, 0, -84}, {98, 0, -84}, {98, 0, 98}};

float groundLength(const vec3& a, const vec3& b) { return vec2(a.x - b.x, a.z - b.z).length(); }

chunk_array<vec3> clockwise(const chunk_array<vec3>& p) { return isPolygonClockwise(p) ? p : p.reversed(); }

bool insideOwnedOutline(const vec3& p)
{
    for (const occupiedSpace& s : gpWorld->m_aOccupiedSpace)
        if (s.m_pOwner && !s.m_bPath && pointInConvexPolygon(p, s.m_aPolygon)) return true;
    return false;
}

bool anySegmentCrosses(const chunk_array<vec3>& way, const NavWall& wall)
{
    for (int32_t i = 0; i + 1 < way.size(); ++i)
        if (wall.crosses(way[i], way[i + 1])) return true;
    return false;
}

bool segmentsCrossWay(const chunk_array<vec3>& pairs, const chunk_array<vec3>& way)
{
    for (int32_t i = 0; i + 1 < pairs.size(); i += 2)
        if (anySegmentCrosses(way, NavWall(pairs[i], pairs[i + 1]))) return true;
    return false;
}

bool snappingDisabled()
{
    if (!gpWorld || !gpWorld->m_pInput) return false;
    const hotkey* noSnap = findHotkey(gHotkeys, "Disable snapping", 16);
    return noSnap && noSnap->m_iKey > 0 && gpWorld->m_pInput->isKeyHeld(noSnap->m_iKey);
}

float routeLength(const chunk_array<vec3>& r)
{
    float l = 0.0f;
    for (int i = 1; i < r.size(); ++i) l += groundLength(r[i - 1], r[i]);
    return l;
}

} // namespace

void building_hata::updateYard()
{
    const placementState* editing = worldPlacement();
    if (!gpWorld || !editing || !editing->m_bEditingYard) {
        m_aAreaPolygon.clear();
        for (const vec3& c : kDefaultYard) m_aAreaPolygon.push(m_matWorld.transformPoint(c));
        std::fill(std::begin(m_abCornerSnapped), std::end(m_abCornerSnapped), false);
        if (gpWorld && !snappingDisabled()) snapYard();
    }
    layYard();
}

void building_hata::snapYard()
{
    float best[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    for (base* e : gpWorld->m_aBuildings) {
        if (e == this || !e->isBuilding()) continue;
        auto* other = static_cast<building*>(e);
        if (other->isHata()) {
            if (other->m_aAreaPolygon.size() < 4) continue;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const vec3& target = other->m_aAreaPolygon[i];
                    const float d = target.distance(m_aAreaPolygon[j]);
                    if (d >= kYardSnapReach || d >= best[i]) continue;
                    best[i] = d;
                    // A yard never takes both ends of a neighbour's gate side.
                    bool forbidden = false;
                    for (int k = 0; k < 4 && (i == 0 || i == 1); ++k)
                        if (m_abCornerSnapped[k] && m_aAreaPolygon[k] == other->m_aAreaPolygon[1 - i]) forbidden = true;
                    if (forbidden) continue;
                    m_aAreaPolygon[j] = target;
                    m_abCornerSnapped[j] = true;
                }
            continue;
        }
        for (const vec3& p : other->m_aSnapPoints)
            for (int k = 0; k < 4; ++k) {
                const float d = p.distance(m_aAreaPolygon[k]);
                if (d < kYardSnapReach && d < best[k]) {
                    best[k] = d;
                    m_aAreaPolygon[k] = p;
                    m_abCornerSnapped[k] = true;
                }
            }
        for (const fence_section& s : other->m_aFenceSections)
            for (int k = 0; k < 4; ++k) {
                const float m = groundLength(s.m_vStart, m_aAreaPolygon[k]);
                const float o = groundLength(s.m_vEnd, m_aAreaPolygon[k]);
                if (m < kYardSnapReach && m < best[k] && !insideOwnedOutline(s.m_vStart)) {
                    m_aAreaPolygon[k] = s.m_vStart;
                    best[k] = m;
                    m_abCornerSnapped[k] = true;
                }
                if (o < m && o < kYardSnapReach && o < best[k] && !insideOwnedOutline(s.m_vEnd)) {
                    m_aAreaPolygon[k] = s.m_vEnd;
                    best[k] = o;
                    m_abCornerSnapped[k] = true;
                }
            }
    }
}

void building_hata::layYard()
{
    if (m_aAreaPolygon.size() < 4) return;
    m_aAreaPolygon = clockwise(m_aAreaPolygon);
    const vec3& c0 = m_aAreaPolygon[0];
    const vec3& c1 = m_aAreaPolygon[1];
    m_vGatePos = (c0 + c1) * 0.5f;
    m_vGateDir = (c0 - c1).normalized();
    if (m_aFenceSections.size() >= FENCE_SECTIONS) {
        const vec3 g = m_vGatePos, d = m_vGateDir;
        m_aFenceSections[0].place(g - d * kGateHalfWidth, m_aAreaPolygon[1]);
        m_aFenceSections[1].place(m_aAreaPolygon[1], m_aAreaPolygon[2]);
        m_aFenceSections[2].place(m_aAreaPolygon[2], m_aAreaPolygon[3]);
        m_aFenceSections[3].place(m_aAreaPolygon[3], m_aAreaPolygon[0]);
        m_aFenceSections[4].place(m_aAreaPolygon[0], g + d * kGateHalfWidth);
    }
    m_aYardPolygon.clear();
    for (int i = 0; i < 4; ++i) m_aYardPolygon.push(vec2(m_aAreaPolygon[i].x, m_aAreaPolygon[i].z));
}

void building_hata::setYardCorners(const chunk_array<vec3>& corners)
{
    if (corners.size() < 4 || m_bFenceless) return;
    m_aAreaPolygon = corners.slice(0, 4);
    layYard();
}

chunk_array<vec3> building_hata::houseOutline() const
{
    chunk_array<vec3> out;
    const hataBody& body = hataBodies()[std::clamp(m_iBaseModel, 0, BODY_COUNT - 1)];
    out.push(m_matWorld.transformPoint(body.m_vDoorPoint));
    for (const vec3& c : body.m_aCorners) out.push(m_matWorld.transformPoint(c));
    return out;
}

chunk_array<vec3> building_hata::buildGatePath(bool& routeFound)
{
    const chunk_array<vec3> h = houseOutline();
    const vec3 D = h[0], A = h[1], B = h[2], C = h[3], E = h[4];
    chunk_array<vec3> result;
    result.push(D);
    routeFound = true;
    if (m_bFenceless || m_aAreaPolygon.size() < 4) return result;
    const chunk_array<vec3> Y = clockwise(m_aAreaPolygon);
    const vec3 G = (Y[0] + Y[1]) * 0.5f;
    const vec3 origin = m_matWorld.transformPoint(vec3());
    const vec3 X = (m_matWorld.transformPoint(vec3(1, 0, 0)) - origin).normalized();
    const vec3 Z = (m_matWorld.transformPoint(vec3(0, 0, 1)) - origin).normalized();
    const vec3 L = X * -1.0f, Zn = Z * -1.0f;
    const auto nrm = [](const vec3& v) { return v.normalized(); };
    const auto inside = [&](const vec3& p) { return pointInConvexPolygon(p, Y); };

    chunk_array<vec3> r1, r2;
    if (L.dot(nrm(G - D)) > L.dot(nrm(A - D)))
        r1 = {D, G};
    else if (Z.dot(nrm(G - A)) > 0.0f && inside(A))
        r1 = {D, A, G};
    else if (X.dot(nrm(G - E)) > 0.0f && inside(A) && inside(E))
        r1 = {D, A, E, G};
    if (Zn.dot(nrm(G - B)) > 0.0f && inside(B))
        r2 = {D, B, G};
    else if (X.dot(nrm(G - C)) > 0.0f && inside(B) && inside(C))
        r2 = {D, B, C, G};

    if (!r1.isEmpty() && (r2.isEmpty() || routeLength(r1) <= routeLength(r2))) return r1;
    if (!r2.isEmpty()) return r2;
    routeFound = false;
    result.clear();
    for (const vec3& p : {D, G}) {
        vec3 q = p;
        if (gpWorld) q.y = gpWorld->getTerrainHeight(p, true) + 5.0f;
        result.push(q);
    }
    return result;
}

bool building_hata::getYardPath(chunk_array<vec3>& points, bool& routeFound)
{
    if (m_bFenceless) return false;
    points = buildGatePath(routeFound);
    return true;
}

chunk_array<chunk_array<vec3>> building_hata::getYardPolygons()
{
    chunk_array<vec3> rect;
    for (const vec3& p : {vec3(-40, 0, -55), vec3(45, 0, -55), vec3(45, 0, 60), vec3(-40, 0, 60)})
        rect.push(m_matWorld.transformPoint(p));
    chunk_array<chunk_array<vec3>> out;
    out.push(rect);
    return out;
}

chunk_array<chunk_array<vec3>> building_hata::getGroundOutlines()
{
    chunk_array<chunk_array<vec3>> out = building::getGroundOutlines();
    if (m_bFenceless || m_aAreaPolygon.size() < 4) return out;
    const vec3 centre(m_vPos.x, 0.0f, m_vPos.z);
    chunk_array<vec3> yard;
    for (const vec3& c : m_aAreaPolygon) yard.push(c + (centre - c).normalized());
    out.push(clockwise(yard));
    return out;
}

chunk_array<chunk_array<vec3>> building_hata::getPathOutlines()
{
    chunk_array<chunk_array<vec3>> out = building::getPathOutlines();
    if (m_bFenceless || m_aAreaPolygon.size() < 4) return out;
    layYard();
    const vec3 g = m_vGatePos, d = m_vGateDir;
    const vec3 n(-d.z, 0.0f, d.x);
    chunk_array<vec3> strip = {g + d * 10.0f + n * 35.0f, g - d * 10.0f + n * 35.0f, g - d * 10.0f, g + d * 10.0f};
    out.push(clockwise(strip));
    return out;
}

chunk_array<vec3> building_hata::fenceWallSegments() const
{
    chunk_array<vec3> pairs;
    if (m_bFenceless || m_aFenceSections.size() < FENCE_SECTIONS) return pairs;
    const int n = m_aFenceSections.size();
    const auto dir = [&](int s) { return (m_aFenceSections[s].m_vEnd - m_aFenceSections[s].m_vStart).normalized(); };
    for (int s = 1; s <= n - 2; ++s) {
        pairs.push(m_aFenceSections[s].m_vStart - dir(s) * 8.0f);
        pairs.push(m_aFenceSections[s].m_vEnd + dir(s) * 8.0f);
    }
    pairs.push(m_aFenceSections[0].m_vEnd + dir(0) * 8.0f);
    pairs.push(m_aFenceSections[n - 1].m_vStart - dir(0) * 8.0f);
    return pairs;
}

chunk_array<vec3> building_hata::wayOut()
{
    if (m_bFenceless || m_aAreaPolygon.size() < 4) return {};
    bool found = true;
    chunk_array<vec3> way = buildGatePath(found);
    if (!found) return {};
    const chunk_array<vec3> yard = clockwise(m_aAreaPolygon);
    const vec3 along = (yard[0] - yard[1]).normalized();
    const vec3 outward(-along.z, 0.0f, along.x);
    way.push((yard[0] + yard[1]) * 0.5f + outward * kGateOuterReach);
    return way;
}

// Whether this yard could never be entered, or would shut another house's
// yard: a wall of another building (a neighbour's fence, a house) across the
// way from the door through the gate, or this fence across a neighbour's.
// The buildings' own wall lists are read, not the navigation graph's, which
// takes in the walls of a building placed a moment ago only later.
bool building_hata::shutsAYard()
{
    const chunk_array<vec3> mine = wayOut();
    const chunk_array<vec3> fence = fenceWallSegments();
    for (base* e : gpWorld->m_aBuildings) {
        building* other = asBuilding(e);
        if (!other || other == this || other->m_eState == PLACING) continue;
        for (const NavWall* wall : other->m_aWalls)
            if (wall && anySegmentCrosses(mine, *wall)) return true;
        if (auto* house = dynamic_cast<building_hata*>(other); house && segmentsCrossWay(fence, house->wayOut()))
            return true;
    }
    return false;
}

void building_hata::createNodes()
{
    if (!m_bFenceless && m_aFenceSections.size() >= FENCE_SECTIONS) {
        const int n = m_aFenceSections.size();
        const auto dir = [&](int s) {
            return (m_aFenceSections[s].m_vEnd - m_aFenceSections[s].m_vStart).normalized();
        };
        const chunk_array<vec3> walls = fenceWallSegments();
        for (int32_t i = 0; i + 1 < walls.size(); i += 2) addWall(walls[i], walls[i + 1], true, true);
        for (int s = 0; s < n; ++s) {
            if (s > 0) addNode(m_aFenceSections[s].m_vStart - dir(s) * 15.0f, true, true, true, false);
            if (s < n - 1) addNode(m_aFenceSections[s].m_vEnd + dir(s) * 15.0f, true, true, true, false);
        }
        const vec3 d = m_vGateDir, nOut(-d.z, 0.0f, d.x);
        NavNode* outer = addNode(m_vGatePos + nOut * kGateOuterReach, true, false, false, true);
        NavNode* inner = addNode(m_vGatePos - nOut * 2.0f, true, false, false, true);
        m_pWagonNode = outer;
        if (outer && inner) postInterconnectRequest(worldNavQueue(), outer, inner, false);
    }
    bool found = false;
    const chunk_array<vec3> path = buildGatePath(found);
    m_pCartNode = addNode(path[0], true, false, false, true);
    building_base_living::createNodes();
}

bool building_hata::checkPlacement(placementFlags& flags)
{
    building_base_living::checkPlacement(flags);
    if (!m_bFenceless && m_aAreaPolygon.size() >= 4) {
        const chunk_array<vec3> yard = clockwise(m_aAreaPolygon);
        bool outside = false;
        for (const auto& outlines : {building::getGroundOutlines(), building::getPathOutlines()})
            for (const chunk_array<vec3>& outline : outlines)
                for (const vec3& p : outline) outside = outside || !pointInConvexPolygon(p, yard);
        flags[placementFlags::HOUSE_OUTSIDE_YARD] = outside;
        if (!outside) {
            bool found = true;
            buildGatePath(found);
            flags[placementFlags::ENTRANCE_BLOCKED] = !found || (gpWorld && shutsAYard());
        }
        flags[placementFlags::TOO_LONG] = false;
        for (int i = 0; i < 4; ++i)
            if (groundLength(m_aAreaPolygon[i], m_aAreaPolygon[(i + 1) % 4]) > kLongestYardSide)
                flags[placementFlags::TOO_LONG] = true;
    }
    for (int f :
         {placementFlags::OCCUPIED, placementFlags::INACCESSIBLE, placementFlags::ON_WATER, placementFlags::UNEVEN,
          placementFlags::HOUSE_OUTSIDE_YARD, placementFlags::TOO_LONG, placementFlags::ENTRANCE_BLOCKED})
        if (flags[f]) return false;
    return true;
}

float building_hata::getPlotArea()
{
    if (m_aAreaPolygon.size() < 4) return 0.0f;
    const auto len = [&](int i, int j) {
        return static_cast<int>(std::lround(groundLength(m_aAreaPolygon[i], m_aAreaPolygon[j]) * 0.1f));
    };
    const int a = len(0, 1), b = len(1, 2), c = len(2, 3), d = len(3, 0), e = len(0, 2);
    const int s1 = (a + b + e) / 2, s2 = (c + d + e) / 2;
    // A thin customised yard could make a factor negative: it counts as none.
    const auto heron = [](int s, int x, int y, int z) {
        const double v = static_cast<double>(std::max(0, s - x)) * s * std::max(0, s - y) * std::max(0, s - z);
        return std::sqrt(v);
    };
    const double area = heron(s1, a, b, e) + heron(s2, c, d, e);
    return static_cast<float>(std::lround(area * 0.1) * 10 - 80);
}

} // namespace ent
