/*
 * Moves a duck between random points on the water with rests in between. update starts a swim once
 * the path is empty and the rest is over, and onPathEnd sets the time from which the next may
 * begin.
 */
#include "ent/duck.h"

#include <cmath>

#include "world/world_state.h"

namespace ent {

using namespace animal_kit;

namespace {
constexpr int SKINNED_BONES = 64;
}

bool isWinterMonth()
{
    if (!gpWorld) return false;
    // A year time of 20500 gives 12.3, so 12 and then month 0.
    int month = static_cast<int>(std::floor(gpWorld->m_dYearTime * 0.0006)) % 12;
    return month == 11 || month == 0 || month == 1;
}

duck::duck()
{
    addModelPart(*this, "animal_duck.tst");
    setupBones(*this, -1, SKINNED_BONES);
    m_flWalkSpeed = 0.2f;
}

void duck::startSwim()
{
    if (!gpWorld) return;
    for (int i = 0; i < WATER_TRIES; ++i) {
        vec3 point(m_vPos.x + randomFraction() * 20.0f - 10.0f, m_vPos.y, m_vPos.z + randomFraction() * 20.0f - 10.0f);
        // A ground height of zero or less counts as water.
        if (gpWorld->getTerrainHeight(point, true) <= 0.0f) {
            walkTo(*this, point);
            return;
        }
    }
}

void duck::update()
{
    // The whole body hangs on the first bone.
    if (!m_aBoneMatrices.isEmpty()) m_aBoneMatrices[0] = m_matWorld;
    if (pathIsEmpty() && now() >= m_flNextSwimTime) startSwim();
    agent::update();
    setBox(*this, 5.0f, 0.0f, 16.0f * m_flSize);
}

void duck::onPathEnd()
{
    m_flNextSwimTime = static_cast<float>(now() + REST_TIME);
    agent::onPathEnd();
}

} // namespace ent
