/*
 * Shows a model at a rack position for each batch that is drying, then leaves the rest of the
 * drawing to the base building. Batch i stands at entry i of the rack table, so a batch's place
 * follows its index in the queue. The extra models appear only while the building is active.
 */
#include "buildings/production/building_brickworks.h"

#include "buildings/building_draw.h"
#include "buildings/town/town_parts.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The drying racks in the yard, three high in two columns.
const vec3 kDryingRacks[building_brickworks::DRYING_RACKS] = {{-160, 0, 0},  {-125, 0, 0},  {-160, 40, 0},
                                                              {-125, 40, 0}, {-160, 75, 0}, {-125, 75, 0}};
// The racks show in the shadow and the main pass only.
constexpr int kShadowPass = 0;
constexpr int kMainPass = 1;

} // namespace

void building_brickworks::draw(const mat4& viewProj, const mat4& shadow)
{
    const int pass = seams::draw().renderPass();
    if (m_eState == ACTIVE && (pass == kShadowPass || pass == kMainPass)) {
        // The index is kept after the first successful lookup. While it is below 0, the lookup is
        // repeated on each draw and the loop skips every rack.
        if (m_iBatchModel < 0) m_iBatchModel = townParts::modelIndex("building_brickworks_batch.tst");
        static const chunk_array<float> noHeights;
        for (int i = 0; i < m_aBatches.size() && i < m_iMaxBatches && i < DRYING_RACKS; ++i) {
            if (m_aBatches[i].m_eState != batch::DRYING || m_iBatchModel < 0) continue;
            vec3 at = m_matWorld.transformPoint(kDryingRacks[i]);
            at.y = gpWorld ? gpWorld->getTerrainHeight(at, false) : 0.0f;
            mat4 rack;
            rack.setTranslation(at);
            currentBuildingRenderer().drawModel(m_iBatchModel, rack, noHeights, buildingRenderer::ALL_STAGES, 1.0f,
                                                1.0f);
        }
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
