/*
 * Derives everything that depends on a field's four corners. During placement, checkPlacement,
 * layOutGhost and getSizeText follow the stage number, which tells how many corners are being set.
 * finishPlacement then lays out rows, plants them, cuts the plants into work units and hands the
 * field to its owner, in that order, since each step reads what the one before it stored. The
 * footprint, walls, path nodes and outlines are computed from the same corners and the entrance
 * edge, which runs from corner m_iEntranceEdge to the next one.
 */
#include <algorithm>
#include <cmath>

#include "buildings/building_lookups.h"
#include "buildings/building_placement.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "buildings/farming/field_rows.h"
#include "buildings/yard_rules.h"
#include "core/geometry.h"
#include "core/random.h"
#include "text/translated.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float kLongestEdge = 500.0f;
constexpr float kShortestEdge = 150.0f;
constexpr float kMapEdge = 5000.0f;
constexpr float kCornerLift = 10.0f;
// Serves both as the distance between rows and as the target distance between plants within a row.
constexpr float kRowSpacing = 10.0f;
constexpr float kJitter = 1.2f;
constexpr float kHeadingSpread = 35.0f;
// Measured from the middle of the entrance edge to either side, so the opening is 40 wide.
constexpr float kEntranceHalfGap = 20.0f;
// Half the row spacing, which puts a furrow midway between two rows rather than on one.
constexpr float kFurrowOffset = 5.0f;
constexpr float kRouteInset = 8.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;

float xzDistance(const vec3& a, const vec3& b) { return vec2(a.x - b.x, a.z - b.z).length(); }

// Two points at the same place give a zero vector instead of a division by zero; callers then get
// no direction.
vec3 flatUnit(const vec3& a, const vec3& b)
{
    vec3 d(b.x - a.x, 0.0f, b.z - a.z);
    const float l = d.length();
    return l > 0.0f ? d * (1.0f / l) : vec3();
}

// The horizontal normal of the unit direction that points toward the point.
vec3 normalToward(const vec3& dir, const vec3& from, const vec3& toward)
{
    vec3 n(-dir.z, 0.0f, dir.x);
    const vec3 d = toward - from;
    if (n.x * d.x + n.z * d.z < 0.0f) n = n * -1.0f;
    return n;
}

// The cast cuts toward zero, so the half is added away from zero: 2.5 gives 3 and -2.5 gives -3.
int roundHalfAway(float v) { return static_cast<int>(v < 0.0f ? v - 0.5f : v + 0.5f); }

// Shown lengths are a tenth of world lengths: an edge of 234 reads as 23 units.
int edgeUnits(const vec3& a, const vec3& b) { return roundHalfAway(xzDistance(a, b) * 0.1f); }

// A triangle's area from its sides by Heron's rule, the half perimeter in
// whole units. Sides that cannot close a triangle give no area rather than
// the root of a negative number.
float heronArea(int p, int q, int r)
{
    // Sides 30, 40 and 50 give s = 60 and the root of 30 * 60 * 20 * 10, which is 600. An odd
    // perimeter loses its half here.
    const int s = (p + q + r) / 2;
    const double product =
        double(std::max(0, s - p)) * double(std::max(0, s)) * double(std::max(0, s - q)) * double(std::max(0, s - r));
    return static_cast<float>(std::sqrt(product));
}

// -1 stands for "not being placed" as well as for a missing placement state, so callers must treat
// it as a case of its own.
int currentStage(const building& b)
{
    if (b.m_eState != building::PLACING) return -1;
    const placementState* p = worldPlacement();
    return p ? p->m_iFieldStage : -1;
}

bool insideMap(const vec3& c) { return c.x > -kMapEdge && c.x < kMapEdge && c.z > -kMapEdge && c.z < kMapEdge; }

} // namespace

