/*
 * Draws the building and, while it is active, one stack of crates per export row that has stock,
 * in the two passes that show them. The virtuals exportSlot and crateHeight give the place, so a
 * derived post can put its stacks elsewhere.
 */
#include "trade/building_trading_post.h"

#include "buildings/building_draw.h"
#include "buildings/town/town_parts.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The crate stacks show in the shadow and the main pass only.
constexpr int kCrateShadowPass = 0;
constexpr int kCrateMainPass = 1;

} // namespace

float building_trading_post::crateHeight(const vec3& at) const
{
    // With no world loaded the ground counts as height 0.
    return gpWorld ? gpWorld->getTerrainHeight(at, false) : 0.0f;
}

void building_trading_post::draw(const mat4& viewProj, const mat4& shadow)
{
    const int pass = seams::draw().renderPass();
    if (m_eState == ACTIVE && (pass == kCrateShadowPass || pass == kCrateMainPass) &&
        !seams::draw().isLowShadowPass()) {
        const int crateModel = townParts::modelIndex("crate_stack.tst");
        static const chunk_array<float> noHeights;
        for (int32_t i = 0; i < m_aExportList.size() && i < MAX_EXPORTS && crateModel >= 0; ++i) {
            const int crates = crateCount(getResourceAmount(m_aExportList[i].m_eType, true, false));
            if (crates <= 0) continue;
            // The slot turns with the building; its height is then replaced by crateHeight, so
            // stacks follow the ground.
            vec3 at = m_matWorld.transformPoint(exportSlot(i));
            at.y = crateHeight(at);
            mat4 stack;
            stack.setTranslation(at);
            currentBuildingRenderer().drawModel(crateModel, stack, noHeights, crates, 1.0f, 1.0f);
        }
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
