#include <algorithm>
#include <cmath>

#include "buildings/building_draw.h"
#include "buildings/farming/building_grain_farm.h"
#include "ent/building_part.h"

namespace ent {

namespace {

constexpr int kMostSacks = 12;
constexpr float kGrainPerSack = 100.0f;

} // namespace

// The sack stack shows the wheat in store, one sack per hundred; a farm
// holding less than half a sack's worth shows none.
int grainFarmSackCount(float wheat)
{
    if (wheat <= 0.0f) return 0;
    return std::min(kMostSacks, static_cast<int>(std::lround(wheat / kGrainPerSack)));
}

void building_grain_farm::draw(const mat4& viewProj, const mat4& shadow)
{
    const int sacks = m_eState == ACTIVE ? grainFarmSackCount(freeStock(resource::WHEAT)) : 0;
    if (sacks > 0 && m_aParts.size() > 1 && m_aParts[1] && m_aParts[1]->m_iModel >= 0) {
        const chunk_array<float> noHeights;
        currentBuildingRenderer().drawModel(m_aParts[1]->m_iModel, m_aParts[1]->m_matWorld, noHeights, sacks, 1.0f,
                                            1.0f);
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
