/*
 * Turns the terrain's heights into navigation nodes, links and walls. createTerrainNodes drives
 * the rest: grid cells on the waterline give short segments, which are chained into polylines and
 * simplified, and these supply both the shore walls and the corners that water nodes are set off
 * from. Land nodes come from a random scatter that keeps a minimum spacing. Both groups go through
 * linkNewNodes, which draws its candidates from the world's node list, so nodes must be in that
 * list before they are linked. Islands are numbered after both linking passes because they follow
 * the links.
 */
#include "world/nav/terrain_nodes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <numbers>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/geometry.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "world/nav/unreachable_pairs.h"
#include "world/world_state.h"

namespace {

// Land samples cover the playable square, 10000 units on a side.
constexpr int SAMPLE_SIDE = 10000;
constexpr float SAMPLE_RADIUS = 120.0f;
constexpr int SAMPLE_TRIES = 30;
constexpr int FIRST_PLAYABLE_CELL = 256;
constexpr int LAST_PLAYABLE_CELL = 767;
constexpr float SHORE_TOLERANCE = 30.0f;
constexpr float WATER_NODE_OFFSET = 40.0f;
constexpr float NODE_LIFT = 5.0f;
// Half of SAMPLE_SIDE: samples run from 0 to 10000 and are shifted by this to centre on the
// origin, so the two must change together.
constexpr float BORDER = 5000.0f;

// Ignores height and accepts a gap of less than one unit, unlike exactlyEqual, which merging uses.
bool sameGroundPoint(const vec3& a, const vec3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz < 1.0f;
}

uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct pointKey {
    uint32_t x, y, z;
    bool operator==(const pointKey&) const = default;
};
pointKey keyOf(const vec3& p) { return {bitsOf(p.x), bitsOf(p.y), bitsOf(p.z)}; }

struct segmentKey {
    pointKey a, b;
    bool operator==(const segmentKey&) const = default;
};
struct segmentKeyHash {
    size_t operator()(const segmentKey& k) const
    {
        // The mixing depends on the order of the words, so a segment and its reverse hash alike
        // only after unorderedKey has sorted their ends.
        size_t h = 1469598103934665603ull;
        for (uint32_t v : {k.a.x, k.a.y, k.a.z, k.b.x, k.b.y, k.b.z}) h = (h ^ v) * 1099511628211ull;
        return h;
    }
};

// The same key for a segment and its reverse.
segmentKey unorderedKey(const vec3& p, const vec3& q)
{
    // A strip of water one vertex wide needs this: the cells on its two sides report the same edge
    // in opposite directions.
    pointKey a = keyOf(p), b = keyOf(q);
    const auto tie = [](const pointKey& k) { return std::tuple(k.x, k.y, k.z); };
    if (tie(b) < tie(a)) std::swap(a, b);
    return {a, b};
}

bool exactlyEqual(const vec3& a, const vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

using polyline = std::deque<vec3>;

// Puts the segment's far end onto the first polyline one of its ends meets.
void chainSegment(std::vector<polyline>& lines, const vec3& a, const vec3& b)
{
    for (polyline& line : lines) {
        // The matching end is not stored again, as the line already holds a point there. A segment
        // that bridges two lines extends just the first; mergeOnePair joins them later.
        if (sameGroundPoint(a, line.front())) {
            line.push_front(b);
        } else if (sameGroundPoint(b, line.front())) {
            line.push_front(a);
        } else if (sameGroundPoint(a, line.back())) {
            line.push_back(b);
        } else if (sameGroundPoint(b, line.back())) {
            line.push_back(a);
        } else {
            continue;
        }
        return;
    }
    lines.push_back(polyline{a, b});
}

// One merge of two polylines whose ends meet exactly; false when none meet.
bool mergeOnePair(std::vector<polyline>& lines)
{
    for (size_t k = 0; k < lines.size(); ++k) {
        for (size_t l = 0; l < lines.size(); ++l) {
            if (k == l) continue;
            polyline& K = lines[k];
            polyline& L = lines[l];
            if (exactlyEqual(K.back(), L.front())) {
                K.insert(K.end(), L.begin() + 1, L.end());
            } else if (exactlyEqual(K.back(), L.back())) {
                K.insert(K.end(), L.rbegin() + 1, L.rend());
            } else if (exactlyEqual(K.front(), L.front())) {
                std::reverse(K.begin(), K.end());
                K.insert(K.end(), L.begin() + 1, L.end());
            } else {
                // K's front meeting L's back needs no case of its own: the scan also visits the
                // pair with the roles swapped, where the first test catches it.
                continue;
            }
            // Erasing shifts the later lines and invalidates K and L, so the scan must stop here
            // and start afresh on the next call.
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(l));
            return true;
        }
    }
    return false;
}

// Nodes of the list bucketed by ground cells as large as the longest link,
// so a node's candidates are the nodes of the 3 x 3 cells around it.
class nodeBuckets {
public:
    explicit nodeBuckets(float cell) : m_flCell(cell) {}
    void add(NavNode* node, int listIndex) { m_cells[cellOf(node->vPos)].push_back({listIndex, node}); }
    // Candidates around pos in node-list order.
    void around(const vec3& pos, std::vector<std::pair<int, NavNode*>>& out) const
    {
        out.clear();
        const auto [cx, cz] = cellCoords(pos);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = m_cells.find(pack(cx + dx, cz + dz));
                if (it != m_cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
            }
        // Cells are gathered column by column; sorting by list index makes the order of linking
        // independent of the bucket layout.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

private:
    float m_flCell;
    std::unordered_map<int64_t, std::vector<std::pair<int, NavNode*>>> m_cells;

    std::pair<int, int> cellCoords(const vec3& p) const
    {
        // Rounds down rather than towards zero: with cells of 100, x = -50 falls in cell -1, while
        // a plain cast would put it in cell 0 together with x = 50.
        return {static_cast<int>(std::floor(p.x / m_flCell)), static_cast<int>(std::floor(p.z / m_flCell))};
    }
    // The unsigned cast keeps a negative z in the low half; sign-extended, z = -1 would flip the
    // bits of x as well.
    static int64_t pack(int x, int z) { return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z); }
    int64_t cellOf(const vec3& p) const
    {
        const auto [x, z] = cellCoords(p);
        return pack(x, z);
    }
};

} // namespace

