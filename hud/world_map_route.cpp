#include "hud/world_map_route.h"

#include <cmath>

namespace {

float segmentLength(const vec2& a, const vec2& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

float worldMapRoute::getLength() const
{
    float length = 0.0f;
    for (int i = 0; i + 1 < m_aPoints.size(); ++i) length += segmentLength(m_aPoints[i], m_aPoints[i + 1]);
    return length;
}

vec2 worldMapRoute::getPointAt(const float& t) const
{
    if (m_aPoints.size() < 2) return vec2(0, 0);
    const float target = getLength() * t;
    float covered = 0.0f;
    for (int i = 0; i + 1 < m_aPoints.size(); ++i) {
        const vec2& a = m_aPoints[i];
        const vec2& b = m_aPoints[i + 1];
        const float length = segmentLength(a, b);
        if (target <= covered + length) {
            if (length == 0.0f) return a;
            return a + (b - a) * ((target - covered) / length);
        }
        covered += length;
    }
    return vec2(0, 0);
}

int travelDays(const chunk_array<worldMapRoute>& routes, int town, float uiScale)
{
    if (town < 0 || !(uiScale > 0.0f)) return 0;
    for (const worldMapRoute& route : routes)
        if (route.m_iRiver == 0 && route.m_iTown == town)
            return static_cast<int>(std::lround(route.getLength() / (uiScale * 0.5f) * 0.018f));
    return 0;
}
