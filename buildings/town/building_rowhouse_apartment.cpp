/*
 * Passes a flat's entrance, inside node and centre on to its block. Without a block the nodes are
 * null and the centre is the flat's own m_vPos.
 */
#include "buildings/town/building_rowhouse_apartment.h"

#include "buildings/town/building_rowhouse.h"

namespace ent {

building_rowhouse_apartment::building_rowhouse_apartment()
{
    m_bNoStorage = true;
    m_bNoConstruction = true;
    m_bNoFootprint = true;
}

building_rowhouse_apartment::~building_rowhouse_apartment()
{
    // A block destroyed earlier has already reset m_pRowhouse, so the call reaches only a block
    // that still exists.
    if (m_pRowhouse) m_pRowhouse->forgetApartment(this);
}

NavNode* building_rowhouse_apartment::getEntranceNode()
{
    return m_pRowhouse ? m_pRowhouse->getEntranceNode() : nullptr;
}

NavNode* building_rowhouse_apartment::getEntranceNodeFor(base* agent, const bool& unused)
{
    return m_pRowhouse ? m_pRowhouse->getEntranceNodeFor(agent, unused) : nullptr;
}

vec3 building_rowhouse_apartment::getCenter() { return m_pRowhouse ? m_pRowhouse->getCenter() : m_vPos; }

NavNode* building_rowhouse_apartment::getInsideNode() { return m_pRowhouse ? m_pRowhouse->getInsideNode() : nullptr; }

building* building_rowhouse_apartment::getRowhouse() { return m_pRowhouse; }

} // namespace ent
