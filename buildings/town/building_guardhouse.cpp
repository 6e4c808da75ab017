/*
 * Gives guards their patrols and looks for a security advisor while that post is empty.
 * addGuardPoint turns placed points into orders, getNextTask hands the orders out in turn, and
 * update erases those whose deletion the panel requested. Points and advisor are held by plain
 * pointers, so forgetFreed has to clear them when one is freed. Whenever an order leaves the
 * array, the delete buttons of the rest are dropped too, because each button acts on a row number.
 */
#include "buildings/town/building_guardhouse.h"

#include "buildings/town/building_guard_point.h"
#include "buildings/town/town_parts.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

int gGuardOrderIndex = 0;

void building_guardhouse::init()
{
    townParts::deleteParts(*this);
    townParts::addPart(*this, townParts::modelIndex("guardhouse.tst"), townParts::modelIndex("_placeholder.build"));
    m_iVacancySex = citizen::MALE;
    m_bJobsNeedEducation = true;
    m_iMaxWorkers = GUARDS;
}

void building_guardhouse::createNodes()
{
    createPathNodes();
    m_pEntrance = addNode(m_matWorld.transformPoint(vec3(0.0f, 0.0f, 20.0f)), true, false, false, true);
    building::createNodes();
}

void building_guardhouse::findAdvisor()
{
    if (m_pAdvisor || !gpWorld) return;
    for (base* e : gpWorld->m_aEnts) {
        if (!e->isCitizen()) continue;
        auto* c = static_cast<citizen*>(e);
        if (c->m_flAge > 18.0f && c->m_iSex == citizen::MALE && !c->m_pWorkplace && c->m_bEducated && !c->m_bTrash) {
            m_pAdvisor = c;
            // This also keeps other guardhouses from choosing him, as they look for a man without
            // a workplace.
            c->m_pWorkplace = this;
            c->m_bGuardAdvisor = true;
            // Index 3 exists only from four departments on; with fewer, the advisor still gets the
            // post but heads none.
            if (gpWorld->m_aDepartments.size() > SECURITY_DEPARTMENT)
                gpWorld->m_aDepartments[SECURITY_DEPARTMENT].m_pHead = c;
            return;
        }
    }
}

void building_guardhouse::removeRequestedOrders()
{
    bool removed = false;
    // i moves on only past a kept order, since an erase slides the next one into the same place.
    for (int i = 0; i < m_aGuardOrders.size();) {
        guardOrder& order = m_aGuardOrders[i];
        if (!order.m_bDeleteRequested) {
            ++i;
            continue;
        }
        if (order.m_pFirstPoint) order.m_pFirstPoint->m_bTrash = true;
        dropDeleteButton(order);
        m_aGuardOrders.erase(i, 1);
        removed = true;
    }
    // The rows below moved up: their buttons are made again where they now belong.
    if (removed)
        for (guardOrder& order : m_aGuardOrders) dropDeleteButton(order);
}

void building_guardhouse::update()
{
    if (m_eState == ACTIVE) {
        findAdvisor();
        removeRequestedOrders();
    }
    building::update();
}

void building_guardhouse::forgetFreed(base* freed)
{
    if (freed == m_pAdvisor) {
        m_pAdvisor = nullptr;
        // A department head other than this advisor stays.
        if (gpWorld && gpWorld->m_aDepartments.size() > SECURITY_DEPARTMENT &&
            gpWorld->m_aDepartments[SECURITY_DEPARTMENT].m_pHead == freed)
            gpWorld->m_aDepartments[SECURITY_DEPARTMENT].m_pHead = nullptr;
    }
    // Counting down keeps an erase from shifting orders that are still to be looked at.
    for (int i = m_aGuardOrders.size() - 1; i >= 0; --i) {
        guardOrder& order = m_aGuardOrders[i];
        if (order.m_pSecondPoint == freed) order.m_pSecondPoint = nullptr;
        if (order.m_pFirstPoint == freed) {
            // An order without its start has no patrol left.
            dropDeleteButton(order);
            m_aGuardOrders.erase(i, 1);
            for (guardOrder& later : m_aGuardOrders) dropDeleteButton(later);
        }
    }
}

void building_guardhouse::addGuardPoint(building_guard_point* point)
{
    if (!point) return;
    // A point with a partner is a second point. If no order starts at that partner, it joins none.
    if (building_guard_point* partner = point->m_pLinkedPoint) {
        for (guardOrder& order : m_aGuardOrders)
            if (order.m_pFirstPoint == partner) {
                order.m_pSecondPoint = point;
                // Linked back, the first point can send guards on to the second.
                partner->m_pLinkedPoint = point;
                return;
            }
        return;
    }
    guardOrder order;
    order.m_pFirstPoint = point;
    m_aGuardOrders.push(order);
}

std::shared_ptr<ai::task> building_guardhouse::getNextTask(citizen* worker)
{
    if (m_eState != ACTIVE || m_aGuardOrders.isEmpty()) return building::getNextTask(worker);
    // The counter is shared by guardhouses with different numbers of orders: at 3, a house with
    // two orders starts again at 0.
    if (gGuardOrderIndex < 0 || gGuardOrderIndex >= m_aGuardOrders.size()) gGuardOrderIndex = 0;
    const guardOrder& order = m_aGuardOrders[gGuardOrderIndex];
    auto patrol = std::make_shared<ai::task>();
    if (order.m_pFirstPoint) patrol->addWalkAndWait(order.m_pFirstPoint->getEntranceNode(), 0.5f, -1);
    if (order.m_pSecondPoint)
        patrol->addAction(order.m_pSecondPoint->getEntranceNode(), 0.5f, order.m_pSecondPoint, ai::action::WORK_LOOP,
                          false, -1, nullptr, 0.0f);
    patrol->addWalkAndWait(m_pEntrance, 20.0f, -1);
    ++gGuardOrderIndex;
    return patrol;
}

void building_guardhouse::startNewPoint()
{
    if (!gpWorld) return;
    gpWorld->m_seams.frontEnd().startHoverBuilding(str("building_guard_point"));
    if (auto* ghost = dynamic_cast<building_guard_point*>(gpWorld->m_pHover)) ghost->m_pGuardhouse = this;
}

} // namespace ent
