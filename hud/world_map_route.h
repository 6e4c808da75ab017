#pragma once

#include "core/chunk_array.h"
#include "core/vec.h"

// One route of the world map: a polyline in screen pixels at the current UI
// scale, from the settlement to a town, over land or by river.
struct worldMapRoute {
    int m_iRiver = 0;
    int m_iTown = -1;
    chunk_array<vec2> m_aPoints;

    // The polyline's length, 0 with fewer than two points.
    float getLength() const;
    // The point at the fraction t of the length from the first point; a
    // target on a joint lies on the earlier segment. (0, 0) with fewer than
    // two points and beyond the end.
    vec2 getPointAt(const float& t) const;
};

// Days of a trip over land to the town: the first land route to it, at 0.5
// unscaled map pixels per unit of game time. 0 when no land route leads
// there or no town is selected.
int travelDays(const chunk_array<worldMapRoute>& routes, int town, float uiScale);
