#pragma once

#include "core/chunk_array.h"
#include "core/vec.h"

// One route of the world map: a polyline in screen pixels at the current UI
// scale, from the settlement to a town, over land or by river.
struct worldMapRoute {
    int m_iFrom = 0;
    int m_iTo = -1;
    // The corner-cut line the map draws and trips move along.
    chunk_array<vec2> m_aPoints;
    // Where the route's strip lies in the map's route vertex buffer.
    int m_iFirstVertex = 0;
    int m_iVertexCount = 0;
    bool m_bRiver = false;

    // The polyline's length, 0 with fewer than two points.
    float getLength() const;
    // The point at the fraction t of the length from the first point; a
    // target on a joint lies on the earlier segment. (0, 0) with fewer than
    // two points and beyond the end.
    vec2 getPointAt(const float& t) const;
};

// The route to a town: the first one from our town (0) to it; -1 for none.
int routeIndexOf(const chunk_array<worldMapRoute>& routes, int town);

// Days of a one-way trip to the town along its route, at 0.5 unscaled map
// pixels per unit of game time. 0 when no route leads there or no town is
// selected.
int travelDays(const chunk_array<worldMapRoute>& routes, int town, float uiScale);
