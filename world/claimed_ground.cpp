// The ground buildings claim, as the simulation keeps it: one occupiedSpace
// record per outline, which placement, picking and the floors read. The view
// that shows the world draws each new record (gpuSeam::showClaimedGround).

#include <algorithm>
#include <mutex>

#include "buildings/building.h"
#include "core/geometry.h"
#include "ent/nav_wall.h"
#include "world/nav/nav_graph.h"
#include "world/world_state.h"

namespace {

using outlineList = chunk_array<chunk_array<vec3>>;

chunk_array<vec3> claimedOutlineOnGround(const worldState& world, const chunk_array<vec3>& outline)
{
    chunk_array<vec3> lifted = outline;
    for (vec3& p : lifted) p.y = std::max(0.0f, world.getTerrainHeight(p, true));
    return lifted;
}

void claimOutlines(worldState& world, ent::building& owner, const outlineList& outlines, bool path)
{
    for (const chunk_array<vec3>& outline : outlines) {
        occupiedSpace record;
        record.m_aPolygon = claimedOutlineOnGround(world, outline);
        record.m_pOwner = &owner;
        record.m_bPath = path;
        world.m_aOccupiedSpace.push(record);
        world.m_seams.gpu().showClaimedGround(world.m_aOccupiedSpace.last());
    }
}

bool insideAnyClaimedOutline(const vec3& point, const outlineList& outlines)
{
    for (const chunk_array<vec3>& outline : outlines)
        if (!outline.isEmpty() && pointInConvexPolygon(point, outline)) return true;
    return false;
}

// A spot a boat holds is only marked: the boat lets it go later, and the
// spot leaves then. A free spot leaves with its node at once.
void coverFishingSpots(worldState& world, const outlineList& ground, const outlineList& path)
{
    chunk_array<fishingSpot>& spots = world.m_aFishingSpots;
    for (int i = spots.size() - 1; i >= 0; --i) {
        fishingSpot& spot = spots[i];
        if (!insideAnyClaimedOutline(spot.m_vPos, ground) && !insideAnyClaimedOutline(spot.m_vPos, path)) continue;
        if (spot.m_flStock == fishingSpot::TAKEN || spot.m_flStock == fishingSpot::COVERED) {
            spot.m_flStock = fishingSpot::COVERED;
            continue;
        }
        removeNavNode(spot.m_pNode);
        spots.erase(i, 1);
    }
}

} // namespace

void worldState::claimGround(ent::building& building)
{
    for (const occupiedSpace& record : m_aOccupiedSpace)
        if (record.m_pOwner == &building) return;
    const outlineList ground = building.getGroundOutlines();
    const outlineList path = building.getPathOutlines();
    claimOutlines(*this, building, ground, false);
    claimOutlines(*this, building, path, true);
    if (building.isWaterside()) coverFishingSpots(*this, ground, path);
    // A new outline may cover the shore plants the reed cutters go to; a
    // loaded building's ground is no news, and the loaded points stay.
    if (!building.m_bRestored && (!ground.isEmpty() || !path.isEmpty())) reconsiderAllReedPoints();
}

bool worldState::isPlacementClear(const vec3& point, ent::base* ignoreOwner, const bool& activeOnly)
{
    for (const occupiedSpace& space : m_aOccupiedSpace) {
        if (space.m_bPath || (ignoreOwner && space.m_pOwner == ignoreOwner)) continue;
        if (activeOnly && space.m_pOwner && space.m_pOwner->isBuilding() &&
            static_cast<ent::building*>(space.m_pOwner)->m_eState != ent::building::ACTIVE)
            continue;
        if (activeOnly && space.m_pOwner && !space.m_pOwner->isBuilding()) continue;
        if (pointInConvexPolygon(point, space.m_aPolygon)) return false;
    }
    return true;
}

bool worldState::isSegmentClear(const vec3& a, const vec3& b)
{
    for (const occupiedSpace& space : m_aOccupiedSpace) {
        if (pointInConvexPolygon(a, space.m_aPolygon) || pointInConvexPolygon(b, space.m_aPolygon)) return false;
        if (segmentCrossesPolygon(a, b, space.m_aPolygon)) return false;
    }
    return true;
}

void worldState::rebuildWallSnapshot()
{
    for (NavWall* copy : m_aWallCopies) delete copy;
    m_aWallCopies.clear();
    std::lock_guard<std::mutex> lock(m_mtxWalls);
    m_aWallCopies.resize(m_aWalls.size());
    for (int i = 0; i < m_aWalls.size(); ++i) m_aWallCopies[i] = m_aWalls[i] ? new NavWall(*m_aWalls[i]) : nullptr;
}
