/*
 * Draws the thatchery's stock as stacks beside the working building, then leaves the rest to the
 * common drawing. Stored amounts are rounded to hundreds; thatch grows in layers over two stacks,
 * while reed shows as up to four whole stacks. Each stack is set on the terrain by itself, in the
 * building's frame.
 */
#include "buildings/production/building_thatchery.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_draw.h"
#include "buildings/town/town_parts.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr int kThatchLayers = 6;

struct stackSpot {
    float x, z;
    // Where the ground height is read: the far reed stacks stand on a slope
    // read at the near ones' outer edge.
    float groundX;
};

const stackSpot kThatchSpots[] = {{0.0f, -30.0f, 0.0f}, {-10.0f, -30.0f, -10.0f}};
const stackSpot kReedSpots[] = {
    {40.0f, -30.0f, 40.0f}, {60.0f, -30.0f, 60.0f}, {40.0f, 30.0f, 60.0f}, {60.0f, 30.0f, 60.0f}};

// The height comes from the terrain under groundX and replaces the one the building's transform
// gave, so a stack can stand at x 40 with the ground height of x 60.
mat4 stackMatrix(const building& b, const stackSpot& spot)
{
    vec3 at = b.m_matWorld.transformPoint(vec3(spot.x, 0.0f, spot.z));
    const vec3 ground = b.m_matWorld.transformPoint(vec3(spot.groundX, 0.0f, spot.z));
    at.y = gpWorld ? gpWorld->getTerrainHeight(ground, false) : 0.0f;
    mat4 m;
    m.setTransform(at, vec3(0.0f, b.m_flAngle, 0.0f));
    return m;
}

// Rounds to the nearest hundred, halves upward: 49 gives 0, so a small stock shows nothing, and
// 150 gives 2.
int hundreds(float amount) { return static_cast<int>(std::lround(amount / 100.0f)); }

} // namespace

void building_thatchery::draw(const mat4& viewProj, const mat4& shadow)
{
    if (m_eState == ACTIVE) {
        buildingRenderer& r = currentBuildingRenderer();
        static const chunk_array<float> noHeights;
        if (m_iThatchModel < 0) m_iThatchModel = townParts::modelIndex("thatch_stack.tst");
        if (m_iReedModel < 0) m_iReedModel = townParts::modelIndex("reed_stack.tst");
        const int thatchModel = m_iThatchModel, reedModel = m_iReedModel;
        const int thatch = hundreds(getResourceAmount(resource::THATCH, true, false));
        const int first = std::clamp(thatch, 0, kThatchLayers);
        // The second stack starts when the first is full: 800 thatch gives 6 layers and 2. Beyond
        // 1200 nothing more is shown.
        const int layers[] = {first, std::clamp(thatch - first, 0, kThatchLayers)};
        for (int i = 0; i < 2; ++i)
            if (thatchModel >= 0 && layers[i] > 0)
                r.drawModel(thatchModel, stackMatrix(*this, kThatchSpots[i]), noHeights, layers[i], 1.0f, 1.0f);
        const int reed = hundreds(getResourceAmount(resource::REED, true, false));
        for (int i = 0; i < 4 && i < reed; ++i)
            if (reedModel >= 0)
                r.drawModel(reedModel, stackMatrix(*this, kReedSpots[i]), noHeights, buildingRenderer::ALL_STAGES, 1.0f,
                            1.0f);
    }
    building::draw(viewProj, shadow);
}

} // namespace ent
