#include "buildings/production/building_lime_kiln.h"

#include "buildings/building_draw.h"
#include "buildings/town/town_parts.h"
#include "ent/building_part.h"

namespace ent {

namespace {

// A full burnt charge stands this far down; the heap sinks further as its
// quicklime is fetched.
constexpr float kFullQuicklime = 10000.0f;
constexpr float kFetchedDrop = 23.0f;

} // namespace

int building_lime_kiln::shownLayers() const
{
    if (!isGathering(m_ePhase)) return m_ePhase;
    // The layer being laid shows as soon as some of its input lies there.
    return m_ePhase + (getResourceAmount(phaseInput(m_ePhase), true, false) > 0.0f ? 1 : 0);
}

float building_lime_kiln::layersDrop() const
{
    if (m_ePhase == BURNING) return -BURN_SETTLING * m_flBurnProgress;
    if (m_ePhase == BURNT) {
        const float quicklime = getResourceAmount(resource::QUICKLIME, true, false);
        return (quicklime - kFullQuicklime) * 0.0001f * kFetchedDrop - BURN_SETTLING;
    }
    return 0.0f;
}

void building_lime_kiln::draw(const mat4& viewProj, const mat4& shadow)
{
    if (m_eState == ACTIVE) {
        if (m_iLayersModel < 0) m_iLayersModel = townParts::modelIndex("building_lime_kiln_layers.tst");
        const int layers = shownLayers();
        const bool emptied = m_ePhase == BURNT && getResourceAmount(resource::QUICKLIME, true, false) == 0.0f;
        if (m_iLayersModel >= 0 && layers > 0 && !emptied) {
            static const chunk_array<float> noHeights;
            const chunk_array<float>& heights = m_aParts.isEmpty() ? noHeights : m_aParts[0]->m_aInstances;
            mat4 drop;
            drop.setTranslation(vec3(0.0f, layersDrop(), 0.0f));
            // No snow settles on a burning charge.
            const float snow = m_ePhase == BURNING ? 0.0f : 1.0f;
            currentBuildingRenderer().drawModel(m_iLayersModel, m_matWorld * drop, heights, layers, 1.0f, snow);
        }
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
