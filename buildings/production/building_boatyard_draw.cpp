/*
 * Draws the hull on the slip before the building itself: the current order's progress and the hull
 * model's count of build stages give the number of elements to show, and the base class then draws
 * as usual.
 */
#include "buildings/production/building_boatyard.h"

#include "buildings/building_draw.h"
#include "ent/building_part.h"
#include "render/view_state.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"

namespace ent {

namespace {

int stagesOf(int model)
{
    // A missing world, an index outside the list or an empty slot gives zero, so a hull without a
    // model has no stages.
    if (!gpWorld || model < 0 || model >= gpWorld->m_assets.m_aModels.size() || !gpWorld->m_assets.m_aModels[model])
        return 0;
    return gpWorld->m_assets.m_aModels[model]->m_aBuildStages.size();
}

} // namespace

void building_boatyard::draw(const mat4& view, const mat4& projection)
{
    const bool hullStarted = m_pCurrentOrder && m_pCurrentOrder->m_flProgress > 0.0f;
    if (hullStarted && gpWorld && gpView->m_bDrawBuildings && PART_HULL < m_aParts.size() && m_aParts[PART_HULL]) {
        // The hull grows stage by stage as the work advances.
        const buildingPart& hull = *m_aParts[PART_HULL];
        const int shown = hullElementsShown(stagesOf(hull.m_iModel), m_pCurrentOrder->m_flProgress);
        static const chunk_array<float> noHeights;
        if (hull.m_iModel >= 0 && shown > 0)
            currentBuildingRenderer().drawModel(hull.m_iModel, hull.m_matWorld, noHeights, shown, 1.0f, 1.0f);
    }
    building::draw(view, projection);
}

} // namespace ent
