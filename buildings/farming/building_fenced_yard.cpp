/*
 * Shapes a four-cornered yard round a hut, fences it, finds the way from the door to the gate and
 * fills the remaining ground with planting positions. The corners in m_aAreaPolygon are the source
 * of all the rest: layYard() derives the fence, the gate and the corner list from them, so it has
 * to run after each change of the corners. While the yard is being placed, update() does this
 * every frame. createNodes() relies on the fence and gate being laid already.
 */
#include "buildings/farming/building_fenced_yard.h"

#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/farming/field_rows.h"
#include "core/archive.h"
#include "core/geometry.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr const char* kYardFenceModel = "fence_wood15sections.tst";
// Half the side of the square yard a ghost starts with.
constexpr float kDefaultHalfSide = 140.0f;
// The gate's outer node stands this far outside the yard, the inner one just inside.
constexpr float kGateOuterNode = 20.0f;
constexpr float kGateInnerNode = 2.0f;
// The strip of trampled ground outside the gate.
constexpr float kGateStripDepth = 35.0f;
constexpr float kCornerNodeReach = 15.0f;
constexpr float kWallOverhang = 8.0f;

// Measured in plan; a height difference between the corners adds nothing.
float yardSideLength(const vec3& a, const vec3& b) { return vec2(a.x - b.x, a.z - b.z).length(); }

// A quarter turn in plan that keeps the length. For the default yard the gate direction (0, 0, 1)
// gives (-1, 0, 0), away from the hut.
vec3 gateOutward(const vec3& d) { return vec3(-d.z, 0.0f, d.x); }

// Heights are ignored. A route of a single point has no segment, so nothing counts as near it.
bool nearRoute(const vec3& p, const chunk_array<vec3>& route)
{
    for (int i = 0; i + 1 < route.size(); ++i)
        if (closestPointOnSegment(vec2(p.x, p.z), vec2(route[i].x, route[i].z), vec2(route[i + 1].x, route[i + 1].z)) <
            building_fenced_yard::ROUTE_CLEARANCE)
            return true;
    return false;
}

} // namespace

// An 80 x 80 hut with the door in the middle of its -x side, the side on which setDefaultCorners()
// puts the gate edge.
const yardBody building_fenced_yard::HUT = {vec3(-40, 0, 0), vec3(-40, 0, 40), vec3(-40, 0, -40), vec3(40, 0, -40),
                                            vec3(40, 0, 40)};

// Appends to `out` without clearing it. `rows` holds the start and end of each row in turn.
void yardRowPositions(const chunk_array<vec3>& corners, const yardLayout& layout, chunk_array<vec3>& out)
{
    // Kept for the process: the ghost lays its rows every frame.
    static chunk_array<vec3> rows;
    rows.clear();
    scanAreaRows(corners, layout.shrink, layout.rowDistance, layout.spacing, rows);
    for (int i = 0; i + 1 < rows.size(); i += 2) {
        const vec3 s = rows[i], e = rows[i + 1];
        // The spacing is stretched or squeezed so that both row ends get a position. With a
        // spacing of 20, a row of 70 gives n = 4, so five positions 17.5 apart; a row of 29 gives
        // n = 1 and is dropped.
        const long n = std::lround(s.distance(e) / layout.spacing);
        if (n <= 1) continue;
        for (long k = 0; k <= n; ++k) out.push(s + (e - s) * (static_cast<float>(k) / static_cast<float>(n)));
    }
}

void building_fenced_yard::init()
{
    building::init();
    if (m_aAreaPolygon.isEmpty()) m_aAreaPolygon.resize(4);
    // Filled only when empty, so sections that are already there stay. Five are needed for four
    // sides because the gate splits the first side in two.
    if (m_aFenceSections.isEmpty()) {
        m_aFenceSections.resize(FENCE_SECTION_COUNT);
        for (fence_section& s : m_aFenceSections) s.setModel(kYardFenceModel);
        m_aFenceSections[FENCE_SECTION_COUNT - 1].m_bClosingPost = true;
    }
    m_iVacancySex = 2;
    m_iMaxWorkers = 5;
}

void building_fenced_yard::update()
{
    if (m_eState == PLACING) {
        const placementState* placing = worldPlacement();
        // Starting from the default corners every frame lets the yard follow the ghost and come
        // loose from a neighbour it snapped to before. While the player edits the yard, the
        // corners are kept and only the fence is laid again.
        if (!placing || !placing->m_bEditingYard) {
            setDefaultCorners();
            snapCorners();
        }
        layYard();
    }
    building::update();
}

void building_fenced_yard::setDefaultCorners()
{
    const float h = kDefaultHalfSide;
    m_aAreaPolygon.clear();
    // The order matters: the first two corners make the gate edge, at x = -140 in front of the
    // door at x = -40.
    for (const vec3& c : {vec3(-h, 0, h), vec3(-h, 0, -h), vec3(h, 0, -h), vec3(h, 0, h)})
        m_aAreaPolygon.push(m_matWorld.transformPoint(c));
}