void linkNewNodes(worldState& world, const std::vector<NavNode*>& fresh, float reach)
{
    nodeBuckets buckets(reach);
    for (int i = 0; i < world.m_aNodes.size(); ++i) buckets.add(world.m_aNodes[i], i);
    std::vector<std::pair<int, NavNode*>> near;
    for (NavNode* s : fresh) {
        buckets.around(s->vPos, near);
        for (const auto& [index, k] : near) {
            // The reach is measured in three dimensions, the buckets on the ground. The ground
            // distance is never the longer one, so the 3 x 3 cells miss no node within reach.
            if (k == s || (k->vPos - s->vPos).length() >= reach) continue;
            // Two fresh nodes meet twice, once from each side; a pair that s already lists is not
            // linked again.
            if (s->aNeighbours.indexOf(k) >= 0) continue;
            if (k->canLinkTo(s, false)) linkNavNodes(s, k);
        }
    }
    markNavGraphChanged();
}

// Visits the grid entries of the cells within two cells of the given one and
// stops at the first for which visit answers true.
template <typename Visit>
bool poissonDiscSet::anyNearbyEntry(const vec2& cell, Visit visit) const
{
    const int ci = static_cast<int>(cell.x);
    const int cj = static_cast<int>(cell.y);
    // The last column and row hold only samples on the far edge, which must
    // keep their distance too.
    for (int i = std::max(0, ci - 2); i <= std::min(ci + 2, cols); ++i)
        for (int j = std::max(0, cj - 2); j <= std::min(cj + 2, rows); ++j)
            if (visit(grid[i][j])) return true;
    return false;
}

