/*
 * Shapes the yard around the house and answers what depends on it: fence, gate, way out, outlines,
 * navigation nodes, placement and plot area. The four corners in m_aAreaPolygon are the source;
 * layYard() derives the fence sections, the gate and m_aYardPolygon from them, so it must run
 * after a change of corners. updateYard() starts from the default corners, lets snapYard() pull
 * them to neighbours and then lays the yard. buildGatePath() gives the route from the door, which
 * wayOut() extends past the gate for the test in checkPlacement().
 */
#include <algorithm>
#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/town/building_hata.h"
#include "buildings/town/building_hata_models.h"
#include "buildings/yard_rules.h"
#include "core/geometry.h"
#include "ent/building_part.h"
#include "ent/nav_wall.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace ent {

namespace {

// A corner exactly this far away no longer snaps, as the test is >=.
constexpr float kYardSnapReach = 50.0f;
// The gate's outer node stands this far outside the yard.
constexpr float kGateOuterReach = 20.0f;
// A side of exactly this length still passes; the default yard's sides are 182 and 210.
constexpr float kLongestYardSide = 400.0f;
// In the house's frame. Corners 0 and 1 lie on the door side at -x, and the order matters:
// snapYard() treats 0 and 1 as the ends of the gate side.
const vec3 kDefaultYard[4] = {{-112, 0, 98}, {-112, 0, -84}, {98, 0, -84}, {98, 0, 98}};

float groundLength(const vec3& a, const vec3& b) { return vec2(a.x - b.x, a.z - b.z).length(); }

// The way is a chain, each point joined to the next. An empty way or a single point has no segment
// and so crosses nothing.
bool anySegmentCrosses(const chunk_array<vec3>& way, const NavWall& wall)
{
    for (int32_t i = 0; i + 1 < way.size(); ++i)
        if (wall.crosses(way[i], way[i + 1])) return true;
    return false;
}

// Here the points come in pairs, one wall each, so the step is 2: points 1 and 2 belong to
// different walls and are not joined.
bool segmentsCrossWay(const chunk_array<vec3>& pairs, const chunk_array<vec3>& way)
{
    for (int32_t i = 0; i + 1 < pairs.size(); i += 2)
        if (anySegmentCrosses(way, NavWall(pairs[i], pairs[i + 1]))) return true;
    return false;
}

} // namespace

void building_hata::updateYard()
{
    // While the yard is being edited its corners are left alone and just laid again. Otherwise
    // they are rebuilt from the default on each call, so that snapping starts afresh and doesn't
    // build on an earlier snap.
    const placementState* editing = worldPlacement();
    if (!gpWorld || !editing || !editing->m_bEditingYard) {
        m_aAreaPolygon.clear();
        for (const vec3& c : kDefaultYard) m_aAreaPolygon.push(m_matWorld.transformPoint(c));
        // Must precede snapYard(), which reads these flags to see which corners are already taken.
        std::fill(std::begin(m_abCornerSnapped), std::end(m_abCornerSnapped), false);
        if (gpWorld && !yardSnappingDisabled()) snapYard();
    }
    layYard();
}

void building_hata::snapYard()
{
    float best[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    for (base* e : gpWorld->m_aBuildings) {
        // The isBuilding() test is what makes the static_cast below valid.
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
                    // Applies to target corners 0 and 1 alone: with i = 0 it looks for a snapped
                    // corner of ours already on the neighbour's corner 1. Exact comparison works
                    // because snapping copies the corner unchanged.
                    for (int k = 0; k < 4 && (i == 0 || i == 1); ++k)
                        if (m_abCornerSnapped[k] && m_aAreaPolygon[k] == other->m_aAreaPolygon[1 - i]) forbidden = true;
                    if (forbidden) continue;
                    m_aAreaPolygon[j] = target;
                    m_abCornerSnapped[j] = true;
                }
            continue;
        }
        snapYardCorners(*other, m_aAreaPolygon, best, kYardSnapReach, m_abCornerSnapped);
    }
}

