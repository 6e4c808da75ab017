#include "buildings/building_draw.h"
#include "buildings/production/building_watermill.h"
#include "ent/building_part.h"

namespace ent {

// The ghost and the working mill show the wheel at its angle; the framework
// draws the house.
void building_watermill::draw(const mat4& viewProj, const mat4& shadow)
{
    if ((m_eState == PLACING || m_eState == ACTIVE) && m_aParts.size() >= PART_COUNT) {
        const buildingPart& wheel = *m_aParts[PART_WHEEL];
        if (wheel.m_iModel >= 0)
            currentBuildingRenderer().drawModel(wheel.m_iModel, wheel.m_matWorld, wheel.m_aInstances,
                                                buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
    }
    building::draw(viewProj, shadow);
}

// Where the wheel dips into the river; the pass leaves out the frozen months.
void building_watermill::drawFoam(const mat4& viewProj, const mat4& shadow)
{
    static const vec3 kWheelInWater(38.0f, 0.0f, 20.0f);
    if (m_eState != ACTIVE || m_iFoamModel < 0) return;
    currentBuildingRenderer().drawFoam(m_iFoamModel, viewProj, shadow, foamPlacement(*this, kWheelInWater, 0.0f), 1.0f);
}

} // namespace ent
