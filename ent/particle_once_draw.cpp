/*
 * Culls a puff by a 20-unit cube centred on the drifting particle, not on the entity's position;
 * without a world it counts as visible.
 */
#include "ent/particle_once.h"

#include "render/view_state.h"
#include "world/frustum.h"
#include "world/world_state.h"

namespace ent {

bool particle_once::isInFrustum()
{
    m_BoundingVolume.m_vMin = m_Particle.m_vPos - vec3(10.0f, 10.0f, 10.0f);
    m_BoundingVolume.m_vMax = m_Particle.m_vPos + vec3(10.0f, 10.0f, 10.0f);
    m_BoundingVolume.computeCorners(0.0f);
    return !gpWorld || isBoxInFrustum(m_BoundingVolume, gpView->m_aViewFrustum);
}

} // namespace ent
