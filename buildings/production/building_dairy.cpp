#include "buildings/production/building_dairy.h"

#include "buildings/production/works_setup.h"

namespace ent {

building_dairy::building_dairy()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
}

// Its one production limit slider is the horilka's, as the kind's data has it.
void building_dairy::init()
{
    building::init();
    worksSetup::apply(*this, {"building_dairy.tst",
                              "building_dairy.build",
                              5,
                              0,
                              {{resource::HORILKA, 500.0f}},
                              {{resource::MILK, 500.0f}},
                              true});
}

void building_dairy::createNodes()
{
    if (!m_pWorkNode) m_pWorkNode = addNode(m_matWorld.transformPoint(vec3(-20, 0, -10)), true, false, false, true);
    building::createNodes();
}

} // namespace ent
