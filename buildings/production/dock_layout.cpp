/*
 * Fits pier buildings to the shore from a layout given in the building's own frame. Points are
 * moved into the world first, then used to raise the pier's wall, test the bank and the water, or
 * outline the yards. The tests read terrain heights, where a height above 0 is dry ground.
 */
#include "buildings/production/dock_layout.h"

#include "buildings/building.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "world/nav/nav_graph.h"
#include "world/world_state.h"

namespace dockPier {

vec3 toWorld(const ent::building& b, const vec3& local) { return b.m_matWorld.transformPoint(local); }

void raiseWall(ent::building& b, const dockLayout& layout, vec3& start, vec3& end)
{
    start = toWorld(b, layout.m_vWallStart);
    end = toWorld(b, layout.m_vWallEnd);
    chunk_array<vec3> rectangle;
    for (const vec3& corner : layout.m_avGiveWay) rectangle.push(toWorld(b, corner));
    addNavWall(rectangle, start, end, &b);
    b.addWall(start, end, true, true);
}

// OCCUPIED and INACCESSIBLE are only read here, so the caller must have settled them before; the
// other three flags are overwritten.
bool checkShore(ent::building& b, const dockLayout& layout, bool onWater, placementFlags& flags)
{
    flags[placementFlags::NEEDS_WATER] = !onWater;
    flags[placementFlags::ON_WATER] = false;
    // Without a world the height counts as 0, which the next line refuses. A bank of 30 still
    // passes, while 30.5 or 0 is uneven.
    const float bank = gpWorld ? gpWorld->getTerrainHeight(toWorld(b, layout.m_vLandTest), true) : 0.0f;
    flags[placementFlags::UNEVEN] = bank > MAX_BANK_HEIGHT || bank <= 0.0f;
    return onWater && !flags[placementFlags::UNEVEN] && !flags[placementFlags::OCCUPIED] &&
           !flags[placementFlags::INACCESSIBLE];
}

// The index tells the caller which test failed, so the order of the layout's points matters. A
// height of exactly 0 counts as water, and an empty list or no world gives -1.
int firstBlockedWaterPoint(const ent::building& b, const dockLayout& layout)
{
    if (!gpWorld) return -1;
    for (int i = 0; i < layout.m_aWaterTests.size(); ++i)
        if (gpWorld->getTerrainHeight(toWorld(b, layout.m_aWaterTests[i]), true) > 0.0f) return i;
    return -1;
}

bool fishingSpotsOnWaterAt(const vec3& point)
{
    if (!gpWorld) return false;
    // The ghost asks between ticks, while the navigation thread may grow the
    // node list and renumber the waters: the spots are matched to the island
    // under the same hold that found it.
    const islandReadLock held(*gpWorld);
    const int island = gpWorld->getWaterIslandAt(point, false);
    if (island < 0) return false;
    // Spots without a node belong to no known water and are skipped.
    for (const fishingSpot& spot : gpWorld->m_aFishingSpots)
        if (spot.m_pNode && spot.m_pNode->iIsland == island) return true;
    return false;
}

chunk_array<chunk_array<vec3>> yards(const ent::building& b, const dockLayout& layout)
{
    // The yards follow the frame of the first part, not the building matrix that toWorld uses; the
    // corners keep their order.
    const mat4& frame = firstPartFrame(b);
    chunk_array<chunk_array<vec3>> out;
    for (const chunk_array<vec3>& corners : layout.m_aYards) {
        chunk_array<vec3> polygon;
        for (const vec3& c : corners) polygon.push(frame.transformPoint(c));
        out.push(polygon);
    }
    return out;
}

} // namespace dockPier
