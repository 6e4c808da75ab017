#include "buildings/fence_section.h"

#include "core/log.h"
#include "world/map_view.h"

void fence_section::setModel(const str& name)
{
    m_sModelName = name;
    m_iModel = gpMap ? gpMap->m_assets.getModelIndex(name) : -1;
    if (m_iModel < 0)
        logLine("WARNING: fence model %s is not loaded; the section keeps the plain fence measures", name.c_str());
}

void fence_section::place(const vec3& a, const vec3& b)
{
    m_vStart = a;
    m_vEnd = b;
}
