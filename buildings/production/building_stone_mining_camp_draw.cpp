/*
 * Turns the camp's stock of each rock into what its pile looks like. The stock, raised to a small
 * minimum when it is not zero, selects how many frame stages are drawn and how high the heap is
 * lifted.
 */
#include <algorithm>

#include "buildings/production/building_stone_mining_camp.h"
#include "ent/building_part.h"

namespace ent {

namespace {

// Any stock shows at least a handful of stones.
constexpr float kLeastShown = 50.0f;

// A stock of 12 is shown as 50, while an empty stock stays 0 and shows no heap.
float shownStock(const building& b, resource::type rock)
{
    const float a = b.getResourceAmount(rock, true, false);
    return a > 0.0f && a < kLeastShown ? kLeastShown : a;
}

} // namespace

// Counts the thresholds strictly exceeded: 4000 passes 800 and 3300 and gives 2, while exactly 800
// gives 0.
int building_stone_mining_camp::frameStages(float stock)
{
    int n = 0;
    for (float threshold : STAGE_THRESHOLDS) n += stock > threshold ? 1 : 0;
    return n;
}

float building_stone_mining_camp::heapRise(float stock)
{
    const float d = std::clamp(stock / DEFAULT_LIMIT, 0.0f, 1.0f);
    // A smooth curve, flat at both ends: half of DEFAULT_LIMIT gives 0.5 * 18 = 9, a quarter only
    // about 2.8.
    return (3.0f - 2.0f * d) * d * d * HEAP_RISE;
}

void building_stone_mining_camp::showPiles()
{
    // Until all five parts exist, the indices below would run past the list.
    if (m_aParts.size() <= PART_STONE_HEAP) return;
    const struct {
        resource::type rock;
        int frame, heap;
    } piles[] = {{resource::LIMESTONE, PART_LIMESTONE_FRAME, PART_LIMESTONE_HEAP},
                 {resource::STONE, PART_STONE_FRAME, PART_STONE_HEAP}};
    for (const auto& pile : piles) {
        const float a = shownStock(*this, pile.rock);
        buildingPart& frame = *m_aParts[pile.frame];
        frame.m_iStagesDrawn = frameStages(a);
        frame.m_bVisible = frame.m_iStagesDrawn > 0;
        const float h = heapRise(a);
        mat4 lift;
        lift.setTranslation(vec3(0.0f, h, 0.0f));
        buildingPart& heap = *m_aParts[pile.heap];
        // Rebuilt from the building's own matrix each time, so repeated calls do not add up the
        // lift.
        heap.m_matWorld = m_matWorld * lift;
        heap.m_bVisible = h > 0.001f;
    }
}

} // namespace ent
