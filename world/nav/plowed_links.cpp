/*
 * Maps plowed marks to the tail of the road-link table, where mark p sits at slot REGULAR_SLOTS +
 * p, and uploads ranges of them.
 */
#include "world/nav/plowed_links.h"

#include <algorithm>

#include "world/road_link.h"
#include "world/world_seams.h"
#include "world/world_state.h"

RoadLink* plowedLinkAt(worldState& world, int plowed)
{
    if (plowed < 0 || plowed >= world.m_iPlowedLinksCount) return nullptr;
    const int slot = RoadLink::REGULAR_SLOTS + plowed;
    return slot < world.m_aLinks.size() ? &world.m_aLinks[slot] : nullptr;
}

void uploadPlowedLinks(const worldState& world, int first, int count)
{
    const int begin = std::max(first, 0);
    // A negative first shortens the range instead of shifting it: first -2 with count 5 uploads
    // marks 0 to 2.
    const int end =
        std::min({first + count, world.m_iPlowedLinksCount, world.m_aLinks.size() - RoadLink::REGULAR_SLOTS});
    if (end <= begin) return;
    const int slot = RoadLink::REGULAR_SLOTS + begin;
    world.m_seams.gpu().bufferSubData(world.m_iRoadLinkVBO, static_cast<size_t>(slot) * sizeof(RoadLink),
                                      static_cast<size_t>(end - begin) * sizeof(RoadLink), &world.m_aLinks[slot]);
}
