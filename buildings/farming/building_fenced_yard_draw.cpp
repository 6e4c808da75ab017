/*
 * Draws a fenced yard, adding a marker on each position from previewPositions() while it is still
 * being placed.
 */
#include "buildings/building_draw.h"
#include "buildings/farming/building_fenced_yard.h"
#include "world/world_state.h"

namespace ent {

void building_fenced_yard::draw(const mat4& viewProj, const mat4& shadow)
{
    if (m_eState == PLACING) drawPlacementPreview();
    building::draw(viewProj, shadow);
}

void building_fenced_yard::drawPlacementPreview()
{
    if (!gpWorld) return;
    // Looked up once for the process; a negative index means no markers are drawn.
    static const int marker = gpWorld->m_assets.getModelIndex(str("marker.tst"));
    if (marker < 0) return;
    // Kept for the process: the ghost draws its markers every frame.
    static chunk_array<float> heights = {0.0f};
    for (const vec3& p : previewPositions()) {
        mat4 at;
        at.m[0] = at.m[5] = at.m[10] = 0.5f;
        at.setTranslation(vec3(p.x, 0.0f, p.z));
        // The height goes in here, so the matrix keeps y at zero.
        heights[0] = gpWorld->getTerrainHeight(p, false) + p.y;
        currentBuildingRenderer().drawModel(marker, at, heights, buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
    }
}

} // namespace ent
