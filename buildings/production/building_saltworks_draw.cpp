#include "buildings/building_draw.h"
#include "buildings/production/building_saltworks.h"
#include "ent/building_part.h"

namespace ent {

// The second part is drawn here, opaque, while the saltworks works; its
// ordinary draw shows it only on the site.
void building_saltworks::draw(const mat4& viewProj, const mat4& shadow)
{
    if (m_eState == ACTIVE && m_aParts.size() > PART_SECOND && m_aParts[PART_SECOND]->m_iModel >= 0) {
        const buildingPart& second = *m_aParts[PART_SECOND];
        currentBuildingRenderer().drawModel(second.m_iModel, second.m_matWorld, second.m_aInstances,
                                            buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
