/*
 * Lays out a homestead's garden and fills its beds. When a family moves in, setFamily() calls
 * createGarden(), which cuts the yard along the house walls, merges the pieces into beds, may
 * plant a tree, and has planGardenBed() choose a crop for each bed. Planning lays a grid over the
 * bed, keeps clear of the gate path and the fruit tree, and then claims slots in the world's crop
 * buffer and plowed links. Beds remember those slots by first index and count, so the slots of a
 * bed must stay consecutive. The tree comes before the beds, because planning reads m_iFruitTree.
 */
#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/town/building_hata.h"
#include "buildings/town/building_hata_models.h"
#include "core/geometry.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/building_part.h"
#include "ent/resource.h"
#include "world/nav/plowed_links.h"
#include "world/nav/road_wear.h"
#include "world/road_link.h"
#include "world/tree_instance.h"
#include "world/world_state.h"

// Indexed like gaGardenProduce, the ripe textures and the plant models, so a change of order has
// to be made in all of them.
const float gaGardenSpacing[GARDEN_PRODUCE_COUNT] = {6, 12, 8, 10, 8, 12, 25, 6, 8, 12, 8, 16};

int gardenProduceIndex(int32_t produce)
{
    for (int i = 0; i < GARDEN_PRODUCE_COUNT; ++i)
        if (gaGardenProduce[i] == produce) return i;
    return -1;
}

namespace {

constexpr int kRaspberryIndex = 5;
constexpr int kHoneyIndex = 6;
constexpr int kMaxHives = 20;
constexpr float kPathClearance = 15.0f;
constexpr float kFruitTreeClearance = 10.0f;
constexpr float kPieceMinEdge = 20.0f;
constexpr int kRaspberryBush = 12;
const vec3 kYardTreeSpots[4] = {{-55, 0, -45}, {-55, 0, -25}, {-55, 0, 45}, {-55, 0, 25}};
// Repeated kinds act as weights: 0, 14 and 15 stand twice, so a fruit kind comes up in 6 of 8
// draws.
const int kYardTreeKinds[8] = {5, 1, 0, 14, 15, 0, 14, 15};

bool isFruitKind(int kind) { return kind == 0 || kind == 14 || kind == 15; }

float unitDraw() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

// The tolerance is needed because neighbouring pieces get their corners from separate intersection
// sums, which may differ in the last digits.
bool samePoint(const vec3& a, const vec3& b)
{
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) <= 0.01f;
}

// An empty route gives 1e9, so nothing counts as too near the path; a single point has no segment
// and is measured directly.
float distanceToRoute(const vec3& p, const chunk_array<vec3>& route)
{
    float best = 1e9f;
    for (int i = 1; i < route.size(); ++i)
        best = std::min(best, closestPointOnSegment(p.xz(), route[i - 1].xz(), route[i].xz()));
    if (route.size() == 1) best = (p.xz() - route[0].xz()).length();
    return best;
}

template <class T>
void shuffleInPlace(T* items, int n)
{
    for (int i = n; i >= 1; --i) std::swap(items[i - 1], items[gameRandom() % i]);
}

// The mean of the corners, not the centre of area. An empty polygon gives the default vector
// instead of a division by zero.
vec3 centroid(const chunk_array<vec3>& p)
{
    vec3 c;
    for (const vec3& v : p) c = c + v;
    return p.isEmpty() ? c : c * (1.0f / static_cast<float>(p.size()));
}

} // namespace

