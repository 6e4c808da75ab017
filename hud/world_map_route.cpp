/*
 * Measures a route as the sum of its straight segments and walks the same segments to turn a
 * fraction of that length into a point. Trip time follows from the length of the first matching
 * route.
 */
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
            // Reached only when the line starts with coinciding points and t is 0 or less;
            // dividing by this length would fail.
            if (length == 0.0f) return a;
            return a + (b - a) * ((target - covered) / length);
        }
        covered += length;
    }
    return vec2(0, 0);
}

int routeIndexOf(const chunk_array<worldMapRoute>& routes, int town)
{
    for (int i = 0; i < routes.size(); ++i)
        if (routes[i].m_iFrom == 0 && routes[i].m_iTo == town) return i;
    return -1;
}

int travelDays(const chunk_array<worldMapRoute>& routes, int town, float uiScale)
{
    const int index = town < 0 ? -1 : routeIndexOf(routes, town);
    // The negated test turns away a NaN scale too.
    if (index < 0 || !(uiScale > 0.0f)) return 0;
    // The scale cancels out: 500 pixels at scale 1 and 1000 at scale 2 both give 1000 * 0.018 = 18
    // days.
    return static_cast<int>(std::lround(routes[index].getLength() / (uiScale * 0.5f) * 0.018f));
}
