#include "buildings/town/building_road.h"

#include "buildings/town/road_links.h"
#include "buildings/town/town_kit.h"
#include "world/nav/road_wear.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float NEW_ROAD_WEAR = 0.3f;

} // namespace

building_road::~building_road()
{
    if (!m_pLink || !gpWorld) return;
    // The wear handling fades the drawn segment from here.
    readRoadLinks(*gpWorld, [this](int) {
        m_pLink->wear = 0.0;
        m_pLink->alpha = 0.0f;
    });
    gpWorld->m_bRoadWearUpdated.store(true, std::memory_order_release);
}

void building_road::setEnds(const vec3& point, bool endOnly)
{
    m_vEnd = point;
    if (!endOnly) m_vPos = point;
    if (m_vEnd.x == m_vPos.x && m_vEnd.y == m_vPos.y && m_vEnd.z == m_vPos.z) return;
    if (!gpWorld) return;
    worldState& world = *gpWorld;
    readRoadLinks(world, [&](int) {
        if (!m_pLink) {
            RoadLink* link = roadLinks::takeRegular(world);
            if (!link) return;
            *link = RoadLink{};
            link->x = point.x;
            link->z = point.z;
            roadLinks::upload(world, *link);
            link->wear = NEW_ROAD_WEAR;
            link->alpha = NEW_ROAD_WEAR;
            m_pLink = link;
        }
        townKit::layLink(*m_pLink, m_vPos, m_vEnd);
        // The segment is drawn from its near end, wherever the far end went.
        m_pLink->x = m_vPos.x;
        m_pLink->z = m_vPos.z;
    });
    // The moved segment goes up with the next frame's links.
    world.m_bRoadWearUpdated.store(true, std::memory_order_release);
}

} // namespace ent