// The base check fills the flags first and its own result is dropped; the field then overwrites or
// adds to those that depend on its shape. OCCUPIED is left as the base check set it.
bool building_grain_field::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    const int stage = currentStage(*this);
    const chunk_array<vec3>& c = m_aAreaPolygon;
    // Everything below indexes four corners, so a shorter polygon is refused before it is read.
    if (c.size() < CORNERS) return false;
    const auto longer = [&](int a, int b) { return xzDistance(c[a], c[b]) > kLongestEdge; };
    const auto shorter = [&](int a, int b) { return xzDistance(c[a], c[b]) < kShortestEdge; };
    // Stages 1 and 2 test the edge leading to the corner being set; stage 3 tests both edges that
    // meet at the last corner. Outside placement the flag keeps the base check's value.
    if (stage == 3)
        flags[placementFlags::TOO_LONG] = longer(3, 0) || longer(2, 3);
    else if (stage == 1 || stage == 2)
        flags[placementFlags::TOO_LONG] = longer(stage - 1, stage);
    else if (stage == 0)
        flags[placementFlags::TOO_LONG] = false;
    // The last corner must also keep its distance from corner 1, across the diagonal, or the field
    // could fold into a sliver with edges of legal length.
    if (stage == 1)
        flags[placementFlags::TOO_SHORT] = shorter(0, 1);
    else if (stage == 2)
        flags[placementFlags::TOO_SHORT] = shorter(1, 2);
    else if (stage == 3)
        flags[placementFlags::TOO_SHORT] = shorter(2, 3) || shorter(0, 3) || shorter(1, 3);
    else if (stage == 0)
        flags[placementFlags::TOO_SHORT] = false;
    const bool outside = !insideMap(c[0]) || !insideMap(c[1]) || !insideMap(c[2]) || !insideMap(c[3]);
    // Past stage 0 the base check's finding is replaced by the map edge test alone; at stage 0 it
    // stands unless a corner is outside.
    if (outside)
        flags[placementFlags::INACCESSIBLE] = true;
    else if (stage != 0)
        flags[placementFlags::INACCESSIBLE] = false;
    // Set when opposite edges cross each other, which can be judged once the fourth corner is in
    // play.
    flags[placementFlags::CONCAVE] =
        stage == 3 && (segmentsIntersect(c[3], c[0], c[1], c[2]) || segmentsIntersect(c[0], c[1], c[2], c[3]));
    // Samples three points on each of the edges 1-2, 2-3 and 3-0. Water found here adds to the
    // base check's result and doesn't clear it.
    if (!flags[placementFlags::ON_WATER] && stage >= 2 && gpWorld) {
        for (int e = 1; e <= 3 && !flags[placementFlags::ON_WATER]; ++e) {
            const vec3& a = c[e];
            const vec3& b = c[(e + 1) % CORNERS];
            for (float share : {0.25f, 0.5f, 0.75f})
                if (gpWorld->getTerrainHeight(a + (b - a) * share, true) <= 0.0f)
                    flags[placementFlags::ON_WATER] = true;
        }
    }
    return !flags[placementFlags::OCCUPIED] && !flags[placementFlags::INACCESSIBLE] &&
           !flags[placementFlags::ON_WATER] && !flags[placementFlags::TOO_LONG] && !flags[placementFlags::TOO_SHORT] &&
           !flags[placementFlags::CONCAVE];
}

// Stages 1 and 2 show the edges drawn so far; stage 3 and a placed field (-1) show four edges and
// the area. Stage 0 has no edge yet and gives an empty text.
wstr building_grain_field::getSizeText() const
{
    const int stage = m_eState == PLACING ? currentStage(*this) : -1;
    const chunk_array<vec3>& c = m_aAreaPolygon;
    if (c.size() < CORNERS || stage == 0) return wstr();
    const int a = edgeUnits(c[0], c[1]), b = edgeUnits(c[1], c[2]);
    const int d3 = edgeUnits(c[3], c[0]), c2 = edgeUnits(c[2], c[3]);
    wstr format;
    if (stage == 1) {
        translate(format, str("Size: %i units"), str(""));
        return wstr().format(format.c_str(), a);
    }
    if (stage == 2) {
        translate(format, str("Size: %i x %i units"), str(""));
        return wstr().format(format.c_str(), a, b);
    }
    if (stage != 3 && stage != -1) return wstr();
    const int g = edgeUnits(c[2], c[0]);
    // The diagonal from corner 2 to corner 0 cuts the field into two triangles. A 300 by 200
    // rectangle has edges 30 and 20 and a diagonal of 36, so each half comes to about 300 and the
    // text says 600.
    const float area = heronArea(a, b, g) + heronArea(c2, d3, g);
    // The area is shown to the nearest ten, as the whole-number sides make it approximate anyway.
    const int units = roundHalfAway(area * 0.1f) * 10;
    translate(format, str("Size: %i x %i x %i x %i = %i units"), str(""));
    return wstr().format(format.c_str(), a, b, c2, d3, units);
}

