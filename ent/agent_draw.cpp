/*
 * Tests an agent's bounding volume against the view frustum, passing without a world.
 */
#include "ent/agent.h"

#include "render/view_state.h"
#include "world/frustum.h"
#include "world/world_state.h"

namespace ent {

bool agent::isInFrustum() { return !gpWorld || isBoxInFrustum(m_BoundingVolume, gpView->m_aViewFrustum); }

} // namespace ent
