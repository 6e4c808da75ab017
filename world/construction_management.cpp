#include "world/construction_management.h"

#include <memory>

#include "buildings/building.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/world_state.h"

using ent::building;

namespace {

std::shared_ptr<ai::task> emptyPlan() { return std::make_shared<ai::task>(); }

// An agent without a plan stays idle; one given no plan starts its queue.
void clearPlan(ent::citizen* c) { c->setTask(nullptr, true); }

void givePlan(ent::citizen* c, std::shared_ptr<ai::task> plan) { c->setTask(std::move(plan), false); }

ent::base_cart* cartOf(const ent::citizen* c) { return c->m_pCart; }

// A plan the department would hand out; with no department left the
// citizen is better idle than asking a building that is gone.
std::shared_ptr<ai::task> departmentPlan(building* department, ent::citizen* c)
{
    return department ? department->getNextTask(c) : nullptr;
}

// The first cart or vehicle the plan would have taken goes back to idle.
void freeFirstVehicle(const ai::task& plan)
{
    for (const ai::action* step : plan.m_aActions) {
        auto* vehicle = dynamic_cast<ent::agent*>(step->_pEnt);
        if (step->m_iKind == ai::action::TAKE_CART) {
            if (ent::base_cart* cart = ent::asCart(step->_pEnt)) cart->m_eState = ent::base_cart::IDLE;
            return;
        }
        if (step->m_iKind == ai::action::BOARD_TRANSPORT) {
            if (vehicle) vehicle->m_eMode = ent::agent::MODE_IDLE;
            return;
        }
    }
}

std::shared_ptr<ai::task> supplyTripFrom(building* project, ent::citizen* c)
{
    // A builder whose shift is over takes no new trip.
    if (!project || !c->m_bAtWork || c->m_flTiredness >= 1.0f) return nullptr;
    project->rebuildNeededResources();
    if (project->getDeliverableNeeds(false) <= 0) return nullptr;
    std::shared_ptr<ai::task> trip;
    project->getConstructionSupplyTask(trip, c, c->m_pCart);
    return trip && trip->hasActions() ? trip : nullptr;
}

struct cartLoad {
    ent::resource::type type = ent::resource::NONE;
    float amount = 0.0f;
};

// The vehicle's first kind of goods and how much of it is free to hand over.
cartLoad loadOf(const ent::base& vehicle)
{
    if (vehicle.m_aResources.isEmpty()) return {};
    const ent::resource::type type = vehicle.m_aResources[0].m_eType;
    return {type, unreservedStock(&vehicle, type)};
}

// The nearest building that takes the whole free load.
building* takerOf(const cartLoad& load, NavNode* from)
{
    return findNearestAcceptor(load.type, from, load.amount, str(""));
}

// The cart's load goes to the nearest building that takes it, then the
// plan finishes with `after` and the drive back to parking.
std::shared_ptr<ai::task> unloadAtNearestAcceptor(ent::base_cart* cart, int32_t type, ent::base* afterEnt,
                                                  int32_t afterKind)
{
    if (!cart) return nullptr;
    const cartLoad load = loadOf(*cart);
    building* taker = takerOf(load, cart->m_pHomeNode);
    if (!taker) return nullptr;
    auto plan = emptyPlan();
    plan->m_iType = type;
    ent::resource what;
    what.m_eType = load.type;
    plan->addUnloadCart(taker, cart, what, load.amount);
    if (afterEnt)
        plan->addAction(taker->getEntranceNodeFor(cart, false), 0.0f, afterEnt, afterKind, false, -1, nullptr, 1.0f);
    else
        plan->addEntAction(nullptr, afterKind);
    plan->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 1.0f);
    return plan;
}

std::shared_ptr<ai::task> backToParking(ent::base_cart* cart, int32_t type)
{
    auto plan = emptyPlan();
    plan->m_iType = type;
    if (cart) plan->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 1.0f);
    return plan;
}