// Moves the fence preview with the corners. The heights are flattened first, so the ghost works on
// the plane until finishPlacement lifts the corners to the ground.
void building_grain_field::layOutGhost(int stage)
{
    for (vec3& c : m_aAreaPolygon) c.y = 0.0f;
    if (m_aAreaPolygon.size() < CORNERS || m_aFenceSections.size() < 5) return;
    // Up to stage 2 the ghost is a triangle. With entrance edge 0, sections 1 and 2 then run 1-2
    // and 2-0, and section 3 shrinks to the single point 0.
    const int n = stage == 3 ? 4 : 3;
    const int e = std::clamp(static_cast<int>(m_iEntranceEdge), 0, n - 1);
    const int v = (e + 1) % n;
    const chunk_array<vec3>& c = m_aAreaPolygon;
    m_vEntranceMid = (c[e] + c[v]) * 0.5f;
    m_vEntranceDir = (c[e] - c[v]).normalized();
    const vec3 halfGap = m_vEntranceDir * kEntranceHalfGap;
    // Sections 0 and 4 are the two halves of the entrance edge. The direction points from corner v
    // to corner e, so subtracting the half gap moves toward v.
    m_aFenceSections[0].place(m_vEntranceMid - halfGap, c[v]);
    m_aFenceSections[4].place(c[e], m_vEntranceMid + halfGap);
    m_aFenceSections[1].place(c[(e + 1) % n], c[(e + 2) % n]);
    m_aFenceSections[2].place(c[(e + 2) % n], c[(e + 3) % n]);
    m_aFenceSections[3].place(c[(e + 3) % n], c[e % n]);
    m_aFenceSections[0].m_bClosingPost = stage == 1;
}

void building_grain_field::finishPlacement()
{
    // Reforestation has no rows or work units, so the field goes straight to its owner.
    if (m_iCrop == fieldCrops::REFORESTATION) {
        handOver();
        return;
    }
    // Corner heights are set before the soil is read and the rows are scanned, since both take the
    // polygon as it is then.
    for (vec3& c : m_aAreaPolygon) c.y = (gpWorld ? gpWorld->getTerrainHeight(c, false) : 0.0f) + kCornerLift;
    m_vNutrients = gpWorld ? gpWorld->getFieldSoilNutrients(m_aAreaPolygon) : vec3(1.0f, 1.0f, 1.0f);
    chunk_array<vec3> rowEnds;
    layOutRows(rowEnds);
    plantRows(rowEnds);
    m_iPlantsLeft = m_iPlantCount;
    takePlantRun();
    // The player hears of a field whose crops cannot be shown.
    if (m_iFirstInstance < 0 && m_iPlantCount > 0 && gpWorld)
        lookups::postMessage(translated("No room left to show this field's crops"));
    makeWorkUnits();
    handOver();
}

// The scan lines across the working area, as pairs of row ends in zigzag
// order.
void building_grain_field::layOutRows(chunk_array<vec3>& rowEnds) const
{
    scanFieldRows(m_aAreaPolygon, kRowSpacing, rowEnds);
    vec3 previous;
    for (int r = 0; 2 * r + 1 < rowEnds.size(); ++r) {
        vec3& s = rowEnds[2 * r];
        vec3& t = rowEnds[2 * r + 1];
        vec3 dir = flatUnit(s, t);
        // A row that points the same way as the one before it is turned round. If the scan gives
        // every row west to east, row 0 stays, row 1 is swapped, and row 2, now opposite to row 1,
        // stays.
        if (r > 0 && dir.x * previous.x + dir.z * previous.z > 0.0f) {
            std::swap(s, t);
            dir = dir * -1.0f;
        }
        previous = dir;
    }
}

