/*
 * Plants and clears the seedlings of a reforestation area: rows are scanned across the polygon,
 * divided into even steps and turned into tree sites. The area keeps a list of those sites, drops
 * one when told to, and lets go of all of them in releaseSeedlings.
 */
#include <cmath>

#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "buildings/farming/field_rows.h"
#include "buildings/town/building_tree_plant.h"
#include "core/random.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float kSeedlingSpacing = 28.0f;
constexpr float kSeedlingJitter = 1.0f;
constexpr int kSeedlingKind = 8;

// Rounds to the nearest whole step: 69 gives 2 and 70 gives 3.
int roundedSteps(float length) { return static_cast<int>(std::floor(length / kSeedlingSpacing + 0.5f)); }

} // namespace

void building_grain_field::layoutSeedlings(chunk_array<vec3>& out) const
{
    chunk_array<vec3> rowEnds;
    scanFieldRows(m_aAreaPolygon, kSeedlingSpacing, rowEnds);
    for (int r = 0; 2 * r + 1 < rowEnds.size(); ++r) {
        const vec3 a = rowEnds[2 * r], b = rowEnds[2 * r + 1];
        const float length = a.distance(b);
        const int k = roundedSteps(length);
        // Rows shorter than 42, one and a half spacings, get no seedlings at all.
        if (k < 2) continue;
        vec3 w(b.x - a.x, 0.0f, b.z - a.z);
        w = w.normalized();
        // The step is stretched or squeezed so that both row ends get a seedling: a row of 100 has
        // 4 steps of 25 and so 5 seedlings. The direction has no height, so the whole row keeps
        // the height of its first end.
        for (int i = 0; i <= k; ++i) out.push(a + w * (length / static_cast<float>(k) * static_cast<float>(i)));
    }
}

void building_grain_field::plantSeedlings()
{
    if (!gpWorld) return;
    chunk_array<vec3> points;
    layoutSeedlings(points);
    for (const vec3& p : points) {
        // Shifts each seedling by up to 1 along x and z separately, so the rows do not look ruled.
        const vec3 at(p.x + randomFloat(-kSeedlingJitter, kSeedlingJitter), p.y,
                      p.z + randomFloat(-kSeedlingJitter, kSeedlingJitter));
        building* site =
            gpWorld->addTreeInstance(at, kSeedlingKind, 0.0f, 0.0f, false, true, false, this, gpWorld->m_iMainIsland);
        if (auto* seedling = dynamic_cast<building_tree_plant*>(site)) m_aSeedlings.push(seedling);
    }
}

void building_grain_field::onConstructionFinished()
{
    if (m_iCrop == fieldCrops::REFORESTATION) plantSeedlings();
    building::onConstructionFinished();
}

void building_grain_field::removeSeedling(base* seedling)
{
    for (int i = m_aSeedlings.size() - 1; i >= 0; --i)
        if (static_cast<base*>(m_aSeedlings[i]) == seedling) m_aSeedlings.erase(i);
}

// Sites a forester has taken are still planted; the others go with the area.
void building_grain_field::releaseSeedlings()
{
    for (building_tree_plant* site : m_aSeedlings) {
        if (!site) continue;
        // Cleared for reserved sites too, since they outlive their link to this area.
        site->m_pOwner = nullptr;
        if (site->m_bPlantingReserved) continue;
        site->startDemolish();
    }
    m_aSeedlings.clear();
}

} // namespace ent
