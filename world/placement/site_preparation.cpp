/*
 * Reshapes the ground and clears the trees where something is built, and keeps the levelled areas
 * so that a saved game can rebuild the same terrain. A height edit finds the grid vertices near
 * its shape, changes their heights, then refreshes normals, chunk height bounds and the elevation
 * texture. Levelled areas live in three parallel arrays for outline, blend ring and tolerance,
 * where one index means one edit. Loading takes two steps: readTerrainEdits only fills the arrays,
 * and replayTerrainEdits applies them to the ground.
 */
#include "world/placement/site_preparation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "buildings/building.h"
#include "core/file.h"
#include "core/geometry.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "world/map_view.h"
#include "world/world_seams.h"

namespace {

// Vertices are stored row by row: index i * N + j, with i along x and j along z.
constexpr int N = terrain::GRID_VERTICES;
constexpr int kTextureSize = 1024;
constexpr float kYoungTreeAge = 20000.0f;
constexpr float kOldTreeAge = 40000.0f;

// Rounds down rather than toward zero, so a coordinate just below -10000 falls in cell -1 and not
// in cell 0.
int chunkCellOf(float coordinate)
{
    return static_cast<int>(std::floor((coordinate + 10000.0f) / terrain::CHUNK_SIZE));
}

// Trees of the chunks around the point (the 3 x 3 block of existing chunks).
template <class Fn>
void forTreesAround(uiMapView& world, const vec3& point, Fn fn)
{
    // Converting a float that is not finite to int is undefined, so such a point visits no trees.
    if (!std::isfinite(point.x) || !std::isfinite(point.z)) return;
    const int cx = chunkCellOf(point.x);
    const int cz = chunkCellOf(point.z);
    for (TreeInstance* tree : world.m_aTrees) {
        if (!tree) continue;
        if (std::abs(chunkCellOf(tree->m_vPos.x) - cx) > 1 || std::abs(chunkCellOf(tree->m_vPos.z) - cz) > 1) continue;
        if (world.getTerrainChunkIndex(tree->m_vPos) < 0) continue;
        fn(*tree);
    }
}

// Grid index range along one axis covering [lo, hi].
void gridSpan(float lo, float hi, int* first, int* last)
{
    *first = std::max(0, static_cast<int>(std::floor((lo - terrain::GRID_ORIGIN) / terrain::CELL_SIZE)));
    *last = std::min(N - 1, static_cast<int>(std::ceil((hi - terrain::GRID_ORIGIN) / terrain::CELL_SIZE)));
}

// Every grid vertex inside the box around the polygons, in row order: the
// vertices outside it cannot lie in any of them.
template <class Fn>
void forVerticesAround(uiMapView& world, const chunk_array<const chunk_array<vec3>*>& polygons, Fn fn)
{
    bool any = false;
    vec3 lo, hi;
    for (const chunk_array<vec3>* polygon : polygons) {
        for (const vec3& p : *polygon) {
            lo = any ? vec3(std::min(lo.x, p.x), 0, std::min(lo.z, p.z)) : p;
            hi = any ? vec3(std::max(hi.x, p.x), 0, std::max(hi.z, p.z)) : p;
            any = true;
        }
    }
    // With no points there is no box, and lo and hi would mean nothing.
    if (!any || !world.m_pTerrain) return;
    int i0, i1, j0, j1;
    // gridSpan rounds outward and clamps to the grid. A box well off the map gets a last index
    // below its first, so the loops do not run.
    gridSpan(lo.x, hi.x, &i0, &i1);
    gridSpan(lo.z, hi.z, &j0, &j1);
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) fn(i * N + j);
}

constexpr int32_t kMaxTerrainEdits = 1 << 20;
constexpr int32_t kMaxPolygonPoints = 4096;