void appendGoToWork(ai::task& plan, building* workplace)
{
    plan.addAction(workplace->getEntranceNode(), 0.0f, nullptr, ai::action::WORK_LOOP, false, -1, workplace, 1.0f);
}

std::shared_ptr<ai::task> goToWork(building* workplace)
{
    auto plan = emptyPlan();
    appendGoToWork(*plan, workplace);
    return plan;
}

// No one takes the load: the old plan goes on with its reservations back.
void restore(ent::citizen* c, const std::shared_ptr<ai::task>& old)
{
    old->makeReservations();
    givePlan(c, old);
}

void replanBuilderCart(ent::citizen* c, const std::shared_ptr<ai::task>& plan, int32_t front, building* project,
                       building* department)
{
    ent::base_cart* cart = cartOf(c);
    if (front == ai::action::START_SHIFT) {
        plan->releaseReservations();
        freeFirstVehicle(*plan);
        givePlan(c, departmentPlan(department, c));
    } else if (front == ai::action::RETURN_CART || front == ai::action::PARK_CART_TO_LOAD) {
        // A plan is dropped here whichever step leads it: nothing it set
        // aside may stay reserved.
        plan->releaseReservations();
        clearPlan(c);
        std::shared_ptr<ai::task> next = supplyTripFrom(project, c);
        if (!next) next = backToParking(cart, ai::PLAN_SUPPLY_CONSTRUCTION);
        next->addEntAction(department, ai::action::NEXT_WORK_TASK);
        givePlan(c, next);
    } else if (front == ai::action::PARK_CART_TO_UNLOAD) {
        plan->releaseReservations();
        clearPlan(c);
        std::shared_ptr<ai::task> next = supplyTripFrom(project, c);
        if (!next)
            next = unloadAtNearestAcceptor(cart, ai::PLAN_SUPPLY_CONSTRUCTION, cart, ai::action::NEXT_BUILDER_TASK);
        if (next)
            givePlan(c, next);
        else
            restore(c, plan);
    }
}

void replanCartShedLaborer(ent::citizen* c, const std::shared_ptr<ai::task>& plan, int32_t front)
{
    ent::base_cart* cart = cartOf(c);
    if (front == ai::action::TAKE_CART) {
        plan->releaseReservations();
        freeFirstVehicle(*plan);
        givePlan(c, goToWork(c->m_pWorkplace));
    } else if (front == ai::action::RETURN_CART || front == ai::action::PARK_CART_TO_LOAD) {
        plan->releaseReservations();
        auto next = emptyPlan();
        next->addEntAction(nullptr, ai::action::NEXT_CART_TASK);
        if (cart) next->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 1.0f);
        givePlan(c, next);
    } else if (front == ai::action::PARK_CART_TO_UNLOAD) {
        plan->releaseReservations();
        clearPlan(c);
        std::shared_ptr<ai::task> next = c->m_pWorkplace->planConstructionSupply(c->m_pCart);
        if (!next || !next->hasActions())
            next = unloadAtNearestAcceptor(cart, ai::PLAN_CART_SHED_SUPPLY_CONSTRUCTION, nullptr,
                                           ai::action::NEXT_CART_TASK);
        if (next)
            givePlan(c, next);
        else
            restore(c, plan);
    }
}

bool hasStep(const ai::task& plan, int32_t kind)
{
    for (const ai::action* step : plan.m_aActions)
        if (step->m_iKind == kind) return true;
    return false;
}

bool carriesNothing(const ent::base& wagon)
{
    float amount = 0.0f;
    for (const ent::resource& r : wagon.m_aResources)
        if (!r.m_bIncoming) amount += r.m_flAmount;
    return amount == 0.0f;
}

