/*
 * Draws a ring on the ground around the placement ghost and decides whether the camp may stand
 * there. The base class fills the placement flags first, one more is added for covered trees, and
 * a fixed list of flags then settles the answer.
 */
#include "buildings/town/building_camp_hover.h"

#include <cmath>

#include "buildings/building_placement.h"
#include "buildings/town/town_kit.h"
#include "world/world_state.h"

namespace ent {

void building_camp_hover::init()
{
    // Buried: what the player sees of the ghost is its ring.
    if (m_aParts.isEmpty()) townKit::addPart(*this, "prop_barrel.tst", nullptr, vec3(0, -500, 0));
}

bool building_camp_hover::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    if (gpWorld && gpWorld->m_seams.frontEnd().ghostCoversTrees()) flags[placementFlags::CAMP_ON_TREES] = true;
    for (int refusal : {placementFlags::CAMP_ON_TREES, placementFlags::OCCUPIED, placementFlags::INACCESSIBLE,
                        placementFlags::ON_WATER, placementFlags::UNEVEN})
        if (flags[refusal]) return false;
    return true;
}

chunk_array<chunk_array<vec3>> building_camp_hover::getGroundOutlines()
{
    // One fiftieth of a full turn in radians, so 50 steps close the circle. Point 0 lies at (280,
    // 0, -50) before the transform, and the last point stops one step short of it.
    constexpr float step = 0.1256637f;
    chunk_array<vec3> ring;
    for (int j = 0; j < OUTLINE_POINTS; ++j) {
        const float a = static_cast<float>(j) * step;
        ring.push(
            m_matWorld.transformPoint(vec3(OUTLINE_RADIUS * std::cos(a), 0.0f, OUTLINE_RADIUS * std::sin(a) - 50.0f)));
    }
    chunk_array<chunk_array<vec3>> outlines;
    outlines.push(ring);
    return outlines;
}

} // namespace ent
