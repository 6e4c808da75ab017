/*
 * Looks up the nine models citypart1.tst to citypart9.tst and starts with the first as its single
 * part. Without a world each index is -1, and existing parts are kept.
 */
#include "buildings/town/building_cityprop.h"

#include <cstdio>

#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent {

void building_cityprop::init()
{
    m_bNoConstruction = true;
    m_aModels.clear();
    for (int i = 1; i <= MODEL_COUNT; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "citypart%d.tst", i);
        m_aModels.push(gpWorld ? gpWorld->m_assets.getModelIndex(str(name)) : -1);
    }
    if (m_aParts.isEmpty()) m_aParts.push(new buildingPart(m_aModels[0], -1, 1, vec3(), 0.0f, -1));
}

} // namespace ent
