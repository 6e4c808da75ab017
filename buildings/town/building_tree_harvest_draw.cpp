#include "buildings/town/building_tree_harvest.h"

namespace ent {

void building_tree_harvest::draw(const mat4& viewProj, const mat4& shadow)
{
    // The log lies there only once the tree has been cut, and goes with the pair.
    if (m_eState == FADE_OUT || !m_bLogVisible) return;
    building::draw(viewProj, shadow);
}

} // namespace ent
