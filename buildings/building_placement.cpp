/*
 * Judges whether a building ghost may stand where it is and produces the texts that tell the
 * player why not. checkPlacement works on flags that may already be set, adds what it finds about
 * water and reachability, and returns the verdict. For reachability, landIslandAt looks for a
 * navigation node near placementAccessPoint with no wall in between, and that node's island must
 * be the world's main island. placementTexts translates the set flags in a fixed order.
 */
#include "buildings/building_placement.h"

#include <cmath>
#include <cstring>

#include "app/localisation.h"
#include "buildings/building.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "world/nav/nav_graph.h"
#include "world/placement_state.h"
#include "world/world_state.h"

namespace {

// Indexed by flag value, so an entry must keep the place of its enum value. The two nulls stand at
// 2 and 24, ACCESS_WAIVED and KIND_SPECIFIC.
constexpr const char* kFlagTexts[placementFlags::COUNT] = {
    "Place is occupied",
    "Inaccessible",
    nullptr,
    "Can't build on water",
    "Too long",
    "Too short",
    "Can't be concave",
    "Uneven terrain",
    "Should be placed by the water",
    "The first forestry can't be placed on trees",
    "Need a cleared space for burial",
    "A camp can't be placed on trees",
    "Too close to another tree",
    "Not enough space on water",
    "Can only have one town hall",
    "Too low",
    "Inaccessible trees on the other side",
    "The house should be inside the fenced area",
    "The entrance is blocked",
    "Need straighter coast segment",
    "No water current",
    "Need narrower river segment",
    "Not connected to trade routes",
    "No accessible fishing spots",
    nullptr,
    "The building should be inside the fenced area",
};

// The most telling reasons come first.
constexpr int kShownOrder[] = {7, 1, 0, 4, 5, 6, 3, 8, 13, 9, 10, 11, 12, 14, 15, 16, 17, 25, 18, 19, 20, 21, 22, 23};

// The point is in the space of the building's first part and is moved into the world by that
// part's matrix.
struct accessOffset {
    const char* typeName;
    vec3 point;
};
constexpr accessOffset kAccessOffsets[] = {
    {"building_fishery", {-123.0f, 0.0f, 31.0f}},      {"building_boatyard", {-71.0f, 0.0f, -25.0f}},
    {"building_platform", {-25.0f, 0.0f, 0.0f}},       {"building_trading_dock", {-87.0f, 0.0f, 33.0f}},
    {"building_fulling_mill", {-37.0f, 0.0f, -12.0f}}, {"building_smeltery", {-90.0f, 0.0f, 0.0f}},
};

bool reachesWithoutWall(const vec3& point, const NavNode* node)
{
    for (const NavWall* wall : gpWorld->m_aWallCopies)
        if (wall && !wall->bDeleted && wall->crosses(point, node->vPos)) return false;
    return true;
}

// Island of the first land node of the point's chunk that the point reaches
// without crossing a wall, then of the chunks around it; -1 when none.
int landIslandAt(const vec3& point)
{
    // Written as a negated test so that a NaN coordinate, for which every comparison is false, is
    // turned away as well.
    if (!(std::fabs(point.x) < 5000.0f && std::fabs(point.z) < 5000.0f)) return -1;
    // The navigation thread sets a node's island while it relinks the node,
    // under the graph's locks; a ghost read between its two writes would see
    // a land node with no island.
    const islandReadLock held(*gpWorld);
    const int chunk = gpWorld->getTerrainChunkIndex(point);
    auto usable = [&](const NavNode* n) { return n && !n->bDeleted && !n->bWater && n->iIsland >= 0; };
    // The first match in list order decides, not the nearest node. The point's own chunk is tried
    // alone first, so a neighbouring chunk counts only when nothing here can be reached.
    for (const NavNode* n : gpWorld->m_aNodes)
        if (usable(n) && n->iChunk == chunk && reachesWithoutWall(point, n)) return n->iIsland;
    int around[9];
    int count = 0;
    gpWorld->getNeighbourChunks(point, around, &count);
    for (const NavNode* n : gpWorld->m_aNodes) {
        // Nodes of the point's own chunk have already failed in the pass above, so their wall
        // tests are not repeated.
        if (!usable(n) || n->iChunk == chunk) continue;
        bool near = false;
        for (int i = 0; i < count && !near; ++i) near = around[i] == n->iChunk;
        if (near && reachesWithoutWall(point, n)) return n->iIsland;
    }
    return -1;
}

} // namespace

void placementFlags::clear()
{
    for (bool& f : m_abFlags) f = false;
}

bool placementFlags::any() const
{
    for (bool f : m_abFlags)
        if (f) return true;
    return false;
}

const char* placementFlagText(int flag)
{
    return flag >= 0 && flag < placementFlags::COUNT ? kFlagTexts[flag] : nullptr;
}

chunk_array<wstr> placementTexts(const placementFlags& flags)
{
    chunk_array<wstr> texts;
    // The order table leaves out the two flags without a text, so str never receives a null here.
    // With OCCUPIED and UNEVEN both set, the uneven terrain is named first.
    for (int flag : kShownOrder) {
        if (!flags[flag]) continue;
        wstr text;
        translate(text, str(kFlagTexts[flag]), str(""));
        texts.push(text);
    }
    return texts;
}

// For a grain field whose ghost is still at stage 0 the point under the mouse is used. A listed
// kind without a first part falls back to its position, as do all other kinds.
vec3 placementAccessPoint(ent::building& b)
{
    const placementState* ghost = worldPlacement();
    if (b.m_sTypeName == "building_grain_field" && ghost && ghost->m_iFieldStage == 0) return ghost->m_vMouseTerrainPos;
    for (const accessOffset& a : kAccessOffsets)
        if (b.m_sTypeName == a.typeName && !b.m_aParts.isEmpty() && b.m_aParts[0])
            return b.m_aParts[0]->m_matWorld.transformPoint(a.point);
    return b.m_vPos;
}

namespace ent {

// Returns true when the ghost may be placed. It sets flags and clears only INACCESSIBLE, and that
// only under a waiver, so reasons left from an earlier check still count unless the caller clears
// them.
bool building::checkPlacement(placementFlags& flags)
{
    for (const fence_section& f : m_aFenceSections) {
        if (f.m_aPostHeights.isEmpty()) continue;
        // Only the first and last post of a section are looked at; a height below 0 means water.
        if (f.m_aPostHeights[0] < 0.0f || f.m_aPostHeights.last() < 0.0f) {
            flags[placementFlags::ON_WATER] = true;
            return false;
        }
    }
    if (!flags[placementFlags::OCCUPIED]) {
        if (flags[placementFlags::ACCESS_WAIVED]) {
            flags[placementFlags::INACCESSIBLE] = false;
        } else if (!flags[placementFlags::ON_WATER] || isWaterside()) {
            // A point that reaches no node yields -1, which differs from any real island and so
            // counts as inaccessible.
            if (landIslandAt(placementAccessPoint(*this)) != gpWorld->m_iMainIsland) {
                flags[placementFlags::INACCESSIBLE] = true;
                return false;
            }
        }
    }
    if (flags[placementFlags::ACCESS_WAIVED])
        flags[placementFlags::INACCESSIBLE] = false;
    else if (flags[placementFlags::INACCESSIBLE])
        return false;
    // Only these flags, and INACCESSIBLE above, decide the result; others such as TOO_LONG do not
    // change it.
    return !flags[placementFlags::OCCUPIED] && !flags[placementFlags::ON_WATER] && !flags[placementFlags::UNEVEN];
}

} // namespace ent
