/*
 * Draws the fence like other buildings once it is at least 0.1 long, and a marker at its start
 * before that. The marker is placed on the terrain with the start's own height added, and is
 * skipped without a world or model.
 */
#include "buildings/town/building_fence.h"

#include "buildings/building_draw.h"
#include "buildings/town/town_parts.h"
#include "world/world_state.h"

namespace ent {

void building_fence::draw(const mat4& viewProj, const mat4& shadow)
{
    if (getLength() >= 0.1f) {
        building::draw(viewProj, shadow);
        return;
    }
    // A ghost not yet drawn out shows where the run will start.
    static const int marker = townParts::modelIndex("marker.tst");
    if (!gpWorld || marker < 0) return;
    const float h = gpWorld->getTerrainHeight(m_vPos, true);
    mat4 at;
    at.setTranslation(vec3(m_vPos.x, h + m_vPos.y, m_vPos.z));
    chunk_array<float> offsets;
    offsets.push(0.0f);
    currentBuildingRenderer().drawModel(marker, at, offsets, buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
}

} // namespace ent
