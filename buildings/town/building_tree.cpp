/*
 * Serves as the ghost of a tree during placement: it needs no construction or labourers, follows
 * the terrain height when drawn, and judges whether the spot will do.
 */
#include "buildings/town/building_tree.h"

#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr int kOutlinePoints = 12;
// The dog-rose is a bush: it may grow among trees.
const char* const kBushSpecies = "tree_shypshyna";

} // namespace

void building_tree::init()
{
    m_bNoConstruction = true;
    m_iMaxLaborers = 0;
}

void building_tree::draw(const mat4&, const mat4&)
{
    if (!gpWorld) return;
    m_vPos.y = gpWorld->getTerrainHeight(m_vPos, true);
    m_matWorld.setTranslation(m_vPos);
}

bool building_tree::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    if (gpWorld && m_sTreeType != kBushSpecies && gpWorld->isTreeNear(m_vPos, CLEARANCE))
        flags[placementFlags::TOO_CLOSE_TO_TREE] = true;
    // The base check's return value is ignored and only these four flags refuse the place. Any
    // other flag it sets stays in flags for the caller but does not block.
    for (int refusal : {placementFlags::OCCUPIED, placementFlags::INACCESSIBLE, placementFlags::ON_WATER,
                        placementFlags::TOO_CLOSE_TO_TREE})
        if (flags[refusal]) return false;
    return true;
}

chunk_array<chunk_array<vec3>> building_tree::getGroundOutlines()
{
    return roundOutline(*this, OUTLINE_RADIUS, kOutlinePoints);
}

} // namespace ent
