/*
 * While the forestry is active, turns its stock of logs and wood into model layers drawn along
 * with the ordinary building. Both amounts are read afresh at each draw, so no layer count is
 * stored. The base class draw runs in every state.
 */
#include <algorithm>
#include <cmath>

#include "buildings/building_draw.h"
#include "buildings/town/building_forestry.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"

namespace ent {

namespace {

// Below half a thousand the wood stack shows nothing.
constexpr float kWoodPerLayer = 1000.0f;

} // namespace

void building_forestry::draw(const mat4& viewProj, const mat4& shadow)
{
    if (m_eState == ACTIVE) {
        buildingRenderer& r = currentBuildingRenderer();
        const chunk_array<float> noHeights;
        // Logs on their way are not in the store yet.
        const float logs = getResourceAmount(resource::LOGS, true, false);
        const float wood = getResourceAmount(resource::WOOD, true, false);
        if (m_aParts.size() > 1 && m_aParts[1] && m_aParts[1]->m_iModel >= 0) {
            // One layer is drawn even with no logs: 0 gives 1, 7.4 gives 8, and 18 or more gives
            // 19.
            const int layers = 1 + static_cast<int>(std::min(static_cast<float>(LOG_STACK_MAX), std::round(logs)));
            r.drawModel(m_aParts[1]->m_iModel, m_aParts[1]->m_matWorld, noHeights, layers, 1.0f, 1.0f);
        }
        const int woodStack = townParts::modelIndex("wood_stack.tst");
        const int woodLayers =
            static_cast<int>(std::min(static_cast<float>(WOOD_STACK_MAX), std::round(wood / kWoodPerLayer)));
        if (wood > 0.0f && woodLayers > 0 && woodStack >= 0) {
            NavNode* stack = getResourceNode(resource::WOOD);
            mat4 at;
            // Without a Wood node the stack stands at the building's own position.
            at.setTransform(stack ? stack->vPos : m_vPos, vec3(0.0f, m_flAngle, 0.0f));
            r.drawModel(woodStack, at, noHeights, woodLayers, 1.0f, 1.0f);
        }
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
