#include <algorithm>

#include "buildings/farming/building_grain_field.h"
#include "core/geometry.h"
#include "ent/citizen.h"
#include "ent/plough_wagon.h"
#include "world/nav/plowed_links.h"
#include "world/nav/road_wear.h"
#include "world/road_link.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float kFurrowAlpha = 0.5f;
constexpr float kToRadians = 3.14159265f / 180.0f;

} // namespace

// One plowed mark at the start of a row pair, turned along the plough's
// drive; it is drawn as the plough gets there (updatePlowedLinks).
void building_grain_field::addFurrow(const vec3& start, const vec3& end)
{
    if (!gpWorld) return;
    vec2 d(end.x - start.x, end.z - start.z);
    if (d.length() > 0.0f) d = d * (1.0f / d.length());
    const float angle = (90.0f - angleOfVector(d)) * kToRadians;
    const int link = addPlowedLink(*gpWorld, start, angle);
    if (link < 0) return;
    if (m_iFirstPlowedLink < 0) m_iFirstPlowedLink = link;
    ++m_iPlowedLinkCount;
}

// A loaded field owns the marks from its first one for its rows, as far as
// the plowed region the game loaded reaches.
void building_grain_field::countOwnPlowedLinks()
{
    m_iPlowedLinkCount = 0;
    if (m_iFirstPlowedLink < 0 || !gpWorld) return;
    const int available = std::min(gpWorld->m_iPlowedLinksCount, RoadLink::PLOWED_SLOTS) - m_iFirstPlowedLink;
    m_iPlowedLinkCount = std::clamp(m_aPlowedRowLengths.size(), 0, std::max(0, available));
}

// The plough's drive over the route: the share driven is the field's
// progress, the furrows follow, and the plough knows it is in the ground.
void building_grain_field::ploughContact(agent& driver, float share)
{
    if (m_ePhase != PHASE_PLOUGHING) return;
    plough_wagon* plough = driver.isPloughWagon() ? static_cast<plough_wagon*>(&driver) : nullptr;
    if (auto* c = dynamic_cast<citizen*>(&driver); c && c->getVehicle() && c->getVehicle()->isPloughWagon())
        plough = static_cast<plough_wagon*>(c->getVehicle());
    if (!plough) return;
    if (share > m_flPloughProgress) {
        m_flPloughProgress = std::min(share, 1.0f);
        updatePlowedLinks();
    }
    if (gpWorld) plough->m_flLastPloughTime = static_cast<float>(gpWorld->getGameTime());
}

void building_grain_field::updatePlowedLinks()
{
    if (m_iFirstPlowedLink < 0 || !gpWorld) return;
    if (m_bRestored && m_iPlowedLinkCount == 0) countOwnPlowedLinks();
    float total = 0.0f;
    for (float l : m_aPlowedRowLengths) total += l;
    float ploughed = total * m_flPloughProgress;
    const int own = std::min(m_iPlowedLinkCount, m_aPlowedRowLengths.size());
    for (int i = 0; i < own; ++i) {
        if (RoadLink* link = plowedLinkAt(*gpWorld, m_iFirstPlowedLink + i)) {
            link->alpha = ploughed > 0.0f ? kFurrowAlpha : 0.0f;
            link->length = std::max(0.0f, std::min(m_aPlowedRowLengths[i], ploughed));
        }
        ploughed -= m_aPlowedRowLengths[i];
    }
    uploadPlowedLinks(*gpWorld, m_iFirstPlowedLink, own);
}

} // namespace ent
