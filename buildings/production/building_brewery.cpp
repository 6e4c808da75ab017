/*
 * Sets up a works that stocks drinking water, barley and honey beside beer and mead, passing its
 * settings in one call to the shared works setup, and gives it a work node.
 */
#include "buildings/production/building_brewery.h"

#include "buildings/production/works_setup.h"

namespace ent {

building_brewery::building_brewery()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
}

void building_brewery::init()
{
    building::init();
    worksSetup::apply(*this,
                      {"building_brewery.tst",
                       "building_brewery.build",
                       5,
                       0,
                       {{resource::BEER, 500.0f}, {resource::MEAD, 500.0f}},
                       {{resource::DRINKING_WATER, 500.0f}, {resource::BARLEY, 500.0f}, {resource::HONEY, 500.0f}},
                       true});
}

void building_brewery::createNodes()
{
    // The test keeps a node that already exists, so a second call adds no duplicate.
    if (!m_pWorkNode) m_pWorkNode = addNode(m_matWorld.transformPoint(vec3(-20, 0, -10)), true, false, false, true);
    building::createNodes();
}

} // namespace ent