// Walks the outline and switches lists at each crossing, putting the cut point in both. A square
// from 0 to 10 cut at x = 5 yields two four-cornered halves. With no crossing, the polygon comes
// back alone, so callers test for two parts.
chunk_array<chunk_array<vec3>> splitPolygonByLine(const chunk_array<vec3>& polygon, const vec3& a, const vec3& b)
{
    // Both ends are pushed far out so that the wall segment acts as an endless line across the
    // yard.
    const vec3 a2 = a + (a - b).normalized() * 9999.0f;
    const vec3 b2 = b + (b - a).normalized() * 9999.0f;
    chunk_array<vec3> l0, l1;
    int side = 0;
    const int n = polygon.size();
    for (int i = 0; i < n; ++i) {
        const vec3& p = polygon[i];
        const vec3& q = polygon[(i + 1) % n];
        (side == 1 ? l1 : l0).push(p);
        vec3 x;
        if (!segmentIntersectionPoint(p, q, a2, b2, x)) continue;
        const vec3 e = q - p;
        const float len2 = e.dot(e);
        if (len2 <= 0.0f) continue;
        // The hit is projected back onto the edge, so the cut point takes its height from p and q.
        const float t = (x - p).dot(e) / len2;
        const vec3 c = p + e * t;
        l0.push(c);
        l1.push(c);
        ++side;
    }
    chunk_array<chunk_array<vec3>> out;
    if (l0.size() > 2) out.push(l0);
    if (l1.size() > 2) out.push(l1);
    return out;
}

// Matches whole edges in either direction and stops at the first one. p and q come from b's edge
// and stay untouched when the result is false.
bool findSharedEdge(const chunk_array<vec3>& a, const chunk_array<vec3>& b, vec3& p, vec3& q)
{
    for (int k = 0; k < a.size(); ++k) {
        const vec3& a0 = a[k];
        const vec3& a1 = a[(k + 1) % a.size()];
        for (int l = 0; l < b.size(); ++l) {
            const vec3& b0 = b[l];
            const vec3& b1 = b[(l + 1) % b.size()];
            if ((samePoint(b0, a0) && samePoint(b1, a1)) || (samePoint(b1, a0) && samePoint(b0, a1))) {
                p = b1;
                q = b0;
                return true;
            }
        }
    }
    return false;
}

void findPiecesToMerge(const chunk_array<chunk_array<vec3>>& merged, const chunk_array<chunk_array<vec3>>& pieces,
                       int& i, int& j, vec3& p, vec3& q)
{
    i = j = -1;
    vec3 ep, eq;
    // The first pair is the one with the longest common edge, measured on the ground plane.
    if (merged.isEmpty()) {
        float best = 0.0f;
        for (int x = 0; x < pieces.size(); ++x)
            for (int y = 0; y < pieces.size(); ++y) {
                if (x == y || !findSharedEdge(pieces[x], pieces[y], ep, eq)) continue;
                const float length = (ep.xz() - eq.xz()).length();
                if (length > best) {
                    best = length;
                    i = x;
                    j = y;
                    p = ep;
                    q = eq;
                }
            }
        return;
    }
    // Later pairs need a piece that borders the bed merged last and also another piece still left.
    // The second findSharedEdge overwrites ep and eq, so p and q describe the edge between x and
    // y. Without such a pair, i and j stay -1.
    for (int x = 0; x < pieces.size(); ++x) {
        if (!findSharedEdge(pieces[x], merged.last(), ep, eq)) continue;
        for (int y = 0; y < pieces.size(); ++y)
            if (y != x && findSharedEdge(pieces[x], pieces[y], ep, eq)) {
                i = x;
                j = y;
                p = ep;
                q = eq;
                return;
            }
    }
}

