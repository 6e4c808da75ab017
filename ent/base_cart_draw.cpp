/*
 * Tests a cart's box against the view frustum and looks up model indices by name for the drawing
 * code.
 */
#include "ent/base_cart.h"

#include "render/view_state.h"
#include "world/frustum.h"
#include "world/world_state.h"

namespace ent {

bool base_cart::isInFrustum() { return !gpWorld || isBoxInFrustum(m_BoundingVolume, gpView->m_aViewFrustum); }

int base_cart::modelNamed(int& slot, const char* name)
{
    // A slot must start at -1, the mark for not yet looked up.
    if (slot == -1 && gpWorld) slot = gpWorld->m_assets.getModelIndex(str(name));
    return slot;
}

} // namespace ent
