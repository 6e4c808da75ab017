/*
 * Checks road-link counts and cached paths read from a saved game before the world uses them.
 * Counts are clamped in place, while a path is either refused whole with a logged reason or passed
 * on to cachePath.
 */
#include "world/nav/nav_restore.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "ent/nav_node.h"
#include "world/nav/path_cache.h"
#include "world/nav/road_wear.h"
#include "world/world_state.h"

namespace {

// Paved links get the slots that lie past the regular limit.
constexpr int PAVED_SLOTS = RoadLink::REGULAR_SLOTS - RoadLink::REGULAR_LIMIT;

bool clampCount(int& count, int limit, const char* what)
{
    if (count >= 0 && count <= limit) return true;
    logLine("WARNING: %d %s road links in the saved game; %d kept", count, what, std::clamp(count, 0, limit));
    count = std::clamp(count, 0, limit);
    return false;
}

bool finite(const vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

bool checkRoadLinkCounts(worldState& world)
{
    bool fine = clampCount(world.m_iLinksCount, RoadLink::REGULAR_LIMIT, "regular");
    // The call stands before "&& fine" so that an earlier failure can't short-circuit it and leave
    // this count unclamped.
    fine = clampCount(world.m_iPavedLinksCount, PAVED_SLOTS, "paved") && fine;
    fine = clampCount(world.m_iPlowedLinksCount, RoadLink::PLOWED_SLOTS, "plowed") && fine;
    resetRoadWearClock();
    return fine;
}

bool restoreCachedPath(worldState& world, NavNode* from, NavNode* to, const chunk_array<pathPoint>& points,
                       const vec2& boxMin, const vec2& boxMax, float length)
{
    const char* problem = nullptr;
    // The null test must come first, as the next one reads from->iChunk. Only the first node's
    // chunk matters, because cachePath files the entry by it.
    if (!from || !to) {
        problem = "an end node is missing";
    } else if (from->iChunk < 0 || from->iChunk >= worldState::PATH_CACHE_LISTS) {
        problem = "its first node lies in no chunk";
    } else if (points.size() > std::max(2, world.m_aNodes.size())) {
        problem = "it has more points than the graph has nodes";
    } else if (std::any_of(points.begin(), points.end(), [](const pathPoint& p) { return !finite(p.m_vPos); })) {
        problem = "a point is not a number";
    }
    if (problem) {
        logLine("WARNING: a saved cached path was dropped: %s", problem);
        return false;
    }
    cachePath(world, from, to, points, boxMin, boxMax, length);
    // True means not refused: cachePath still skips paths of two points or fewer without a
    // warning.
    return true;
}