// Fills the plants, the plough's route and the furrow lengths from the row ends. It clears the
// earlier results first, so laying out again doesn't append to them.
void building_grain_field::plantRows(const chunk_array<vec3>& rowEnds)
{
    const vec3 n = fieldInwardNormal(m_aAreaPolygon);
    m_aCropInstances.clear();
    m_aPloughPath.clear();
    m_aPlowedRowLengths.clear();
    m_iPlantCount = 0;
    // addFurrow records the first link only while this is negative, and counts up from the stored
    // number, so both are reset before the first row.
    m_iFirstPlowedLink = -1;
    m_iPlowedLinkCount = 0;
    bool forward = true;
    for (int r = 0; 2 * r + 1 < rowEnds.size(); ++r) {
        const vec3 a = rowEnds[2 * r], b = rowEnds[2 * r + 1];
        const float length = a.distance(b);
        // The row is divided into equal gaps near the wanted spacing: a length of 94 gives 9 gaps
        // of about 10.4 and 10 plants. The minimum of one gap avoids a division by zero and leaves
        // a plant at both ends of a short row.
        const int k = std::max(1, roundHalfAway(length / kRowSpacing));
        const float step = length / static_cast<float>(k);
        const vec3 dir = flatUnit(a, b);
        for (int i = 0; i <= k; ++i) {
            cropInstance plant;
            plant.m_vPos = a + dir * (step * static_cast<float>(i));
            // The height comes from the exact spot on the row; the jitter that follows moves the
            // plant sideways by at most 1.2 per axis.
            plant.m_vPos.y = gpWorld ? gpWorld->getTerrainHeight(plant.m_vPos, true) : 0.0f;
            plant.m_vPos.x += randomFloat(-kJitter, kJitter);
            plant.m_vPos.z += randomFloat(-kJitter, kJitter);
            plant.m_flAngle = randomFloat(-kHeadingSpread, kHeadingSpread) * kDegrees;
            m_aCropInstances.push(plant);
            ++m_iPlantCount;
        }
        // One furrow serves a pair of rows, so rows 0, 2, 4 and so on make one.
        if (r % 2 != 0) continue;
        // Zigzagged rows two apart run the same way, so the drive is turned again here: row 0 goes
        // a to b, row 2 b to a, and the plough comes back beside its last furrow.
        vec3 s = forward ? a : b, t = forward ? b : a;
        forward = !forward;
        s = s + n * kFurrowOffset;
        t = t + n * kFurrowOffset;
        addFurrow(s, t);
        const vec3 d = (t - s).normalized();
        pathPoint start, end;
        // The route stops 8 short of both furrow ends, while the stored length below stays that of
        // the whole row, which updatePlowedLinks uses to share out the progress.
        start.m_vPos = s + d * kRouteInset;
        end.m_vPos = t - d * kRouteInset;
        m_aPloughPath.push(start);
        m_aPloughPath.push(end);
        m_aPlowedRowLengths.push(length);
    }
}

// Cuts the plants, in planting order, into runs that are worked as one piece. Fewer plants than
// one unit holds make no unit.
void building_grain_field::makeWorkUnits()
{
    m_aWorkUnits.clear();
    const int units = m_iPlantCount / PLANTS_PER_WORK_UNIT;
    for (int j = 0; j < units; ++j) {
        chunk_array<pathPoint> unit;
        // The division drops the remainder, so the last unit runs to the final plant: if a unit
        // held 10, then 57 plants would give five units, the last with 17.
        const int last = j + 1 == units ? m_iPlantCount : (j + 1) * PLANTS_PER_WORK_UNIT;
        for (int i = j * PLANTS_PER_WORK_UNIT; i < last; ++i) {
            pathPoint p;
            p.m_vPos = m_aCropInstances[i].m_vPos;
            // The index into m_aCropInstances ties the path point to its plant, so the instances
            // must keep their order once the units exist.
            p.m_iPlant = i;
            unit.push(p);
        }
        m_aWorkUnits.push(unit);
    }
}

// The owner is the building that was selected before placement began. With none, or one of another
// type, the field stays without an owner.
void building_grain_field::handOver()
{
    const placementState* p = worldPlacement();
    auto* from = p && p->m_pPrevSelected && p->m_pPrevSelected->isBuilding()
                     ? static_cast<building*>(p->m_pPrevSelected)
                     : nullptr;
    if (!from) return;
    if (from->isType("building_grain_farm"))
        assignToFarm(dynamic_cast<building_grain_farm*>(from));
    else if (from->isType("building_cowshed"))
        assignToCowshed(from);
    else if (from->isType("building_sheep_farm"))
        assignToSheepFarm(from);
}

