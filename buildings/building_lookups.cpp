#include "buildings/building_lookups.h"

#include <algorithm>

#include "buildings/building.h"
#include "core/log.h"
#include "core/utf.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "world/map_view.h"

namespace ent::lookups {

namespace {

bool isActive(const building* b)
{
    return b->m_eState == building::ACTIVE;
}

bool isOpenSite(const building* b)
{
    return b->m_eState == building::CONSTRUCTION && (b->m_bPaused || b->m_bDemolishing);
}

float freeStock(const building* b, resource::type type)
{
    float sum = 0.0f;
    for (const resource& r : b->m_aResources) {
        if (r.m_eType != type || !r.isFree())
            continue;
        if (r.m_flAmount == resource::UNLIMITED)
            return resource::UNLIMITED;
        sum += r.m_flAmount;
    }
    return sum;
}

template <class Accept>
building* nearest(NavNode* start, bool firstFound, Accept accept)
{
    building* best = nullptr;
    float bestDistance = 0.0f;
    for (base* e : gpMap->m_aBuildings) {
        if (!e || e->m_bTrash || !e->isBuilding())
            continue;
        auto* b = static_cast<building*>(e);
        NavNode* entrance = b->getEntranceNode();
        if (!entrance || !accept(b))
            continue;
        if (firstFound)
            return b;
        const float d = start ? pathDistance(entrance, start) : 0.0f;
        if (!best || d < bestDistance) {
            best = b;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

building* nearestSupplier(resource::type type, NavNode* start, building* requester, float minimum,
                          bool firstFound)
{
    return nearest(start, firstFound, [&](building* b) {
        if (b == requester || !((isActive(b) && b->isSourceOf(type)) || isOpenSite(b)))
            return false;
        return freeStock(b, type) > minimum;
    });
}

building* nearestAcceptor(const resource& record, NavNode* start, float amount, const str& excludedType)
{
    return nearest(start, false, [&](building* b) {
        if (!isActive(b) || (!excludedType.isEmpty() && b->m_sTypeName == excludedType))
            return false;
        return b->canAcceptResource(record.m_eType, amount);
    });
}

base* nearestIdleCart(building*, float)
{
    allCartsBusy() = true;
    return nullptr;
}

bool& allCartsBusy()
{
    static bool busy = true;
    return busy;
}

float pathDistance(const NavNode* a, const NavNode* b)
{
    if (!a || !b)
        return 0.0f;
    return (a->vPos - b->vPos).length();
}

float resourceTotal(resource::type type)
{
    double total = 0.0;
    for (base* e : gpMap->m_aBuildings) {
        if (!e || e->m_bTrash || !e->isBuilding())
            continue;
        auto* b = static_cast<building*>(e);
        if ((isActive(b) && b->isSourceOf(type)) || isOpenSite(b))
            total += freeStock(b, type);
    }
    return static_cast<float>(std::min(total, static_cast<double>(resource::UNLIMITED)));
}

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

void updateBuilders(bool) {}

void updateChopList() {}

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