bool isFinitePoint(const vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Under three points enclose no area, and one bad coordinate would spoil the box and the inside
// tests.
bool isUsablePolygon(const chunk_array<vec3>& polygon, const char* what)
{
    if (polygon.size() < 3) {
        logLine("WARNING: %s of %d points skipped", what, polygon.size());
        return false;
    }
    for (const vec3& p : polygon) {
        if (!isFinitePoint(p)) {
            logLine("WARNING: %s with a point that is not a number skipped", what);
            return false;
        }
    }
    return true;
}

// The blend ring may be missing (under three points) but never holds a point
// that is not a number; the tolerance is a finite spread.
bool isUsableEdit(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, float tolerance)
{
    if (!isUsablePolygon(polygon, "levelled area")) return false;
    for (const vec3& p : blend) {
        if (!isFinitePoint(p)) {
            logLine("WARNING: levelled area with a blend point that is not a number skipped");
            return false;
        }
    }
    if (!std::isfinite(tolerance) || tolerance < 0.0f) {
        logLine("WARNING: levelled area with a tolerance of %g skipped", static_cast<double>(tolerance));
        return false;
    }
    return true;
}

// Checks a stored count before anything is sized by it. The product is taken in 64 bits so it
// cannot overflow, and it must fit in the bytes left: 100 points of 12 bytes need 1200. A bad
// count throws an int, which the loading code has to catch.
int32_t readBoundedCount(file& f, int32_t limit, int64_t bytesEach, const char* what)
{
    int32_t count = 0;
    f.readInt(count);
    if (count < 0 || count > limit || static_cast<int64_t>(count) * bytesEach > f.bytesLeft()) {
        logLine("ERROR: %s count %d out of range in the saved game", what, count);
        throw 0;
    }
    return count;
}

void readPolygon(file& f, chunk_array<vec3>& polygon)
{
    polygon.resize(readBoundedCount(f, kMaxPolygonPoints, 12, "levelled area point"));
    for (vec3& p : polygon) f.readVec3(p);
}

void writePolygon(file& f, const chunk_array<vec3>& polygon)
{
    f.writeInt(polygon.size());
    for (const vec3& p : polygon) f.writeVec3(p);
}

} // namespace

// Maps a vertex to its texel, columns along z and rows along x. The map's span from -10010 to 9990
// covers the 1024 texels, so z = -10 gives column 512. Returns false and leaves the outputs alone
// when the vertex falls outside.
bool elevationTexel(const terrainVertex& v, int* column, int* row, float rgba[4])
{
    static const vec3 light = vec3(0.5f, 0.866f, 0.7071f).normalized();
    const vec3& p = v.m_vPosition;
    const float c = std::floor(((p.z + 10.0f) * 0.0001f + 1.0f) * 0.5f * kTextureSize);
    const float r = std::floor(((p.x + 10.0f) * 0.0001f + 1.0f) * 0.5f * kTextureSize);
    // Written as a negated range so that a coordinate that is not a number is rejected too, before
    // the casts to int.
    if (!(c >= 0.0f && c < kTextureSize && r >= 0.0f && r < kTextureSize)) return false;
    *column = static_cast<int>(c);
    *row = static_cast<int>(r);
    // Height is scaled by 1/350 from -50 upward: y = -50 gives 0 and y = 300 gives 1.
    rgba[0] = (p.y + 50.0f) * 0.002857142857142857f;
    rgba[1] = v.m_flSnowMask;
    rgba[2] = v.m_flPitHole;
    // The texel carries light from the vertex normal, so a normal that changes later needs the
    // texel sent again.
    rgba[3] = v.m_vNormal.dot(light);
    return true;
}

void sendElevationTexel(uiMapView& world, int vertex)
{
    ++world.m_iGroundChanges;
    int column = 0, row = 0;
    float rgba[4];
    if (elevationTexel(world.m_pTerrain[vertex], &column, &row, rgba))
        world.m_seams.gpu().floatTexel(world.m_iElevationTexture, column, row, rgba);
}