void building_hata::layYard()
{
    if (m_aAreaPolygon.size() < 4) return;
    // The sections, gate position and gate direction are all worked out from the same corners, so
    // they stay in step with each other.
    layYardFence(m_aAreaPolygon, m_aFenceSections, m_vGatePos, m_vGateDir);
    m_aYardPolygon.clear();
    for (int i = 0; i < 4; ++i) m_aYardPolygon.push(vec2(m_aAreaPolygon[i].x, m_aAreaPolygon[i].z));
}

void building_hata::setYardCorners(const chunk_array<vec3>& corners)
{
    // Too few corners, or a house without a fence, leave the yard as it was; corners past the
    // fourth are dropped.
    if (corners.size() < 4 || m_bFenceless) return;
    m_aAreaPolygon = corners.slice(0, 4);
    layYard();
}

chunk_array<vec3> building_hata::houseOutline() const
{
    // Five points in world space, the door point first and then the corners. The clamp keeps an
    // unset or too large model number inside the table.
    chunk_array<vec3> out;
    const hataBody& body = hataBodies()[std::clamp(m_iBaseModel, 0, BODY_COUNT - 1)];
    out.push(m_matWorld.transformPoint(body.m_vDoorPoint));
    for (const vec3& c : body.m_aCorners) out.push(m_matWorld.transformPoint(c));
    return out;
}

chunk_array<vec3> building_hata::buildGatePath(bool& routeFound)
{
    chunk_array<vec3> route;
    buildGatePath(route, routeFound);
    return route;
}

void building_hata::buildGatePath(chunk_array<vec3>& route, bool& routeFound)
{
    // Set before the early return, so a house without a yard reports a found route made of the
    // door point alone.
    routeFound = true;
    const hataBody& hb = hataBodies()[std::clamp(m_iBaseModel, 0, BODY_COUNT - 1)];
    if (m_bFenceless || m_aAreaPolygon.size() < 4) {
        route.clear();
        route.push(m_matWorld.transformPoint(hb.m_vDoorPoint));
        return;
    }
    const yardBody body{hb.m_vDoorPoint, hb.m_aCorners[0], hb.m_aCorners[1], hb.m_aCorners[2], hb.m_aCorners[3]};
    yardGateRoute(body, m_matWorld, m_aAreaPolygon, equalRoutes::TAKE_PLUS_Z_SIDE, route, routeFound);
}

bool building_hata::getYardPath(chunk_array<vec3>& points, bool& routeFound)
{
    if (m_bFenceless) return false;
    buildGatePath(points, routeFound);
    return true;
}

chunk_array<chunk_array<vec3>> building_hata::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-40, 0, -55), vec3(45, 0, -55), vec3(45, 0, 60), vec3(-40, 0, 60)});
}

chunk_array<chunk_array<vec3>> building_hata::getGroundOutlines()
{
    chunk_array<chunk_array<vec3>> out = building::getGroundOutlines();
    if (m_bFenceless || m_aAreaPolygon.size() < 4) return out;
    const vec3 centre(m_vPos.x, 0.0f, m_vPos.z);
    chunk_array<vec3> yard;
    // Each corner is drawn one unit towards the house, so yards that share snapped corners don't
    // get outlines with the very same points.
    for (const vec3& c : m_aAreaPolygon) yard.push(c + (centre - c).normalized());
    out.push(clockwiseOutline(yard));
    return out;
}

chunk_array<chunk_array<vec3>> building_hata::getPathOutlines()
{
    chunk_array<chunk_array<vec3>> out = building::getPathOutlines();
    if (m_bFenceless || m_aAreaPolygon.size() < 4) return out;
    // Laid again so that the gate read below belongs to the present corners.
    layYard();
    const vec3 g = m_vGatePos, d = m_vGateDir;
    // A quarter turn of the gate direction: d = (0, 0, 1) gives n = (-1, 0, 0). The strip is 20
    // wide along the gate and reaches 35 from it along n.
    const vec3 n(-d.z, 0.0f, d.x);
    chunk_array<vec3> strip = {g + d * 10.0f + n * 35.0f, g - d * 10.0f + n * 35.0f, g - d * 10.0f, g + d * 10.0f};
    out.push(clockwiseOutline(strip));
    return out;
}