// What a wagon does instead of a delivery that no longer serves a project:
// the shed's next delivery, else home when empty, else its load to the
// nearest taker on the way home. Null when none of these can be planned.
std::shared_ptr<ai::task> nextWagonPlan(ent::agent* wagon, building* shed)
{
    std::shared_ptr<ai::task> next = shed->planDelivery(wagon);
    if (next && next->hasActions()) {
        appendGoToWork(*next, shed);
        return next;
    }
    NavNode* home = wagon->getHomeNode();
    const auto homeThenWork = [&](std::shared_ptr<ai::task> plan) {
        plan->addAction(home, 0.0f, wagon, ai::action::TRANSPORT_HOME, false, -1, nullptr, 1.0f);
        appendGoToWork(*plan, shed);
        return plan;
    };
    if (carriesNothing(*wagon)) return homeThenWork(emptyPlan());
    const cartLoad load = loadOf(*wagon);
    building* taker = takerOf(load, home);
    if (!taker) return nullptr;
    auto plan = emptyPlan();
    ent::resource what;
    what.m_eType = load.type;
    plan->addDeliverTo(taker, wagon, what, load.amount, true, false);
    return homeThenWork(plan);
}

void replanWagonDriver(ent::citizen* c, const std::shared_ptr<ai::task>& plan)
{
    building* shed = c->m_pWorkplace;
    if (!shed) return;
    if (hasStep(*plan, ai::action::JUMP_TO_NODE)) {
        // The driver has not joined the wagon yet: back to the shed's work.
        plan->releaseReservations();
        freeFirstVehicle(*plan);
        std::shared_ptr<ai::task> next = shed->getNextTask(c);
        if (next) appendGoToWork(*next, shed);
        givePlan(c, next);
        return;
    }
    auto* wagon = dynamic_cast<ent::agent*>(c->m_pVehicle);
    if (c->m_eMode != ent::agent::MODE_SEATED || !wagon) return;
    plan->releaseReservations();
    if (std::shared_ptr<ai::task> next = nextWagonPlan(wagon, shed)) {
        wagon->setTask(std::move(next), false);
        return;
    }
    plan->makeReservations();
    wagon->setTask(plan, false);
}

} // namespace

building* worldState::getNextProject(const bool& bDeliverableOnly, const bool& bRecompute)
{
    if (!bDeliverableOnly && !bRecompute) return dynamic_cast<building*>(m_pCurrentProject);
    m_pCurrentProject = nullptr;
    int unpaused = 0;
    for (ent::base* e : m_aProjects) {
        auto* project = ent::asBuilding(e);
        if (!project || project->m_bPaused) continue;
        project->rebuildNeededResources();
        ++unpaused;
        const int deliverable = project->getDeliverableNeeds(false);
        if (deliverable == 0 && project->m_eState == building::CLEARING_TREES) continue;
        // A site waiting for a material that nobody in town holds or makes
        // would hold every builder for good, also from the site that makes it.
        if (deliverable == 0 && project->waitsForAbsentMaterials()) continue;
        if (unpaused > 1) {
            m_pCurrentProject = project;
            break;
        }
        const bool idle =
            deliverable == 0 && project->countOpenBuildSteps() == 0 && project->m_aNeededResources.isEmpty();
        if (idle || (bDeliverableOnly && deliverable == 0)) continue;
        m_pCurrentProject = project;
        break;
    }
    return dynamic_cast<building*>(m_pCurrentProject);
}

void worldState::updateBuilders(const bool& bProjectFinished)
{
    logLine("worldState::updateBuilders");
    building* project = getNextProject(false, true);
    building* department = getConstructionDepartment();
    for (ent::base* e : m_aCitizens) {
        auto* c = dynamic_cast<ent::citizen*>(e);
        if (!c) continue;
        std::shared_ptr<ai::task> plan = c->getTask();
        if (!plan) continue;
        const int32_t front = plan->hasActions() ? plan->front()->m_iKind : 0;
        if (front == ai::action::GO_TO_SITE) {
            // The dropped plan's stock would otherwise stay set aside.
            plan->releaseReservations();
            givePlan(c, departmentPlan(department, c));
            continue;
        }
        if (bProjectFinished) continue;
        if (plan->m_iType == ai::PLAN_SUPPLY_CONSTRUCTION)
            replanBuilderCart(c, plan, front, project, department);
        else if (plan->m_iType == ai::PLAN_CART_SHED_SUPPLY_CONSTRUCTION && c->m_pWorkplace)
            replanCartShedLaborer(c, plan, front);
        else if (plan->m_iType == ai::PLAN_WAGON_SUPPLY_CONSTRUCTION)
            replanWagonDriver(c, plan);
    }
    m_seams.frontEnd().refreshVacancyLists();
}