// The search covers the chunks around the first corner, so trees further off are not counted even
// if the polygon reaches them. With oldOnly a tree must be older than 40000; one of exactly that
// age does not count.
int countTreesInArea(const chunk_array<vec3>& polygon, const bool& oldOnly)
{
    if (polygon.isEmpty()) return 0;
    uiMapView& world = *gpMap;
    const double now = world.getGameTime();
    int count = 0;
    forTreesAround(world, polygon[0], [&](TreeInstance& tree) {
        if (tree.m_iState == TreeInstance::CUT || !pointInConvexPolygon(tree.m_vPos, polygon)) return;
        if (oldOnly && !(now - tree.m_flBirthTime > kOldTreeAge)) return;
        ++count;
    });
    return count;
}

// Felled and cut trees keep their state, so marking an area cannot bring them back.
void setTreesStateInArea(const chunk_array<vec3>& polygon, int& state)
{
    if (polygon.isEmpty()) return;
    forTreesAround(*gpMap, polygon[0], [&](TreeInstance& tree) {
        if (tree.m_iState == TreeInstance::FELLED || tree.m_iState == TreeInstance::CUT) return;
        if (pointInConvexPolygon(tree.m_vPos, polygon)) tree.m_iState = state;
    });
}

// Clears what stands inside m_aGhostOutlines, which must already hold this building's outlines.
// Shrubs and trees younger than 20000 vanish at once; older ones are queued for chopping and noted
// on the building.
void uiMapView::clearTreesInFootprint(ent::building* b)
{
    if (!b) return;
    const double now = getGameTime();
    forTreesAround(*this, b->m_vPos, [&](TreeInstance& tree) {
        if (tree.m_iState == TreeInstance::FELLED || tree.m_iState == TreeInstance::CUT) return;
        bool inside = false;
        for (const occupiedSpace& outline : m_aGhostOutlines)
            if ((inside = pointInConvexPolygon(tree.m_vPos, outline.m_aPolygon))) break;
        if (!inside) return;
        if (tree.m_iState == TreeInstance::SHRUB || now - tree.m_flBirthTime < kYoungTreeAge) {
            // Zero scale hides the instance once it is uploaded, while the entry stays in m_aTrees
            // so that the indices held by the chop lists remain valid.
            tree.m_flScale = 0.0f;
            tree.m_iState = TreeInstance::CUT;
            uploadTreeInstance(&tree);
            return;
        }
        const int index = m_aTrees.indexOf(&tree);
        if (index < 0) return;
        m_aChopList.push(index);
        b->m_aTreesToRemove.push(index);
        // The tree now belongs to the building's work, so it leaves the manual list. Going
        // backward keeps an erase from shifting entries not yet visited.
        for (int i = m_aManualChopList.size() - 1; i >= 0; --i)
            if (m_aManualChopList[i] == index) m_aManualChopList.erase(i, 1);
    });
}

void uiMapView::flattenBuildingSite(ent::building* b)
{
    if (!b) return;
    chunk_array<chunk_array<vec3>> polygons = b->getYardPolygons();
    // This type has its yard painted to the polygons' own heights and is recorded as a deposit
    // area, not as a levelled one.
    if (b->isType("building_infinite_deposit_stone")) {
        paintTerrainHeights(polygons, true);
        return;
    }
    if (polygons.isEmpty()) return;
    float tolerance = b->getMaxHeightDifference();
    // A building without parts stands on the ground under its position.
    float level = getTerrainHeight(b->m_vPos, false);
    if (!b->m_aParts.isEmpty() && b->m_aParts[0]) {
        const buildingPart& part = *b->m_aParts[0];
        // The first part's height in the world plus the first value of its instances gives the
        // level the yard is brought to.
        level = part.m_matWorld[13] + (part.m_aInstances.isEmpty() ? 0.0f : part.m_aInstances[0]);
    }
    for (chunk_array<vec3> polygon : polygons) {
        if (polygon.size() < 3) continue;
        // The loop works on a copy, so turning it clockwise leaves the list from getYardPolygons
        // as it was.
        if (!isPolygonClockwise(polygon)) polygon = polygon.reversed();
        vec3 centroid;
        for (const vec3& p : polygon) centroid += p;
        centroid = centroid * (1.0f / static_cast<float>(polygon.size()));
        chunk_array<vec3> blend;
        // The ring is the outline scaled by 1.5 about its centroid: a corner 10 units out moves to
        // 15.
        for (const vec3& p : polygon) blend.push(centroid + (p - centroid) * 1.5f);
        // flattenTerrain takes its level from the first point alone. This must follow the
        // reversal, which may put another corner first.
        polygon[0].y = level;
        m_aFlattenAreas.push(polygon);
        m_aFlattenBlendAreas.push(blend);
        m_aFlattenTolerances.push(tolerance);
        flattenTerrain(polygon, blend, tolerance);
    }
}

