#include "buildings/town/building_guard_point.h"

#include "app/debug_draw.h"
#include "app/ui/ui_button.h"
#include "buildings/town/building_guardhouse.h"
#include "buildings/town/town_parts.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "world/placement/placement_state.h"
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