// Unused cells are returned too, as EMPTY pairs, because the visitor answers false throughout and
// filters nothing.
chunk_array<vec2> poissonDiscSet::getNearbyPoints(const vec2& cell) const
{
    chunk_array<vec2> found;
    anyNearbyEntry(cell, [&](const vec2& entry) {
        found.push(entry);
        return false;
    });
    return found;
}

// The cell must be the one holding p. A sample at exactly the radius does not count as near.
bool poissonDiscSet::hasSampleNear(const vec2& cell, const vec2& p) const
{
    return anyNearbyEntry(cell, [&](const vec2& entry) { return entry.x != EMPTY && (entry - p).length() < radius; });
}

// Grows a scatter from one random point: each sample is taken off a stack once and gets a fixed
// number of tries at placing others around it. Refused input leaves points and grid empty.
void poissonDiscSample(poissonDiscSet* out, const int& width, const int& height, const float& radius, const int& tries)
{
    out->points.clear();
    out->grid.clear();
    out->radius = radius;
    // The negated comparisons also refuse NaN. The lower bound keeps the cell size at 1 or more,
    // since 1.5 / 1.414 truncates to 1 while a radius of 1.4 would give 0 and a division by zero.
    if (!(radius >= 1.5f) || !(radius < 1e6f) || width <= 0 || height <= 0) return;
    // Truncating keeps the cell's diagonal within the radius, so a cell never needs two entries:
    // radius 120 gives cells of 84 with a diagonal of about 118.8.
    const int cell = static_cast<int>(radius / std::numbers::sqrt2_v<float>);
    // One grid entry per cell: refuse areas whose grid would not fit in memory.
    if ((static_cast<int64_t>(width / cell) + 1) * (static_cast<int64_t>(height / cell) + 1) > (int64_t{1} << 24)) {
        logLine("ERROR: a scatter of %d x %d with radius %f needs too many cells", width, height, radius);
        return;
    }
    out->cellSize = cell;
    out->cols = width / cell;
    out->rows = height / cell;
    // The extra column and row take points on or past the last whole cell: 10000 / 84 gives 119
    // columns ending at 9996, and a first point at 10000 falls in column 119.
    out->grid.resize(out->cols + 1);
    for (chunk_array<vec2>& column : out->grid) {
        column.resize(out->rows + 1);
        for (vec2& entry : column) entry = vec2(poissonDiscSet::EMPTY, poissonDiscSet::EMPTY);
    }
    const auto place = [&](const vec2& p) {
        out->points.push(p);
        out->grid[static_cast<int>(p.x / cell)][static_cast<int>(p.y / cell)] = p;
    };
    std::vector<vec2> active;
    active.reserve(2048);
    const float y0 = static_cast<float>(gameRandom() % (height + 1));
    const float x0 = static_cast<float>(gameRandom() % (width + 1));
    place(vec2(x0, y0));
    active.push_back(vec2(x0, y0));
    const float maxX = static_cast<float>(out->cols * cell);
    const float maxY = static_cast<float>(out->rows * cell);
    while (!active.empty()) {
        const vec2 from = active.back();
        active.pop_back();
        for (int t = 0; t < tries; ++t) {
            // Candidates lie from one radius to just under two away, 120 to 239.88 for radius 120,
            // so none is drawn inside its parent's spacing.
            const float r1 = static_cast<float>(gameRandom() % 1000) / 1000.0f;
            const float r2 = static_cast<float>(gameRandom() % 1000) / 1000.0f;
            const float distance = (r1 + 1.0f) * radius;
            const float angle = r2 * 2.0f * std::numbers::pi_v<float>;
            const vec2 c(from.x + std::cos(angle) * distance, from.y + std::sin(angle) * distance);
            if (c.x < 0.0f || c.y < 0.0f || c.x > maxX || c.y > maxY) continue;
            const vec2 cellOf(static_cast<float>(static_cast<int>(c.x / cell)),
                              static_cast<float>(static_cast<int>(c.y / cell)));
            if (out->hasSampleNear(cellOf, c)) continue;
            place(c);
            active.push_back(c);
        }
    }
}