// Inside the polygon heights are clamped to the level plus or minus the tolerance; in the ring
// they go halfway to the nearer limit. With level 20 and tolerance 2, a height of 30 becomes 22
// inside and 26 in the ring, while 21 stays. It records nothing itself, so replaying does not grow
// the arrays.
void uiMapView::flattenTerrain(const chunk_array<vec3>& polygon, const chunk_array<vec3>& blend, const float& tolerance)
{
    if (!isUsableEdit(polygon, blend, tolerance) || !m_pTerrain) return;
    ++m_iGroundChanges;
    const float lo = polygon[0].y - tolerance;
    const float hi = polygon[0].y + tolerance;
    // The static buffer keeps its memory between calls, so calls must not overlap.
    static std::vector<int> changed;
    changed.clear();
    chunk_array<const chunk_array<vec3>*> around;
    around.push(&polygon);
    around.push(&blend);
    forVerticesAround(*this, around, [&](int k) {
        float& h = m_pTerrain[k].m_vPosition.y;
        const vec3& p = m_pTerrain[k].m_vPosition;
        if (pointInConvexPolygon(p, polygon)) {
            h = std::clamp(h, lo, hi);
        } else if (blend.size() >= 3 && pointInConvexPolygon(p, blend)) {
            if (h < lo)
                h = (h + lo) * 0.5f;
            else if (h > hi)
                h = (h + hi) * 0.5f;
        } else {
            return;
        }
        changed.push_back(k);
    });
    widenChunkHeightBounds(changed);
    recomputeTerrainNormalsAround(changed);
    // While a game loads, the heights change but no texels are sent from here.
    if (m_bLoadingGame) return;
    // Comes after the normals, because the texel's light is computed from them.
    for (int k : changed) sendElevationTexel(*this, k);
}

// Gives each vertex in a polygon the height of that polygon's first point; where polygons overlap,
// the later one decides. Pass record as false for areas already in m_aDepositAreas, or they are
// appended a second time.
void uiMapView::paintTerrainHeights(const chunk_array<chunk_array<vec3>>& polygons, const bool& record)
{
    if (record) m_aDepositAreas.append(polygons);
    if (!m_pTerrain) return;
    ++m_iGroundChanges;
    chunk_array<const chunk_array<vec3>*> usable;
    for (const chunk_array<vec3>& polygon : polygons)
        if (isUsablePolygon(polygon, "deposit area")) usable.push(&polygon);
    std::vector<int> changed;
    forVerticesAround(*this, usable, [&](int k) {
        for (const chunk_array<vec3>* polygon : usable) {
            if (!pointInConvexPolygon(m_pTerrain[k].m_vPosition, *polygon)) continue;
            m_pTerrain[k].m_vPosition.y = (*polygon)[0].y;
            sendElevationTexel(*this, k);
            changed.push_back(k);
        }
    });
    widenChunkHeightBounds(changed);
    recomputeTerrainNormalsAround(changed);
}

