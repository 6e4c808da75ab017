#include "buildings/logistics/building_carpenter.h"

#include "app/localisation.h"
#include "buildings/building_draw.h"
#include "buildings/building_geometry.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "ent/cart.h"
#include "ent/horse_wagon.h"
#include "ent/livestock_animal.h"
#include "ent/nav_node.h"
#include "ent/plan_type.h"
#include "ent/plough_wagon.h"
#include "ent/stone_cart.h"
#include "ent/task.h"
#include "render/view_state.h"
#include "world/vehicle_orders.h"
#include "world/world_state.h"
#include <algorithm>

namespace ent {

void building_carpenter::draw(const mat4& view, const mat4& projection)
{
    int model = -1;
    int layers = 0;
    mat4 matrix;
    if (gpWorld && gpView->m_bDrawBuildings && vehicleInProgress(model, matrix, layers)) {
        static const chunk_array<float> noHeights;
        currentBuildingRenderer().drawModel(model, matrix, noHeights, layers, 1.0f, 1.0f);
    }
    building::draw(view, projection);
}

} // namespace ent