void mergeGardenPieces(chunk_array<chunk_array<vec3>>& pieces)
{
    chunk_array<chunk_array<vec3>> merged;
    while (!pieces.isEmpty()) {
        int i = -1, j = -1;
        vec3 p, q;
        findPiecesToMerge(merged, pieces, i, j, p, q);
        // No more pairs: what is left becomes beds unmerged. Otherwise each turn takes two pieces
        // out, so the loop ends.
        if (i < 0 || j < 0 || i >= pieces.size() || j >= pieces.size()) {
            merged.append(pieces);
            pieces.clear();
            break;
        }
        // Both ends of the common edge are dropped from both pieces. Two quads side by side thus
        // keep two corners each and join into one quad.
        const auto offEdge = [&](const vec3& c) {
            const auto far = [&](const vec3& e) { return std::fabs(c.x - e.x) + std::fabs(c.z - e.z) > 0.01f; };
            return far(p) && far(q);
        };
        chunk_array<vec3> joined;
        for (const vec3& c : pieces[i])
            if (offEdge(c)) joined.push(c);
        for (const vec3& c : pieces[j])
            if (offEdge(c)) joined.push(c);
        const int n = joined.size();
        // The two corner lists are simply put end to end, which can make the outline cross itself;
        // swapping the ends of crossing edges untangles it.
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                if (a == b) continue;
                if (segmentsIntersect(joined[a], joined[(a + 1) % n], joined[b], joined[(b + 1) % n]))
                    std::swap(joined[a], joined[(b + 1) % n]);
            }
        merged.push(joined);
        // The higher index goes first, so that the lower one still points at its piece.
        pieces.erase(std::max(i, j));
        pieces.erase(std::min(i, j));
    }
    pieces = merged;
}

namespace ent {

bool building_hata::layoutGardenBeds(chunk_array<chunk_array<vec3>>& polygons)
{
    polygons.clear();
    if (m_aAreaPolygon.size() < 4) return true;
    chunk_array<vec3> start = m_aAreaPolygon.slice(0, 4);
    const vec3 c = centroid(start);
    // Each corner moves 4 units towards the middle, which keeps the beds off the yard's edge.
    for (vec3& p : start) p = p + (c - p).normalized() * 4.0f;
    chunk_array<chunk_array<vec3>> pieces;
    pieces.push(start);

    const chunk_array<vec3> outline = houseOutline();
    for (int line = 0; line < 4; ++line) {
        // outline[0] is the door point, so the four walls run between entries 1 to 4.
        const vec3 a = outline[1 + line], b = outline[1 + (line + 1) % 4];
        for (int k = 0; k < pieces.size();) {
            chunk_array<chunk_array<vec3>> parts = splitPolygonByLine(pieces[k], a, b);
            if (parts.size() == 2) {
                pieces.erase(k);
                pieces.insert(0, parts[1]);
                pieces.insert(0, parts[0]);
                // Both halves go in at the front, which moves the next uncut piece to k + 2.
                // Halves are therefore not cut again by the same line, but are by the following
                // ones.
                k += 2;
                continue;
            }
            ++k;
        }
    }
    // The piece around m_vPos is the ground under the house.
    for (int k = 0; k < pieces.size(); ++k)
        if (pointInConvexPolygon(m_vPos, pieces[k])) {
            pieces.erase(k);
            break;
        }
    mergeGardenPieces(pieces);
    for (const chunk_array<vec3>& piece : pieces) {
        int shortEdges = 0;
        for (int k = 0; k < piece.size(); ++k)
            if (piece[k].distance(piece[(k + 1) % piece.size()]) < kPieceMinEdge) ++shortEdges;
        // Two or more edges under 20 units mean a strip too narrow or a piece too small for a bed;
        // one short edge is accepted.
        if (shortEdges > 1) continue;
        chunk_array<vec3> bed = isPolygonClockwise(piece) ? piece : piece.reversed();
        for (vec3& p : bed) p.y = (gpWorld ? gpWorld->getTerrainHeight(p, false) : 0.0f) + 5.0f;
        polygons.push(bed);
    }
    return true;
}

// Turns the polygon by the angle of its longest edge, steps a grid over the bounding box there,
// and turns each point back. points receives the planting places, rows a start and an end for each
// grid row that touches the bed.
void building_hata::gridGardenBed(const chunk_array<vec3>& route, const chunk_array<vec3>& polygon, float spacing,
                                  chunk_array<vec3>& points, chunk_array<vec3>& rows)
{
    points.clear();
    rows.clear();
    const int n = polygon.size();
    if (n < 3 || spacing <= 0.0f) return;
    int longest = 0;
    for (int k = 1; k < n; ++k)
        if (polygon[k].distance(polygon[(k + 1) % n]) > polygon[longest].distance(polygon[(longest + 1) % n]))
            longest = k;
    const vec3 edge = polygon[(longest + 1) % n] - polygon[longest];
    const float a = angleOfVector(vec2(edge.x, edge.z)) * 3.14159265f / 180.0f;
    const float ca = std::cos(a), sa = std::sin(a);
    const vec3 c = centroid(polygon);
    vec3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const vec3& p : polygon) {
        const vec3 d = p - c;
        const vec3 t(c.x + ca * d.x - sa * d.z, p.y, c.z + sa * d.x + ca * d.z);
        lo = vec3(std::min(lo.x, t.x), std::min(lo.y, t.y), std::min(lo.z, t.z));
        hi = vec3(std::max(hi.x, t.x), std::max(hi.y, t.y), std::max(hi.z, t.z));
    }
    // A width of 50 at a spacing of 12 gives 4 + 1 = 5 rows, at 0, 12, 24, 36 and 48.
    const int rowCount = static_cast<int>((hi.x - lo.x) / spacing) + 1;
    const int columns = static_cast<int>((hi.z - lo.z) / spacing) + 1;
    // The qualified call bypasses this class's override and takes the outlines of the base
    // building.
    const chunk_array<chunk_array<vec3>> own = building::getGroundOutlines();
    for (int i = 0; i < rowCount; ++i) {
        bool rowStarted = false;
        for (int j = 0; j < columns; ++j) {
            const vec3 g(lo.x + static_cast<float>(i) * spacing, lo.y, lo.z + static_cast<float>(j) * spacing);
            const vec3 d = g - c;
            const vec3 p(c.x + ca * d.x + sa * d.z, g.y, c.z - sa * d.x + ca * d.z);
            if (!pointInConvexPolygon(p, polygon)) continue;
            if (!rowStarted) {
                // The point is pushed twice so that a row holding one point still forms a pair;
                // later points move the second entry along.
                rows.push(p);
                rows.push(p);
                rowStarted = true;
            } else {
                rows.last() = p;
            }
            // Tested after the row was extended, so a furrow runs on across the path while plants
            // leave a gap there.
            if (distanceToRoute(p, route) < kPathClearance || pointInAnyPolygon(p, own)) continue;
            points.push(p);
        }
    }
}