void building_grain_field::startConstruction()
{
    building::startConstruction();
    // The bounds start inside out, so the first corner replaces them. Height isn't taken from the
    // corners but fixed at -200 to 200.
    vec3 lo(1e9f, -200.0f, 1e9f), hi(-1e9f, 200.0f, -1e9f);
    for (const vec3& c : m_aAreaPolygon) {
        lo.x = std::min(lo.x, c.x);
        lo.z = std::min(lo.z, c.z);
        hi.x = std::max(hi.x, c.x);
        hi.z = std::max(hi.z, c.z);
    }
    m_BoundingVolume.m_vMin = lo;
    m_BoundingVolume.m_vMax = hi;
    m_BoundingVolume.m_bDirty = true;
}

// Makes the entrance corner the field's position and turns the box so that one axis follows the
// entrance edge.
void building_grain_field::updateFootprint()
{
    building::updateFootprint();
    if (m_aAreaPolygon.size() < CORNERS) return;
    const int e = m_iEntranceEdge;
    const chunk_array<vec3>& c = m_aAreaPolygon;
    const vec3 entrance = flatUnit(c[(e + 1) % CORNERS], c[e]);
    m_flAngle = angleOfVector(vec2(entrance.x, entrance.z));
    const float turn = -m_flAngle * kDegrees;
    const float cs = std::cos(turn), sn = std::sin(turn);
    m_vBoxMin = vec3(1e9f, 0.0f, 1e9f);
    m_vBoxMax = vec3(-1e9f, 0.0f, -1e9f);
    for (const vec3& corner : c) {
        // Corners are taken relative to the entrance corner and turned back by the field's angle.
        // That corner itself lands on the origin, so the box includes zero on both axes.
        const float x = corner.x - c[e].x, z = corner.z - c[e].z;
        const float lx = x * cs - z * sn, lz = x * sn + z * cs;
        m_vBoxMin.x = std::min(m_vBoxMin.x, lx);
        m_vBoxMin.z = std::min(m_vBoxMin.z, lz);
        m_vBoxMax.x = std::max(m_vBoxMax.x, lx);
        m_vBoxMax.z = std::max(m_vBoxMax.z, lz);
    }
    m_vPos.x = c[e].x;
    m_vPos.z = c[e].z;
    // The outline is the four corners, made anew each time, so it never
    // grows with every load.
    m_aOutline2D.clear();
    for (const vec3& corner : c) m_aOutline2D.push(vec2(corner.x, corner.z));
    float shoelace = 0.0f;
    for (int i = 0; i < CORNERS; ++i) {
        const vec2& a = m_aOutline2D[i];
        const vec2& b = m_aOutline2D[(i + 1) % CORNERS];
        shoelace += (b.x - a.x) * (b.y + a.y);
    }
    // Fixes the winding whichever way the corners were set. The square (0,0), (1,0), (1,1), (0,1)
    // sums to -2 and is kept; the opposite order sums to +2 and is reversed.
    if (shoelace >= 0.0f) std::reverse(m_aOutline2D.begin(), m_aOutline2D.end());
}