// Raises or lowers the ground around the centre, or draws it toward its average when flatten is
// set. A negative strength digs in the plain mode.
void uiMapView::applyTerrainBrush(vec3& centre, float& inner, float& outer, float& strength, bool& flatten)
{
    if (!m_pTerrain || !(outer > 0.0f) || !std::isfinite(centre.x) || !std::isfinite(centre.z)) return;
    int i0, i1, j0, j1;
    gridSpan(centre.x - outer, centre.x + outer, &i0, &i1);
    gridSpan(centre.z - outer, centre.z + outer, &j0, &j1);
    const auto distance = [&](int k) {
        const vec3& p = m_pTerrain[k].m_vPosition;
        return vec2(p.x - centre.x, p.z - centre.z).length();
    };
    float average = 0.0f;
    // The average is taken before any height changes, so the order in which vertices are visited
    // has no effect on it.
    if (flatten) {
        double sum = 0.0;
        int count = 0;
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j)
                if (distance(i * N + j) < outer) {
                    sum += m_pTerrain[i * N + j].m_vPosition.y;
                    ++count;
                }
        average = count ? static_cast<float>(sum / count) : 0.0f;
    }
    static std::vector<int> changed;
    changed.clear();
    const float ring = outer - inner;
    for (int i = i0; i <= i1; ++i) {
        for (int j = j0; j <= j1; ++j) {
            const int k = i * N + j;
            const float d = distance(k);
            if (!(d < outer)) continue;
            // A brush without a soft ring is full strength to its edge.
            const float t = ring > 0.0f ? std::clamp((d - inner) / ring, 0.0f, 1.0f) : 0.0f;
            // A smooth falloff: full strength up to inner, half of it midway through the ring, and
            // none at outer.
            const float weight = strength * (1.0f - (3.0f - 2.0f * t) * t * t);
            float& h = m_pTerrain[k].m_vPosition.y;
            // Flattening closes a tenth of the gap at full weight: with strength 1, a height of 10
            // under an average of 20 becomes 11.
            h += flatten ? (average - h) * weight * 0.1f : weight;
            changed.push_back(k);
        }
    }
    recomputeTerrainNormals();
    for (int k : changed) sendElevationTexel(*this, k);
    updateChunkHeightBounds();
}

void writeTerrainEdits(file& f, const uiMapView& world)
{
    // The shortest array sets the count, so only edits with all three parts are written.
    const int32_t count =
        std::min({world.m_aFlattenAreas.size(), world.m_aFlattenBlendAreas.size(), world.m_aFlattenTolerances.size()});
    f.writeInt(count);
    for (int32_t i = 0; i < count; ++i) {
        writePolygon(f, world.m_aFlattenAreas[i]);
        writePolygon(f, world.m_aFlattenBlendAreas[i]);
        f.writeInt(world.m_aFlattenTolerances[i]);
    }
}

void readTerrainEdits(file& f, uiMapView& world)
{
    // Each edit takes at least its two point counts and its tolerance.
    const int32_t count = readBoundedCount(f, kMaxTerrainEdits, 12, "levelled area");
    chunk_array<vec3> polygon, blend;
    for (int32_t i = 0; i < count; ++i) {
        readPolygon(f, polygon);
        readPolygon(f, blend);
        float tolerance = 0.0f;
        f.readInt(tolerance);
        // The whole edit has been read by now, so skipping it leaves the file at the start of the
        // next one.
        if (!isUsableEdit(polygon, blend, tolerance)) continue;
        world.m_aFlattenAreas.push(polygon);
        world.m_aFlattenBlendAreas.push(blend);
        world.m_aFlattenTolerances.push(tolerance);
    }
}

// The stored order matters where areas overlap, since each edit works on the heights the earlier
// ones left. It expects the ground as it was before these edits: ring vertices would move halfway
// again on a second run.
void replayTerrainEdits(uiMapView& world)
{
    const int count =
        std::min({world.m_aFlattenAreas.size(), world.m_aFlattenBlendAreas.size(), world.m_aFlattenTolerances.size()});
    for (int i = 0; i < count; ++i)
        world.flattenTerrain(world.m_aFlattenAreas[i], world.m_aFlattenBlendAreas[i], world.m_aFlattenTolerances[i]);
}
