/*
 * Chooses a pile's model from its resource type and amount, and draws it at the frame of the
 * building's first part. The amount becomes a number of visible layers for stacked materials,
 * while harvests and unknown types show their whole model. Model indexes are kept in a static
 * table, so the name lookup is not repeated on each draw.
 */
#include "buildings/building_resource.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_draw.h"
#include "buildings/building_geometry.h"
#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent {

namespace {

int layersOf(float amount, float unit, int factor, int most)
{
    // The factor applies after rounding, so clay grows two layers at a time: 340 / 100 rounds to 3
    // and shows 6. The lower bound keeps one layer for a small rest such as 20, and the upper one
    // stops at the given maximum.
    return std::clamp(factor * static_cast<int>(std::lround(amount / unit)), 1, most);
}

// Model indexes by file, looked up once per loaded model list.
int pileModelIndex(const char* file)
{
    struct cached {
        const char* m_szFile;
        int m_iIndex;
        const void* m_pModels;
    };
    static chunk_array<cached> table;
    const void* models = &gpWorld->m_assets.m_aModels;
    for (cached& c : table)
        if (c.m_szFile == file) {
            // A negative index is looked up again on each call, so a model that was not found
            // earlier can still be picked up.
            if (c.m_pModels != models || c.m_iIndex < 0) {
                c.m_iIndex = gpWorld->m_assets.getModelIndex(str(file));
                c.m_pModels = models;
            }
            return c.m_iIndex;
        }
    table.push(cached{file, gpWorld->m_assets.getModelIndex(str(file)), models});
    return table.last().m_iIndex;
}

} // namespace

pileLook pileLookFor(resource::type type, float amount)
{
    switch (type) {
    case resource::WOOD: return {"wood_stack.tst", layersOf(amount, 1000.0f, 1, 21)};
    case resource::CLAY: return {"clay_stack.tst", layersOf(amount, 100.0f, 2, 10)};
    case resource::NAIL: return {"crate_stack.tst", layersOf(amount, 50.0f, 1, 9)};
    case resource::THATCH: return {"thatch_stack.tst", layersOf(amount, 100.0f, 1, 6)};
    case resource::STONE: return {"stone_stack.tst", layersOf(amount, 100.0f, 1, 5)};
    case resource::POTATO_HARVEST: return {"stack_potato.tst"};
    case resource::SUNFLOWER_HARVEST: return {"stack_sunflower.tst"};
    case resource::HEMP_HARVEST: return {"carry_hemp.tst"};
    case resource::BUCKWHEAT_HARVEST: return {"carry_buckwheat.tst"};
    case resource::FLAX_HARVEST: return {"flax_stook.tst"};
    default: return {"stook.tst"};
    }
}

void building_resource::draw(const mat4& viewProj, const mat4& shadow)
{
    // The emptiness test must stay ahead of the access to element 0. A fading pile skips its model
    // here but still goes through the base draw.
    if (m_eState != FADE_OUT && m_flCameraDistance <= DRAW_DISTANCE && !m_aResources.isEmpty()) {
        const resource::type type = m_aResources[0].m_eType;
        const float amount = getResourceAmount(type, true, false);
        if (amount > 0.0f) {
            const pileLook look = pileLookFor(type, amount);
            chunk_array<float> heights;
            // The potato pile follows the ground it lies on.
            if (type == resource::POTATO_HARVEST) heights.push(gpWorld->getTerrainHeight(m_vPos, false));
            const mat4& at = firstPartFrame(*this);
            currentBuildingRenderer().drawModel(pileModelIndex(look.m_szModel), at, heights, look.m_iLayers, 1.0f,
                                                1.0f);
        }
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
