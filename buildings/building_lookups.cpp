#include "buildings/building_lookups.h"

#include "buildings/building.h"
#include "core/log.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "world/map_view.h"

namespace ent::lookups {

chunk_array<citizen*> constructionWorkers()
{
    chunk_array<citizen*> crews;
    for (base* e : gpMap->m_aBuildings) {
        if (!e || !(e->isConstructionDepartment() || e->isConstructionOffice()))
            continue;
        for (citizen* c : static_cast<building*>(e)->m_aWorkers)
            if (c)
                crews.push(c);
    }
    return crews;
}

void removeProject(building* site)
{
    gpMap->m_aProjects.removeAll(site);
}

void clearTreesInFootprint(building*) {}

void postMessage(const wstr& text)
{
    logLine("message: %s", wideToUtf8(text).c_str());
    if (messageHook())
        messageHook()(text);
}

std::function<void(const wstr&)>& messageHook()
{
    static std::function<void(const wstr&)> hook;
    return hook;
}

} // namespace ent::lookups
