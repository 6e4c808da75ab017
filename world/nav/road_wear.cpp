#include "world/nav/road_wear.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/geometry.h"
#include "core/log.h"
#include "world/map_view.h"

namespace {

constexpr double MAX_WEAR = 0.8;
constexpr double RECENT_USE = 1666.67;
constexpr double SLOW_FADE = 5e-6;
constexpr double FAST_FADE = 0.02;
constexpr float ALPHA_STEP = 5e-5f;

std::mutex gRoadLinkMutex;
double gdLastDecayYearTime = -1.0;

bool sameLink(const RoadLink& l, const vec3& a, const vec3& b) {
    return (l.a == a && l.b == b) || (l.a == b && l.b == a);
}

// A new link shows nothing until the first fading pass, so a slot is free
// only once its wear is gone as well; otherwise the next new link would take
// the slot of the one made just before it.
bool isFree(const RoadLink& l) { return l.alpha == 0.0f && l.wear == 0.0; }

int findOrTakeSlot(uiMapView& world, const vec3& a, const vec3& b) {
    for (int i = 0; i < world.m_iLinksCount; ++i)
        if (sameLink(world.m_aLinks[i], a, b)) return i;
    int slot = -1;
    for (int i = 0; i < world.m_iLinksCount && slot < 0; ++i)
        if (isFree(world.m_aLinks[i])) slot = i;
    if (slot < 0) {
        if (world.m_iLinksCount >= RoadLink::REGULAR_LIMIT) return -1;
        slot = world.m_iLinksCount++;
    }
    RoadLink& l = world.m_aLinks[slot];
    l.a = a;
    l.b = b;
    l.alpha = 0.0f;
    l.wear = 0.0;
    l.x = a.x;
    l.z = a.z;
    const vec2 d(b.x - a.x, b.z - a.z);
    l.length = d.length();
    l.angle = (90.0f - angleOfVector(d)) * static_cast<float>(M_PI / 180.0);
    return slot;
}

}  // namespace

void addRoadWear(uiMapView& world, const vec3& a, const vec3& b, const float& amount) {
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    const int slot = findOrTakeSlot(world, a, b);
    if (slot < 0) return;
    RoadLink& l = world.m_aLinks[slot];
    l.wear = std::min(MAX_WEAR, l.wear + amount * 0.01);
    l.lastUse = static_cast<float>(world.getGameTime());
}

void addRoadWearAlongPath(uiMapView& world, const chunk_array<pathPoint>& points, const float& amount) {
    for (int i = 0; i + 1 < points.size(); ++i) {
        if (points[i].m_pEnt && points[i + 1].m_pEnt) continue;
        addRoadWear(world, points[i].m_vPos, points[i + 1].m_vPos, amount);
    }
}

void resetRoadWearClock() {
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    gdLastDecayYearTime = -1.0;
}

void decayRoadWear(uiMapView& world) {
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    const double now = world.m_dYearTime;
    double elapsed = gdLastDecayYearTime < 0.0 ? 0.0 : now - gdLastDecayYearTime;
    if (elapsed < 0.0) elapsed += uiMapView::YEAR_LENGTH;
    const double gameTime = world.getGameTime();
    for (int i = 0; i < world.m_iLinksCount; ++i) {
        RoadLink& l = world.m_aLinks[i];
        if (l.wear > 0.0) l.wear -= elapsed * (gameTime - l.lastUse < RECENT_USE ? SLOW_FADE : FAST_FADE);
        const float step = std::min(ALPHA_STEP, static_cast<float>(elapsed) * ALPHA_STEP);
        const float target = static_cast<float>(l.wear);
        l.alpha = l.alpha < target ? std::min(target, l.alpha + step) : std::max(target, l.alpha - step);
        if (l.alpha < 1e-6f && l.wear < 1e-6) {
            l.alpha = 0.0f;
            l.wear = 0.0;
        }
    }
    gdLastDecayYearTime = now;
    world.m_bRoadWearUpdated.store(true);
}

int addPlowedLink(uiMapView& world, const vec3& pos, const float& angle) {
    std::lock_guard<std::mutex> lock(gRoadLinkMutex);
    if (world.m_iPlowedLinksCount >= RoadLink::PLOWED_SLOTS) {
        logLine("m_iPlowedLinksCount overflow");
        return -1;
    }
    RoadLink& l = world.m_aLinks[RoadLink::REGULAR_SLOTS + world.m_iPlowedLinksCount];
    l.x = pos.x;
    l.z = pos.z;
    l.angle = angle;
    l.length = 0.0f;
    l.alpha = 0.0f;
    return world.m_iPlowedLinksCount++;
}
