#pragma once

// A headless map seen from straight above, for HUD tests whose pointer
// leaves a panel for a building on the map (a drag onto a building): a
// camera looking down on the origin at one unit a pixel of a 1920 x 1080
// screen, the pixel of a ground point and the outline the pointer finds a
// building by.

#include <initializer_list>

#include "buildings/building.h"
#include "core/geometry.h"
#include "tests/support/headless_map_view.h"
#include "world/map_view.h"
#include "world/occupied_space.h"
#include "world/terrain/view_matrices.h"

// The pointer's ray starts at the middle depth, 400 above the ground, and
// meets only the ground of drawn chunks: drawing just those pointed at keeps
// each ray cheap.
inline void lookStraightDownOnTheMap(headlessMapView& h, std::initializer_list<vec3> pointedAt)
{
    mat4 projection, view;
    makeOrtho(&projection, -960.0f, 960.0f, -540.0f, 540.0f, 1.0f, 1200.0f);
    makeLookAt(&view, vec3(0, 1000, 0), vec3(0, 0, 0), vec3(0, 0, -1));
    uiMapView& w = h.world();
    w.m_matViewProj = projection * view;
    h.buildGround();
    for (const vec3& p : pointedAt) w.m_aChunks[w.getTerrainChunkIndex(p)].m_bVisible = true;
}

inline vec2 pixelOfGround(const uiMapView& w, const vec3& ground)
{
    const vec3 s = worldToScreen(ground, w.m_matViewProj, 1920.0f, 1080.0f);
    return vec2(s.x, s.y);
}

// An 80 x 80 outline round the building's position.
inline void outlineForThePointer(uiMapView& w, ent::building* b)
{
    occupiedSpace space;
    for (const vec3& d : {vec3(-40, 0, -40), vec3(40, 0, -40), vec3(40, 0, 40), vec3(-40, 0, 40)})
        space.m_aPolygon.push(b->m_vPos + d);
    space.m_pOwner = b;
    w.m_aOccupiedSpace.push(space);
}