void building_hata::giveBedARun(yardPiece& bed)
{
    const int r = gardenProduceIndex(bed.m_iProduce);
    if (bed.m_aPlants.isEmpty() || r == kRaspberryIndex || r == kHoneyIndex || !gpWorld) return;
    bed.m_iFirstInstance = reserveFieldRun(*gpWorld, bed.m_aPlants.data(), bed.m_aPlants.size());
    if (bed.m_iFirstInstance < 0)
        logLine("WARNING: %s: no room in the crop buffer, a garden bed is not drawn", m_sTypeName.c_str());
}

// Chooses a crop and its plants for a new bed or one to be replanted. False means that no plant
// fitted and the bed was left as it was.
bool building_hata::planGardenBed(yardPiece& bed)
{
    const int old = bed.m_aPlants.size();
    int r = gameRandom() % GARDEN_PRODUCE_COUNT;
    // A bed that already had a crop must change to another one, and cannot become hives or
    // raspberries. A new bed, with produce 0, skips this loop.
    while (bed.m_iProduce != 0 && (r == kHoneyIndex || r == kRaspberryIndex || gaGardenProduce[r] == bed.m_iProduce))
        r = gameRandom() % GARDEN_PRODUCE_COUNT;
    if (r == kHoneyIndex && gameRandom() % 2 == 0) r = gameRandom() % GARDEN_PRODUCE_COUNT;

    bool found = false;
    const chunk_array<vec3> route = buildGatePath(found);
    chunk_array<vec3> points, rows;
    gridGardenBed(route, bed.m_aCorners, gaGardenSpacing[r], points, rows);
    // More than 20 hives are too many for a bed, so another produce is drawn. Drawing honey again
    // gives the same grid and another turn.
    while (points.size() > kMaxHives && r == kHoneyIndex) {
        r = gameRandom() % GARDEN_PRODUCE_COUNT;
        gridGardenBed(route, bed.m_aCorners, gaGardenSpacing[r], points, rows);
    }

    const TreeInstance* fruit = gpWorld && m_iFruitTree >= 0 && m_iFruitTree < gpWorld->m_aTrees.size()
                                    ? gpWorld->m_aTrees[m_iFruitTree]
                                    : nullptr;
    chunk_array<fieldInstance> plants;
    for (const vec3& p : points) {
        if (fruit && (p.xz() - fruit->m_vPos.xz()).length() < kFruitTreeClearance) continue;
        fieldInstance plant;
        plant.m_vPos = p;
        // Shifts each plant by up to 1.5 units along both axes, so the height has to be read after
        // this.
        plant.m_vPos.x += 3.0f * unitDraw() - 1.5f;
        plant.m_vPos.z += 3.0f * unitDraw() - 1.5f;
        if (gpWorld) plant.m_vPos.y = gpWorld->getTerrainHeight(plant.m_vPos, true);
        // Hives turn by up to 8 degrees either way, plants by up to 60.
        const float heading = r == kHoneyIndex ? 16.0f * unitDraw() - 8.0f : 120.0f * unitDraw() - 60.0f;
        plant.m_flAngle = heading * 3.14159265f / 180.0f;
        if (r == kRaspberryIndex && gpWorld)
            gpWorld->addTreeInstance(plant.m_vPos, kRaspberryBush, 50000.0f + unitDraw(), -1.0f, true, false, false,
                                     nullptr, gpWorld->m_iMainIsland);
        plants.push(plant);
    }
    if (plants.isEmpty()) return false;

    // Has to come before m_iProduce is set, since 0 marks a bed planned for the first time. Later
    // crops keep these furrows.
    if (bed.m_iProduce == 0) makeFurrows(bed, rows);
    bed.m_aPlants = plants;
    bed.m_iProduce = gaGardenProduce[r];
    bed.m_flPlanted = -1.0f;
    if (r == kRaspberryIndex || r == kHoneyIndex) return true;
    // A crop of 30 after one of 40 overwrites the first 30 slots of the old run; a crop larger
    // than the last one gets a new run.
    if (plants.size() > old || bed.m_iFirstInstance < 0) {
        giveBedARun(bed);
    } else if (gpWorld) {
        for (int k = 0; k < plants.size(); ++k) uploadFieldInstance(*gpWorld, bed.m_iFirstInstance + k, plants[k]);
    }
    return true;
}

