#include "buildings/building_resource.h"

namespace ent {

void building_resource::init()
{
    building::init();
    m_bNoConstruction = true;
    m_flStorageCapacity = 50000.0f;
}

void building_resource::createNodes()
{
    m_pEntrance = addNode(m_vPos, true, false, true, true);
    m_pCartNode = addNode(m_matWorld.transformPoint(vec3(20.0f, 0.0f, 0.0f)), true, false, true, true);
}

bool building_resource::isSourceOf(const resource::type& type)
{
    return !m_aResources.isEmpty() && m_aResources[0].m_eType == type;
}

} // namespace ent
