/*
 * Gives the pottery its part and two workers, with no stock limits or requests, and lays its
 * fence, nodes and paths, adding a node only where none exists yet.
 */
#include "buildings/production/building_pottery.h"

#include "buildings/production/works_setup.h"

namespace ent {

void building_pottery::init()
{
    building::init();
    worksSetup::apply(*this, {"pottery.tst", "_placeholder.build", 2, 0, {}, {}, false});
}

void building_pottery::createNodes()
{
    addFenceWalls();
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(vec3(-40, 0, -20)), true, false, false, true);
    if (!m_pYardNode) m_pYardNode = addNode(m_matWorld.transformPoint(vec3(-40, 0, 100)), true, false, false, true);
    createPathNodes();
    building::createNodes();
}

} // namespace ent