void building_grain_field::createNodes()
{
    if (m_aAreaPolygon.size() < CORNERS || !gpWorld) return;
    const chunk_array<vec3>& c = m_aAreaPolygon;
    const int e = m_iEntranceEdge;
    // Wraps negative indices too: -1 gives corner 3, which the outside points need for the corner
    // before 0.
    const auto at = [&](int i) { return c[((i % CORNERS) + CORNERS) % CORNERS]; };
    m_vEntranceMid = (at(e) + at(e + 1)) * 0.5f;
    m_vEntranceDir = (at(e) - at(e + 1)).normalized();
    const vec3 dir(m_vEntranceDir.x, 0.0f, m_vEntranceDir.z);
    // The normal first points toward the corner after the entrance edge, thus into the field;
    // negated, it leads out of the gate.
    vec3 out = normalToward(dir.normalized(), at(e + 1), at(e + 2)) * -1.0f;
    const vec3 halfGap = m_vEntranceDir * kEntranceHalfGap;
    // Two half walls leave the gate open and the other three edges are closed.
    addWall(m_vEntranceMid - halfGap, at(e + 1), true, true);
    addWall(at(e), m_vEntranceMid + halfGap, true, true);
    for (int k = 1; k <= 3; ++k) addWall(at(e + k), at(e + k + 1), true, true);
    vec3 outside[CORNERS];
    for (int i = 0; i < CORNERS; ++i)
        outside[i] = at(i) + ((at(i) - at(i - 1)).normalized() + (at(i) - at(i + 1)).normalized()) * 10.0f;
    chunk_array<vec3> points;
    for (int k = 1; k <= CORNERS; ++k) {
        const int i = k % CORNERS;
        points.push(outside[i]);
        if (i != 0) {
            const vec3& next = outside[(i + 1) % CORNERS];
            // Long sides get a node in the middle as well, here for the edges that leave corners 1
            // to 3.
            if (outside[i].distance(next) > 340.0f) points.push((outside[i] + next) * 0.5f);
        }
    }
    points.push(m_vEntranceMid + out * 15.0f);
    for (const vec3& p : points) addNode(p, true, true, true, false);
    // The gate has a node 15 outside and this one 10 inside, which is kept as the field's
    // entrance.
    m_pEntrance = addNode(m_vEntranceMid - out * 10.0f, true, false, false, true);
}

vec3 building_grain_field::getCenter()
{
    vec3 c;
    for (const vec3& corner : m_aAreaPolygon) c = c + corner;
    if (!m_aAreaPolygon.isEmpty()) c = c * (1.0f / static_cast<float>(m_aAreaPolygon.size()));
    // The averaged corner heights are dropped for the ground's height at the centre.
    c.y = gpWorld ? gpWorld->getTerrainHeight(c, false) : 0.0f;
    return c;
}

// The outline is drawn in by 3 toward the centroid. Too few corners give an empty list, so callers
// must test before taking the first outline.
chunk_array<chunk_array<vec3>> building_grain_field::getGroundOutlines()
{
    chunk_array<chunk_array<vec3>> result;
    if (m_aAreaPolygon.size() < CORNERS) return result;
    vec3 centroid;
    for (const vec3& c : m_aAreaPolygon) centroid = centroid + c;
    centroid = centroid * 0.25f;
    chunk_array<vec3> line;
    for (const vec3& c : m_aAreaPolygon) {
        const vec3 toward = centroid - c;
        const float l = toward.length();
        // A corner 60 from the centroid moves a twentieth of the way; one within 3 stays, as it
        // would otherwise overshoot.
        line.push(l > 3.0f ? c + toward * (3.0f / l) : c);
    }
    line.removeDuplicates();
    makeClockwise(line);
    result.push(line);
    return result;
}

// A 40 by 40 square in front of the gate. Besides returning it, this renews the stored entrance
// middle and direction, with three corners until the fourth is being set.
chunk_array<chunk_array<vec3>> building_grain_field::getPathOutlines()
{
    chunk_array<chunk_array<vec3>> result;
    if (m_aAreaPolygon.size() < CORNERS) return result;
    const int stage = currentStage(*this);
    const int n = m_eState == PLACING && stage < 3 ? 3 : 4;
    const int e = std::clamp(static_cast<int>(m_iEntranceEdge), 0, n - 1);
    const chunk_array<vec3>& c = m_aAreaPolygon;
    m_vEntranceMid = (c[e] + c[(e + 1) % n]) * 0.5f;
    m_vEntranceDir = (c[e] - c[(e + 1) % n]).normalized();
    const vec3 dir = flatUnit(c[(e + 1) % n], c[e]);
    const vec3 out = normalToward(dir, c[(e + 1) % n], c[(e + 2) % n]) * -1.0f;
    const vec3 half = m_vEntranceDir * kEntranceHalfGap;
    chunk_array<vec3> square;
    square.push(m_vEntranceMid - half);
    square.push(m_vEntranceMid + half);
    square.push(m_vEntranceMid + half + out * 40.0f);
    square.push(m_vEntranceMid - half + out * 40.0f);
    makeClockwise(square);
    result.push(square);
    return result;
}

} // namespace ent