void removeProject(building* project)
{
    if (!gpWorld || !gpWorld->m_aProjects.contains(project)) return;
    gpWorld->m_aProjects.removeAll(project);
    gpWorld->m_seams.frontEnd().removeFromBuildQueue(project);
    project->startFadeOut(0.0f);
}

namespace {

bool cancelsWaterPlan(const ai::task& plan, building* water)
{
    if (!plan.usesEnt(water)) return false;
    const bool well = water->isWell();
    if (plan.m_iType == ai::PLAN_GET_DRINKING_WATER) return well;
    return plan.m_iType == ai::PLAN_SUPPLY_WATER && (well || water->isType("building_platform"));
}

void stopWaterPlan(ent::citizen* c, const std::shared_ptr<ai::task>& plan)
{
    plan->releaseReservations();
    building* workplace = c->m_pWorkplace;
    if (plan->m_iType == ai::PLAN_SUPPLY_WATER && workplace && workplace->m_aWorkers.contains(c)) {
        givePlan(c, goToWork(workplace));
        return;
    }
    givePlan(c, nullptr);
    if (plan->m_iType != ai::PLAN_SUPPLY_WATER) return;
    // A laborer lent to the water building is let go at once.
    auto leave = emptyPlan();
    leave->addEntAction(nullptr, ai::action::SEEK_LABOR);
    leave->finishAction(c);
}

} // namespace

void cancelPlatformTasks(building* water)
{
    if (!gpWorld || !water) return;
    for (ent::base* e : gpWorld->m_aCitizens) {
        auto* c = dynamic_cast<ent::citizen*>(e);
        if (!c) continue;
        // The queue is cleaned first: a cancelled plan lets the queue go on,
        // and it must not go on to a plan at the building that is going.
        for (int i = 0; i < c->m_aTaskQueue.size(); ++i) {
            if (!c->m_aTaskQueue[i] || !c->m_aTaskQueue[i]->usesEnt(water)) continue;
            c->m_aTaskQueue[i]->releaseReservations();
            c->m_aTaskQueue.erase(i);
            --i;
        }
        if (std::shared_ptr<ai::task> plan = c->getTask(); plan && cancelsWaterPlan(*plan, water))
            stopWaterPlan(c, plan);
    }
}

void detachBuildingFromAgentTasks(building* pit)
{
    for (ent::base* e : gpWorld->m_aAgents) {
        auto* a = dynamic_cast<ent::agent*>(e);
        std::shared_ptr<ai::task> plan = a ? a->getTask() : nullptr;
        if (!plan || !plan->usesEnt(pit)) continue;
        for (ai::action* step : plan->m_aActions)
            if (step->_pEnt == pit &&
                (step->m_iKind == ai::action::DIG_CLAY || step->m_iResource == ent::resource::CLAY ||
                 step->m_iResource == ent::resource::SAND))
                step->_pEnt = nullptr;
    }
}

void restoreProjects(const chunk_array<ent::base*>& saved)
{
    if (!gpWorld) return;
    gpWorld->m_aProjects.clear();
    for (ent::base* e : saved) {
        auto* project = ent::asBuilding(e);
        if (!project) {
            logLine("WARNING: a saved construction project is no building; it is dropped");
            continue;
        }
        if (gpWorld->m_aProjects.contains(project)) {
            logLine("WARNING: a saved construction project appears twice; the second is dropped");
            continue;
        }
        gpWorld->m_aProjects.push(project);
    }
}
