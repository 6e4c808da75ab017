/*
 * Culls an emitter by a box 100 wide that reaches 10 below and 100 above its position; without a
 * world it counts as visible.
 */
#include "ent/particle_emitter.h"

#include "render/view_state.h"
#include "world/frustum.h"
#include "world/world_state.h"

namespace ent {

bool particle_emitter::isInFrustum()
{
    m_BoundingVolume.m_vMin = vec3(m_vPos.x - 50.0f, m_vPos.y - 10.0f, m_vPos.z - 50.0f);
    m_BoundingVolume.m_vMax = vec3(m_vPos.x + 50.0f, m_vPos.y + 100.0f, m_vPos.z + 50.0f);
    m_BoundingVolume.computeCorners(0.0f);
    return !gpWorld || isBoxInFrustum(m_BoundingVolume, gpView->m_aViewFrustum);
}

} // namespace ent
