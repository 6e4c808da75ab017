#include "buildings/building_resource.h"

namespace ent {

bool building_resource::isSourceOf(const resource::type& type)
{
    return !m_aResources.isEmpty() && m_aResources[0].m_eType == type;
}

} // namespace ent
