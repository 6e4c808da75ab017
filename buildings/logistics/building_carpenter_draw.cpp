/*
 * Draws the vehicle in progress when buildings are shown, then lets the base class draw the
 * carpentry, which happens in either case.
 */
#include "buildings/logistics/building_carpenter.h"

#include "buildings/building_draw.h"
#include "render/view_state.h"
#include "world/world_state.h"

namespace ent {

void building_carpenter::draw(const mat4& view, const mat4& projection)
{
    int model = -1;
    int layers = 0;
    mat4 matrix;
    if (gpWorld && gpView->m_bDrawBuildings && vehicleInProgress(model, matrix, layers)) {
        // Shared between calls and left empty.
        static const chunk_array<float> noHeights;
        currentBuildingRenderer().drawModel(model, matrix, noHeights, layers, 1.0f, 1.0f);
    }
    building::draw(view, projection);
}

} // namespace ent
