/*
 * Draws a red vertical line at the marker's position while isMarkerShown allows it; its top
 * depends on the terrain height there.
 */
#include "buildings/town/building_guard_point.h"

#include "app/debug_draw.h"
#include "world/world_state.h"

namespace ent {

void building_guard_point::draw(const mat4& viewProj, const mat4&)
{
    if (!gpWorld || !isMarkerShown()) return;
    const float h = gpWorld->getTerrainHeight(m_vPos, true);
    drawDebugLine(m_vPos, vec3(m_vPos.x, h + 30.0f + m_vPos.y, m_vPos.z), viewProj, vec4(0.8f, 0.1f, 0.1f, 1.0f),
                  false);
}

} // namespace ent