// One furrow per row; when the plowed links cannot hold them all the bed
// goes without, so no half-set of marks is left behind.
void building_hata::makeFurrows(yardPiece& bed, const chunk_array<vec3>& rows)
{
    bed.m_iFirstFurrow = -1;
    bed.m_iFurrowCount = 0;
    const int count = rows.size() / 2;
    if (!gpWorld || count == 0) return;
    if (gpWorld->m_iPlowedLinksCount + count > RoadLink::PLOWED_SLOTS) {
        logLine("WARNING: %s: no plowed links left for a garden bed's furrows", m_sTypeName.c_str());
        return;
    }
    for (int k = 0; k < count; ++k) {
        const vec3 s = rows[2 * k], e = rows[2 * k + 1];
        vec3 d(s.x - e.x, 0.0f, s.z - e.z);
        // A row of a single point has no direction and would otherwise divide by zero.
        d = d.length() > 0.0f ? d.normalized() : vec3();
        const float angle = (-90.0f - angleOfVector(vec2(d.x, d.z))) * 3.14159265f / 180.0f;
        const int link = addPlowedLink(*gpWorld, s, angle);
        // Just the first index is stored; setFurrowAlpha() and the upload reach the others by
        // counting up from it.
        if (k == 0) bed.m_iFirstFurrow = link;
        if (RoadLink* l = plowedLinkAt(*gpWorld, link)) {
            // Furrows start invisible and show once setFurrowAlpha() raises them.
            l->alpha = 0.0f;
            l->length = s.distance(e);
        }
    }
    bed.m_iFurrowCount = count;
    uploadPlowedLinks(*gpWorld, bed.m_iFirstFurrow, count);
}

