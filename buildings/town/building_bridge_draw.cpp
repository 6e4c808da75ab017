/*
 * Draws supports beneath bridges of more than three segments, except in render pass 5, and then
 * the bridge itself.
 */
#include "buildings/town/building_bridge.h"

#include "buildings/building_draw.h"
#include "render/view_state.h"
#include "world/world_state.h"

namespace ent {

void building_bridge::draw(const mat4& viewProj, const mat4& shadow)
{
    const int support = supportModel();
    if (m_iSegments > 3 && gpWorld && gpView->m_iCurrentPass != 5 && support >= 0) {
        // The height is zero because the matrix below already lifts the support to the deck. Six
        // segments get supports at 40, 120 and 200.
        chunk_array<float> level;
        level.push(0.0f);
        const float h = getDeckHeight();
        for (int i = 1; i < m_iSegments; i += 2) {
            mat4 offset;
            offset.setTranslation(vec3(SEGMENT * float(i), h, 0.0f));
            currentBuildingRenderer().drawModel(support, m_matWorld * offset, level, buildingRenderer::ALL_STAGES, 1.0f,
                                                1.0f);
        }
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
