/*
 * Hands out slots of one shared link table through two running counters, one per section. Taking a
 * slot only counts it; upload later sends whatever the record holds at that moment, so it belongs
 * after the link is filled.
 */
#include "buildings/town/road_links.h"

#include "core/log.h"
#include "world/road_link.h"
#include "world/world_state.h"

namespace roadLinks {

RoadLink* takeRegular(worldState& world)
{
    if (world.m_iLinksCount >= RoadLink::REGULAR_LIMIT || world.m_iLinksCount >= world.m_aLinks.size()) {
        logLine("WARNING: no road link left for a road (%d in use)", world.m_iLinksCount);
        return nullptr;
    }
    return &world.m_aLinks[world.m_iLinksCount++];
}

RoadLink* takePaved(worldState& world)
{
    // With 2 paved links in use the next slot is 30002.
    const int slot = PAVED_FIRST + world.m_iPavedLinksCount;
    if (slot >= RoadLink::REGULAR_SLOTS || slot >= world.m_aLinks.size()) {
        logLine("WARNING: no paved link left for a paved road (%d in use)", world.m_iPavedLinksCount);
        return nullptr;
    }
    ++world.m_iPavedLinksCount;
    return &world.m_aLinks[slot];
}

void upload(worldState& world, const RoadLink& link)
{
    // The slot is the distance from the table's start, so link must be an element of m_aLinks and
    // not a copy.
    const auto slot = static_cast<size_t>(&link - world.m_aLinks.data());
    world.m_seams.gpu().bufferSubData(world.m_iRoadLinkVBO, slot * sizeof(RoadLink), sizeof(RoadLink), &link);
}

} // namespace roadLinks