// Corners go round the cell, and the segment joins wet corners: heights -2, -1, 3, 4 give B to A.
// A height of exactly zero is neither wet nor dry.
shoreSegment shoreSegmentOfCell(const float h[4])
{
    enum { A, B, C, D };
    const auto wet = [&](int i) { return h[i] < 0.0f; };
    const auto dry = [&](int i) { return h[i] > 0.0f; };
    if (dry(A) && dry(B) && dry(C) && dry(D)) return {};
    if (wet(A) && wet(B) && wet(C) && wet(D)) return {};
    if (wet(A) && wet(B) && dry(C) && dry(D)) return {B, A};
    if (dry(A) && wet(B) && wet(C) && dry(D)) return {C, B};
    if (dry(A) && dry(B) && wet(C) && wet(D)) return {D, C};
    if (wet(A) && dry(B) && dry(C) && wet(D)) return {A, D};
    // With three wet corners the segment is the diagonal that cuts off the remaining one.
    if (wet(B) && wet(C) && wet(D)) return {D, B};
    if (wet(A) && wet(C) && wet(D)) return {A, C};
    if (wet(A) && wet(B) && wet(D)) return {B, D};
    if (wet(A) && wet(B) && wet(C)) return {C, A};
    // A single wet corner or two diagonally opposite ones yield no segment, nor do two wet
    // neighbours beside a corner at exactly zero.
    return {};
}

chunk_array<chunk_array<vec3>> chainShoreSegments(const chunk_array<vec3>& ends)
{
    std::vector<polyline> lines;
    std::unordered_set<segmentKey, segmentKeyHash> seen;
    for (int i = 0; i + 1 < ends.size(); i += 2) {
        if (!seen.insert(unorderedKey(ends[i], ends[i + 1])).second) continue;
        chainSegment(lines, ends[i], ends[i + 1]);
    }
    // Each merge removes one polyline, so this ends once no two lines share an end.
    while (mergeOnePair(lines)) {
    }
    chunk_array<chunk_array<vec3>> result;
    for (const polyline& line : lines) {
        chunk_array<vec3> points;
        for (const vec3& p : line) points.push(p);
        result.push(points);
    }
    return result;
}

