/*
 * Draws what lies on the pile in its current phase: a growing heap of firewood, then the full clay
 * shell, then a heap of charcoal whose shell shrinks as the charcoal is taken. The amounts in
 * stock are turned into a number of layers, which is passed to the renderer as the stages to draw.
 * The base's drawing follows in every phase.
 */
#include "buildings/production/building_charcoal_pile.h"

#include <algorithm>
#include <cmath>

#include "assets/model.h"
#include "buildings/building_draw.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent {

namespace {

// The charcoal a full burnt pile holds, shared out over the heap's layers.
constexpr float kFullCharcoalHeap = 9000.0f;

int groupsOf(int model)
{
    // A model that was not found, or a missing world, counts as no groups, and heapLayers then
    // gives no layers.
    if (model < 0 || !gpWorld || model >= gpWorld->m_assets.m_aModels.size()) return 0;
    return gpWorld->m_assets.m_aModels[model]->m_aBuildStages.size();
}

} // namespace

int building_charcoal_pile::heapLayers(float amount, float fullHeap, int groups)
{
    if (groups <= 0 || amount <= 0.0f) return 0;
    // With 40 groups and a full heap of 10000, a group stands for 250: an amount of 1100 gives 4.4
    // and so 4 layers, 100 gives none, and 10000 gives 40, cut to 37. The cap comes before the
    // cast, so a huge amount cannot overflow the int.
    const float layers = std::round(amount / (fullHeap / static_cast<float>(groups)));
    return static_cast<int>(std::min(static_cast<float>(MAX_LAYERS), layers));
}

int building_charcoal_pile::clayShellLayers(float charcoal)
{
    // The bounds are exclusive: 8500 shows three pieces, exactly 8000 shows two, and the last 3000
    // show none.
    if (charcoal > 8000.0f) return 3;
    if (charcoal > 6000.0f) return 2;
    if (charcoal > 3000.0f) return 1;
    return 0;
}

void building_charcoal_pile::draw(const mat4& viewProj, const mat4& shadow)
{
    if (m_iFirewoodModel < 0) m_iFirewoodModel = townParts::modelIndex("building_charcoal_pile_firewood.tst");
    if (m_iClayModel < 0) m_iClayModel = townParts::modelIndex("building_charcoal_pile_clay.tst");
    if (m_iCharcoalModel < 0) m_iCharcoalModel = townParts::modelIndex("building_charcoal_pile_charcoal.tst");
    buildingRenderer& r = currentBuildingRenderer();
    static const chunk_array<float> noHeights;
    const chunk_array<float>& heights = m_aParts.isEmpty() ? noHeights : m_aParts[0]->m_aInstances;
    const auto heap = [&](int model, int layers) {
        if (model >= 0 && layers > 0) r.drawModel(model, m_matWorld, heights, layers, 1.0f, 1.0f);
    };
    if (m_iPhase == GATHERING) {
        heap(m_iFirewoodModel, heapLayers(getResourceAmount(resource::FIREWOOD, true, false), FIREWOOD_CHARGE,
                                          groupsOf(m_iFirewoodModel)));
    } else if (m_iPhase == BURNING) {
        if (m_iClayModel >= 0) r.drawModel(m_iClayModel, m_matWorld, heights, buildingRenderer::ALL_STAGES, 1.0f, 1.0f);
    } else {
        const float charcoal = getResourceAmount(resource::CHARCOAL, true, false);
        heap(m_iCharcoalModel, heapLayers(charcoal, kFullCharcoalHeap, groupsOf(m_iCharcoalModel)));
        heap(m_iClayModel, clayShellLayers(charcoal));
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