chunk_array<vec3> building_hata::fenceWallSegments() const
{
    if (m_bFenceless || m_aFenceSections.size() < FENCE_SECTIONS) return {};
    return yardFenceWalls(m_aFenceSections);
}

chunk_array<vec3> building_hata::wayOut()
{
    if (m_bFenceless || m_aAreaPolygon.size() < 4) return {};
    bool found = true;
    chunk_array<vec3> way = buildGatePath(found);
    // Without a route the way is empty and would cross no wall, so checkPlacement() has to test
    // the route separately.
    if (!found) return {};
    const chunk_array<vec3> yard = clockwiseOutline(m_aAreaPolygon);
    // With yard[0] at (-112, 0, 98) and yard[1] at (-112, 0, -84), along is (0, 0, 1), outward is
    // (-1, 0, 0) and the point added is (-132, 0, 7).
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
    // Needs a world, which the caller checks. Both lists are the same for each neighbour, so they
    // are built once before the loop.
    const chunk_array<vec3> mine = wayOut();
    const chunk_array<vec3> fence = fenceWallSegments();
    for (base* e : gpWorld->m_aBuildings) {
        building* other = asBuilding(e);
        // Buildings still being placed are passed over, as they don't stand yet.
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
        // Nodes go 15 units beyond the section ends, in line with the section. The start of the
        // first section and the end of the last get none, which makes 2 * (n - 1) nodes.
        for (int s = 0; s < n; ++s) {
            if (s > 0) addNode(m_aFenceSections[s].m_vStart - dir(s) * 15.0f, true, true, true, false);
            if (s < n - 1) addNode(m_aFenceSections[s].m_vEnd + dir(s) * 15.0f, true, true, true, false);
        }
        const vec3 d = m_vGateDir, nOut(-d.z, 0.0f, d.x);
        NavNode* outer = addNode(m_vGatePos + nOut * kGateOuterReach, true, false, false, true);
        NavNode* inner = addNode(m_vGatePos - nOut * 2.0f, true, false, false, true);
        m_pWagonNode = outer;
        // The two nodes lie 20 outside and 2 inside the gate, and their link is requested only if
        // both were made.
        if (outer && inner) postInterconnectRequest(worldNavQueue(), outer, inner, false);
    }
    bool found = false;
    const chunk_array<vec3> path = buildGatePath(found);
    m_pCartNode = addNode(path[0], true, false, false, true);
    building_base_living::createNodes();
}

bool building_hata::checkPlacement(placementFlags& flags)
{
    // The result is ignored: the base call fills the flags, and the list at the end decides which
    // of them refuse the place.
    building_base_living::checkPlacement(flags);
    if (!m_bFenceless && m_aAreaPolygon.size() >= 4) {
        const bool outside = !yardHoldsBuilding(*this, m_aAreaPolygon);
        flags[placementFlags::HOUSE_OUTSIDE_YARD] = outside;
        if (!outside) {
            // Kept for the process: the ghost tests its placement every frame.
            static chunk_array<vec3> route;
            bool found = true;
            buildGatePath(route, found);
            // The route is tested first because shutsAYard() sees an empty way when there is none,
            // and the world because it reads the building list unchecked.
            flags[placementFlags::ENTRANCE_BLOCKED] = !found || (gpWorld && shutsAYard());
        }
        // The loop can only set the flag, so it is cleared first; the % 4 closes the ring from
        // corner 3 to corner 0.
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
    // Splits the yard along the diagonal from corner 0 to corner 2 and adds both triangles by
    // Heron's formula, with lengths in whole tenths. The default yard has sides 18 and 21 and
    // diagonal 28, so s is 67 / 2 = 33, each triangle about 172.3, the sum 344.7, and the result
    // 340 - 80 = 260.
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