void building_hata::setFurrowAlpha(const yardPiece& bed, float alpha)
{
    if (!gpWorld) return;
    for (int k = 0; k < bed.m_iFurrowCount; ++k)
        if (RoadLink* l = plowedLinkAt(*gpWorld, bed.m_iFirstFurrow + k)) l->alpha = alpha;
    uploadPlowedLinks(*gpWorld, bed.m_iFirstFurrow, bed.m_iFurrowCount);
}

void building_hata::createGarden()
{
    // In an old save, trees already standing in the yard are shrunk to nothing and marked cut.
    // Doing this first spares the tree planted further down.
    if (gbLegacyHataSave && gpWorld) {
        chunk_array<vec3> yard;
        for (const vec2& p : m_aYardPolygon) yard.push(vec3(p.x, 0.0f, p.y));
        for (TreeInstance* t : gpWorld->m_aTrees)
            if (t && yard.size() >= 3 && pointInConvexPolygon(t->m_vPos, yard)) {
                t->m_flScale = 0.0f;
                t->m_iState = TreeInstance::CUT;
                gpWorld->uploadTreeInstance(t);
            }
    }
    vec3 spots[4] = {kYardTreeSpots[0], kYardTreeSpots[1], kYardTreeSpots[2], kYardTreeSpots[3]};
    shuffleInPlace(spots, 4);
    const int r = gameRandom();
    bool found = false;
    const chunk_array<vec3> route = buildGatePath(found);
    chunk_array<chunk_array<vec3>> polygons;
    layoutGardenBeds(polygons);
    // Two draws in three plant a tree, at the first shuffled spot at least 15 units from the path.
    // If all four are too close, there is none.
    if (r % 3 != 0 && gpWorld) {
        const mat4& frame = firstPartFrame(*this);
        for (const vec3& spot : spots) {
            const vec3 at = frame.transformPoint(spot);
            if (distanceToRoute(at, route) < kPathClearance) continue;
            int kinds[8];
            std::copy(std::begin(kYardTreeKinds), std::end(kYardTreeKinds), kinds);
            shuffleInPlace(kinds, 8);
            gpWorld->addTreeInstance(at, kinds[0], gbLegacyHataSave ? 50000.0f : 2.0f, -1.0f, true, false, false,
                                     nullptr, gpWorld->m_iMainIsland);
            // Relies on the new tree being the last in m_aTrees; planGardenBed() uses the index to
            // keep crops 10 units away.
            if (isFruitKind(kinds[0])) m_iFruitTree = gpWorld->m_aTrees.size() - 1;
            break;
        }
    }
    for (const chunk_array<vec3>& polygon : polygons) {
        yardPiece bed;
        bed.m_aCorners = polygon;
        bed.m_iFirstInstance = gpWorld ? gpWorld->m_iFieldInstanceCount : 0;
        m_aGardenBeds.push(bed);
        // Planned in place inside the array; a bed without room for a plant is taken out again.
        if (!planGardenBed(m_aGardenBeds.last())) m_aGardenBeds.pop();
    }
}

void building_hata::setFamily(family* f)
{
    // Existing beds stop a second layout, so a later family takes over the garden as it stands.
    if (f && !m_bFenceless && m_aGardenBeds.isEmpty()) createGarden();
    building_base_living::setFamily(f);
}

void building_hata::dropGarden()
{
    // The furrows are hidden first, because their indices are lost once the beds are cleared.
    for (const yardPiece& bed : m_aGardenBeds) setFurrowAlpha(bed, 0.0f);
    m_aGardenBeds.clear();
}

} // namespace ent