void building_fenced_yard::snapCorners()
{
    if (!gpWorld || m_aAreaPolygon.size() < 4 || yardSnappingDisabled()) return;
    // One value per corner, carried from building to building through the whole loop.
    float best[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    for (base* e : gpWorld->m_aBuildings)
        if (e != this && e->isBuilding()) snapYardCorners(*static_cast<building*>(e), m_aAreaPolygon, best, SNAP_REACH);
}

void building_fenced_yard::layYard()
{
    if (m_aAreaPolygon.size() < 4) return;
    layYardFence(m_aAreaPolygon, m_aFenceSections, m_vGateMid, m_vGateDir);
    // Rebuilt after the fence, so the list has the corners in the order in which layYardFence()
    // leaves them.
    m_aCornerPoints.clear();
    for (int i = 0; i < 4; ++i) m_aCornerPoints.push(vec2(m_aAreaPolygon[i].x, m_aAreaPolygon[i].z));
}

void building_fenced_yard::setYardCorners(const chunk_array<vec3>& corners)
{
    // Fewer than four corners change nothing; beyond four, the first four are taken.
    if (corners.size() < 4) return;
    m_aAreaPolygon = corners.slice(0, 4);
    layYard();
}

chunk_array<vec3> building_fenced_yard::buildGatePath(bool& ok) const
{
    chunk_array<vec3> route;
    buildGatePath(route, ok);
    return route;
}

void building_fenced_yard::buildGatePath(chunk_array<vec3>& route, bool& ok) const
{
    if (m_aAreaPolygon.size() < 4) {
        ok = false;
        route.clear();
        // The door alone still gives createNodes() a first point to use.
        route.push(m_matWorld.transformPoint(HUT.door));
        return;
    }
    yardGateRoute(HUT, m_matWorld, m_aAreaPolygon, equalRoutes::FALL_BACK, route, ok);
}

void building_fenced_yard::layoutPositions(chunk_array<vec3>& out) const
{
    if (m_aAreaPolygon.size() != 4) return;
    // Kept for the process: the ghost lays its positions every frame.
    static chunk_array<vec3> all, hut, route;
    all.clear();
    hut.clear();
    yardRowPositions(m_aAreaPolygon, layout(), all);
    for (const vec3& p : {HUT.frontPlusZ, HUT.frontMinusZ, HUT.backMinusZ, HUT.backPlusZ})
        hut.push(m_matWorld.transformPoint(p));
    // pointInConvexPolygon() gets the hut's corners in clockwise order.
    makeClockwise(hut);
    bool ok = false;
    buildGatePath(route, ok);
    for (const vec3& p : all) {
        if (pointInConvexPolygon(p, hut)) continue;
        // Without a way to the gate there is nothing to keep clear, so only the hut's ground is
        // left out.
        if (ok && nearRoute(p, route)) continue;
        out.push(p);
    }
}

// The next call, for this yard or another, overwrites the list; copy it to keep it.
const chunk_array<vec3>& building_fenced_yard::previewPositions() const
{
    // One list for the process: the ghost asks every frame.
    static chunk_array<vec3> preview;
    preview.clear();
    layoutPositions(preview);
    return preview;
}

bool building_fenced_yard::getOutlineCorners(vec2 (&corners)[4])
{
    // On false, `corners` is left untouched.
    if (m_aAreaPolygon.size() != 4) return false;
    for (int i = 0; i < 4; ++i) corners[i] = vec2(m_aAreaPolygon[i].x, m_aAreaPolygon[i].z);
    return true;
}

bool building_fenced_yard::getYardPath(chunk_array<vec3>& points, bool& routeFound)
{
    buildGatePath(points, routeFound);
    // True even for the fallback; `routeFound` tells the two apart.
    return true;
}

bool building_fenced_yard::checkPlacement(placementFlags& flags)
{
    // The base fills in its flags, but its result is not used; the loop at the end decides from
    // the flags.
    building::checkPlacement(flags);
    if (m_aAreaPolygon.size() < 4) return false;
    const bool outside = !yardHoldsBuilding(*this, m_aAreaPolygon);
    flags[placementFlags::BUILDING_OUTSIDE_YARD] = outside;
    // The way to the gate is looked for only when the hut stands inside the yard.
    if (!outside) {
        // Kept for the process: the ghost tests its placement every frame.
        static chunk_array<vec3> route;
        bool ok = false;
        buildGatePath(route, ok);
        flags[placementFlags::ENTRANCE_BLOCKED] = !ok;
    }
    // Cleared first, then raised by a single side over LONGEST_SIDE. The modulo joins corner 3
    // back to corner 0.
    flags[placementFlags::TOO_LONG] = false;
    for (int k = 0; k < 4; ++k)
        if (yardSideLength(m_aAreaPolygon[k], m_aAreaPolygon[(k + 1) % 4]) > LONGEST_SIDE)
            flags[placementFlags::TOO_LONG] = true;
    const chunk_array<vec3>& positions = previewPositions();
    // For a yard this flag means that no planting position is left.
    flags[placementFlags::KIND_SPECIFIC] = positions.isEmpty();
    for (int f : {placementFlags::OCCUPIED, placementFlags::INACCESSIBLE, placementFlags::ON_WATER,
                  placementFlags::UNEVEN, placementFlags::BUILDING_OUTSIDE_YARD, placementFlags::TOO_LONG,
                  placementFlags::ENTRANCE_BLOCKED, placementFlags::KIND_SPECIFIC})
        if (flags[f]) return false;
    return true;
}

void building_fenced_yard::createNodes()
{
    const int n = m_aFenceSections.size();
    if (n >= 2 && m_aAreaPolygon.size() >= 4) {
        const auto dir = [&](int s) {
            return (m_aFenceSections[s].m_vEnd - m_aFenceSections[s].m_vStart).normalized();
        };
        const chunk_array<vec3> walls = yardFenceWalls(m_aFenceSections);
        for (int i = 0; i + 1 < walls.size(); i += 2) addWall(walls[i], walls[i + 1], true, true);
        // Each corner gets two nodes, one past the end of a section and one before the start of
        // the next. The first start and the last end are the gate's posts and get none, so five
        // sections make eight nodes.
        for (int s = 0; s < n; ++s) {
            if (s > 0) addNode(m_aFenceSections[s].m_vStart - dir(s) * kCornerNodeReach, true, true, true, false);
            if (s < n - 1) addNode(m_aFenceSections[s].m_vEnd + dir(s) * kCornerNodeReach, true, true, true, false);
        }
        const vec3 out = gateOutward(m_vGateDir);
        NavNode* outer = addNode(m_vGateMid + out * kGateOuterNode, true, false, false, true);
        NavNode* inner = addNode(m_vGateMid - out * kGateInnerNode, true, false, false, true);
        m_pWagonNode = outer;
        // The two gate nodes are 22 apart, 20 outside the edge and 2 inside, and their link is
        // requested explicitly.
        if (outer && inner) postInterconnectRequest(worldNavQueue(), outer, inner, false);
    }
    bool ok = false;
    m_pCartNode = addNode(buildGatePath(ok)[0], true, false, false, true);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_fenced_yard::getYardPolygons()
{
    // Only the ground right round the hut, not the fenced area.
    return yardFromCorners(firstPartFrame(*this),
                           {vec3(-40, 0, -40), vec3(45, 0, -40), vec3(45, 0, 40), vec3(-40, 0, 40)});
}

chunk_array<chunk_array<vec3>> building_fenced_yard::getGroundOutlines()
{
    chunk_array<chunk_array<vec3>> out = building::getGroundOutlines();
    if (m_aAreaPolygon.size() < 4) return out;
    const vec3 centre(m_vPos.x, 0.0f, m_vPos.z);
    chunk_array<vec3> yard;
    // Each corner is drawn one unit toward the building's position: with the building at the
    // origin, (-140, 0, 140) becomes about (-139.3, 0, 139.3).
    for (int k : {1, 2, 3, 0}) yard.push(m_aAreaPolygon[k] + (centre - m_aAreaPolygon[k]).normalized());
    out.push(clockwiseOutline(yard));
    return out;
}

chunk_array<chunk_array<vec3>> building_fenced_yard::getPathOutlines()
{
    chunk_array<chunk_array<vec3>> out = building::getPathOutlines();
    if (m_aAreaPolygon.size() < 4) return out;
    // The gate is worked out afresh from the corners and stored in the members, which
    // createNodes() reads too.
    m_vGateMid = (m_aAreaPolygon[0] + m_aAreaPolygon[1]) * 0.5f;
    m_vGateDir = (m_aAreaPolygon[0] - m_aAreaPolygon[1]).normalized();
    const vec3 g = m_vGateMid, d = m_vGateDir, p = gateOutward(d);
    // For the default yard the strip runs from x = -140 out to x = -175 and is 20 wide.
    chunk_array<vec3> strip = {g + d * GATE_HALF_WIDTH + p * kGateStripDepth,
                               g - d * GATE_HALF_WIDTH + p * kGateStripDepth, g - d * GATE_HALF_WIDTH,
                               g + d * GATE_HALF_WIDTH};
    out.push(clockwiseOutline(strip));
    return out;
}

void building_fenced_yard::checkLoadedCorners() const
{
    // layoutPositions() and getOutlineCorners() work with exactly four corners.
    if (m_aAreaPolygon.size() == 4) return;
    logLine("ERROR: %s: its yard has %d corners, not four", className(), m_aAreaPolygon.size());
    throw 0;
}

void building_fenced_yard::saveCornerPoints(archive& ar)
{
    ar.writeInt(m_aCornerPoints.size());
    for (const vec2& c : m_aCornerPoints) ar.writeVec2(c);
}

void building_fenced_yard::loadCornerPoints(archive& ar)
{
    // Must read in the order saveCornerPoints() writes: the count, then the corners.
    m_aCornerPoints.resize(readCount(ar, 8));
    for (vec2& c : m_aCornerPoints) ar.readVec2(c);
}

} // namespace ent