void worldState::createTerrainNodes()
{
    logLine("creating terrain nodes");
    const double start = realSeconds();

    chunk_array<vec3> segmentEnds;
    if (m_pTerrain) {
        const auto vertex = [&](int i, int j) { return m_pTerrain[i * terrain::GRID_VERTICES + j].m_vPosition; };
        // The last cell reads vertex 768 in both directions, so the grid must have more than 768
        // vertices a side.
        for (int i = FIRST_PLAYABLE_CELL; i <= LAST_PLAYABLE_CELL; ++i)
            for (int j = FIRST_PLAYABLE_CELL; j <= LAST_PLAYABLE_CELL; ++j) {
                const vec3 corners[4] = {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)};
                const float heights[4] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
                const shoreSegment s = shoreSegmentOfCell(heights);
                if (s.from < 0) continue;
                segmentEnds.push(corners[s.from]);
                segmentEnds.push(corners[s.to]);
            }
    }
    chunk_array<chunk_array<vec3>> shores = chainShoreSegments(segmentEnds);
    // Simplified before use, so that walls and water nodes are built from the same corners.
    for (chunk_array<vec3>& line : shores) line = simplifyPolyline(line, SHORE_TOLERANCE);

    for (const chunk_array<vec3>& line : shores) {
        for (int i = 0; i + 1 < line.size(); ++i) {
            auto* wall = new NavWall(line[i], line[i + 1]);
            wall->bShore = true;
            std::lock_guard<std::mutex> walls(m_mtxWalls);
            m_aWalls.push(wall);
        }
    }

    const auto addTerrainNode = [&](const vec3& pos, bool water) {
        auto* node = new NavNode(pos);
        node->bTerrain = true;
        node->bWater = water;
        node->iChunk = getTerrainChunkIndex(pos);
        m_aNodes.push(node);
        return node;
    };

    std::vector<NavNode*> water;
    const auto waterNodeAt = [&](const vec3& p, const vec3& prev, const vec3& next) {
        // Points away from both neighbours, out of the bend. With prev at x-z (-100, 0), p at the
        // origin and next at (0, 100), it is (0.71, -0.71), and the node lands near (28, -28).
        const vec3 dir = ((p - next).normalized() + (p - prev).normalized()).normalized();
        const vec3 q = p + dir * WATER_NODE_OFFSET;
        const float h = getTerrainHeight(q, true);
        // Where the bend opens the other way the offset can lead onto land; a positive height
        // there drops the node.
        if (h <= 0.0f) water.push_back(addTerrainNode(vec3(q.x, h, q.z), true));
    };
    for (const chunk_array<vec3>& line : shores) {
        const int n = line.size();
        if (n < 3) continue;
        for (int i = 1; i + 1 < n; ++i) waterNodeAt(line[i], line[i - 1], line[i + 1]);
        // A closed shore repeats its first point at the end. That corner gets one node, with the
        // second-to-last point as its predecessor.
        if (exactlyEqual(line[0], line[n - 1])) waterNodeAt(line[0], line[n - 2], line[1]);
    }
    // Land nodes are not in the list yet. The land pass below runs over the longer list, so it
    // considers water nodes as candidates too.
    linkNewNodes(*this, water, NavNode::WATER_LINK_DISTANCE);

    poissonDiscSet samples;
    poissonDiscSample(&samples, SAMPLE_SIDE, SAMPLE_SIDE, SAMPLE_RADIUS, SAMPLE_TRIES);
    std::vector<NavNode*> land;
    land.reserve(static_cast<size_t>(samples.points.size()));
    for (const vec2& s : samples.points) {
        const vec3 p(s.x - BORDER, 0.0f, s.y - BORDER);
        const float h = getTerrainHeight(p, true);
        if (h < 0.0f) continue;
        land.push_back(addTerrainNode(vec3(p.x, h + NODE_LIFT, p.z), false));
    }
    linkNewNodes(*this, land, NavNode::LAND_LINK_DISTANCE);

    int island = 0;
    // A node still at -1 opens a new number, which is passed on through its neighbours; nodes
    // numbered earlier are skipped.
    for (NavNode* node : m_aNodes) {
        if (node->iIsland != -1) continue;
        node->iIsland = island;
        for (NavNode* neighbour : node->aNeighbours)
            if (neighbour && neighbour->iIsland != island) neighbour->setIslandRecursive(island, false, 0);
        ++island;
    }

    const vec2 corners[4] = {{BORDER, BORDER}, {BORDER, -BORDER}, {-BORDER, -BORDER}, {-BORDER, BORDER}};
    const auto lifted = [&](const vec2& c) {
        const vec3 p(c.x, 0.0f, c.y);
        return vec3(c.x, getTerrainHeight(p, true) + NODE_LIFT, c.y);
    };
    {
        std::lock_guard<std::mutex> walls(m_mtxWalls);
        // The modulo closes the square with a wall from the fourth corner back to the first.
        for (int i = 0; i < 4; ++i) m_aWalls.push(new NavWall(lifted(corners[i]), lifted(corners[(i + 1) % 4])));
    }
    // Island numbers and border walls were set after linkNewNodes last marked the graph, so it is
    // marked once more.
    markNavGraphChanged();
    logLine("created nodes in %f", realSeconds() - start);
}
