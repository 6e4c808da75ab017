/*
 * Takes a building from the start of its site to the finished state. createBuildNodes gives the
 * steps their working places and sets m_iBuildStepCount, on which the step counts and the progress
 * rely. Materials of unbuilt steps become cart-sized portions in m_aNeededResources,
 * getConstructionSupplyTask turns these into trips, and countOpenBuildSteps tells how many steps
 * the delivered stock allows. The supply methods read the portions as they stand, so
 * rebuildNeededResources has to run after steps or stock change. onConstructionFinished replaces
 * the site's temporary walls and nodes.
 */
#include "buildings/building.h"

#include <algorithm>
#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "core/log.h"
#include "ent/base_cart.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Steps whose builder spots lie closer than this (x and z) share a node.
constexpr float kSharedBuilderNodeDistance = 16.0f;
constexpr int32_t CART_IDLE = 0;
constexpr int32_t CART_BUSY = 3;
// The share of Nail per Wood and of Lime per Brick.
constexpr float kCompanionShare = 2.0f * 0.01f;

// A companion has no companion of its own, which ends the recursion in canSupply, take and
// addNeededResource. 50 Wood calls for 50 * 0.02 = 1 Nail.
resource::type companionOf(resource::type type)
{
    if (type == resource::WOOD) return resource::NAIL;
    if (type == resource::BRICK) return resource::LIME;
    return resource::NONE;
}

resource::type materialOf(const buildStep& step)
{
    return step.m_pStage ? static_cast<resource::type>(step.m_pStage->m_iResource) : resource::NONE;
}

template <class Visit>
void forEachStep(const chunk_array<buildingPart*>& parts, Visit visit)
{
    for (buildingPart* part : parts)
        for (buildStep& step : part->m_aBuildSteps) visit(part, step);
}

int countSteps(const chunk_array<buildingPart*>& parts, std::initializer_list<int32_t> states)
{
    int count = 0;
    forEachStep(parts, [&](buildingPart*, buildStep& step) {
        for (int32_t s : states) count += step.m_iState == s;
    });
    return count;
}

// A scratch copy of stock that open steps are counted against.
struct stockDraft {
    chunk_array<resource> records;

    // One record must cover the amount by itself; records of the same type are not added up. The
    // companion's share must be there too.
    bool canSupply(resource::type type, float amount) const
    {
        bool found = false;
        for (const resource& r : records)
            if (r.m_eType == type && r.m_flAmount >= amount - building::STOCK_SLACK) {
                found = true;
                break;
            }
        if (!found) return false;
        const resource::type companion = companionOf(type);
        return companion == resource::NONE || canSupply(companion, amount * kCompanionShare);
    }

    // Meant to follow a successful canSupply. A record that was short by no more than the slack
    // falls to zero or below and is removed.
    void take(resource::type type, float amount)
    {
        for (int32_t i = 0; i < records.size(); ++i) {
            if (records[i].m_eType != type) continue;
            records[i].m_flAmount -= amount;
            if (records[i].m_flAmount <= 0.0001f) records.erase(i);
            break;
        }
        const resource::type companion = companionOf(type);
        if (companion != resource::NONE) take(companion, amount * kCompanionShare);
    }
};

void addProject(building* site)
{
    if (!gpWorld->m_aProjects.contains(site)) gpWorld->m_aProjects.push(site);
}

bool sameRun(const fence_section& a, const fence_section& b)
{
    return (a.m_vStart == b.m_vStart && a.m_vEnd == b.m_vEnd) || (a.m_vStart == b.m_vEnd && a.m_vEnd == b.m_vStart);
}

} // namespace

// Skips the work while the parts, the stock and the demolishing flag still match the remembered
// answer. workOutNeededResources draws on these three, so a further input there must also be
// passed to answers and remember.
void building::rebuildNeededResources()
{
    if (m_neededLoads.answers(m_aParts, m_aResources, m_bDemolishing, m_aNeededResources)) return;
    workOutNeededResources();
    m_neededLoads.remember(m_aParts, m_aResources, m_bDemolishing, m_aNeededResources);
}

// Gathers portions from the unbuilt steps, then settles them in order against a copy of the stock.
// Wood portions of 50, 50 and 20 against 70 present: the first is covered and leaves 20, the
// second shrinks to 30, the third stays at 20. Remainders below STOCK_SLACK are dropped.
void building::workOutNeededResources()
{
    m_aNeededResources.clear();
    if (m_bDemolishing) return;
    forEachStep(m_aParts, [&](buildingPart*, buildStep& step) {
        if (step.m_iState == buildStep::NOT_BUILT && materialOf(step) != resource::NONE)
            addNeededResource(materialOf(step), step.m_pStage->m_flAmount);
    });
    if (m_aNeededResources.isEmpty()) return;

    // Deliveries on their way count as present; stock set aside for a
    // carrier does not.
    chunk_array<resource> present;
    for (const resource& r : m_aResources)
        if (!r.m_bReserved) present.push(r);

    for (int32_t i = 0; i < m_aNeededResources.size();) {
        resource& portion = m_aNeededResources[i];
        const resource::type type = portion.m_eType;
        float held = 0.0f;
        for (const resource& r : present)
            if (r.m_eType == type) held += r.m_flAmount;
        // A covered portion uses up its amount in the copy, so the next portion of that type
        // cannot count the same stock again.
        if (held >= portion.m_flAmount) {
            float rest = portion.m_flAmount;
            for (int32_t k = 0; k < present.size();) {
                resource& r = present[k];
                if (r.m_eType != type) {
                    ++k;
                    continue;
                }
                if (r.m_flAmount > rest) {
                    r.m_flAmount -= rest;
                    if (r.m_flAmount <= 0.001f) present.erase(k);
                    break;
                }
                rest -= r.m_flAmount;
                present.erase(k);
                if (rest <= 0.001f) break;
            }
            m_aNeededResources.erase(i);
            continue;
        }
        portion.m_flAmount -= held;
        for (int32_t k = present.size() - 1; k >= 0; --k)
            if (present[k].m_eType == type) present.erase(k);
        if (portion.m_flAmount < STOCK_SLACK)
            m_aNeededResources.erase(i);
        else
            ++i;
    }
}

// The portion that differs from the cart capacity is the open one and is filled first. With a
// capacity of 50, adding 30 twice gives 50 and 10. A sum that hits the capacity exactly leaves a
// portion of 0, which the next amount fills or workOutNeededResources removes.
void building::addNeededResource(const int& type, const float& amount)
{
    const auto t = static_cast<resource::type>(type);
    const float capacity = resource::getCartCapacity(t);
    resource* open = nullptr;
    for (resource& portion : m_aNeededResources)
        if (portion.m_eType == t && std::fabs(portion.m_flAmount - capacity) > 0.001f) {
            open = &portion;
            break;
        }
    if (!open) {
        m_aNeededResources.push(resource{t, amount, false, false});
    } else if (capacity > open->m_flAmount + amount) {
        open->m_flAmount += amount;
    } else {
        const float rest = open->m_flAmount + amount - capacity;
        open->m_flAmount = capacity;
        m_aNeededResources.push(resource{t, rest, false, false});
    }
    const resource::type companion = companionOf(t);
    if (companion != resource::NONE) addNeededResource(companion, amount * kCompanionShare);
}

chunk_array<resource> building::getNeededResources() const
{
    chunk_array<resource> totals;
    for (resource::type type : {resource::WOOD, resource::NAIL, resource::CLAY, resource::THATCH, resource::BRICK,
                                resource::LIME, resource::STONE}) {
        float sum = 0.0f;
        for (const resource& portion : m_aNeededResources)
            if (portion.m_eType == type) sum += portion.m_flAmount;
        if (sum > 0.0f) totals.push(resource{type, sum, false, false});
    }
    return totals;
}

int building::getDeliverableNeeds(const bool& capByIdleCarts)
{
    double sum = 0.0;
    for (const resource& portion : m_aNeededResources)
        if (gpWorld->getResourceTotal(portion.m_eType, false) > 0.001f) sum += portion.m_flAmount;
    const int needs = std::max(0, static_cast<int>(std::ceil(sum)));
    if (!capByIdleCarts) return needs;
    int idle = 0;
    bool allBusy = true;
    for (base* e : gpWorld->m_aCarts) {
        const base_cart* cart = e && e->isCart() ? asCart(e) : nullptr;
        // A cart parked at a cart shed belongs to the shed.
        if (!cart || cart->m_bResident || cart->m_bInShed) continue;
        idle += cart->m_eState == CART_IDLE;
        // A cart that is only reserved clears allBusy without adding to idle; if it is the only
        // one, the result is 0.
        allBusy = allBusy && cart->m_eState == CART_BUSY;
    }
    return allBusy ? needs : std::min(needs, idle);
}

// True when materials are missing, none of them exists in the world, no active building makes any
// of them, and no step can start with what is there. One portion that can be had or made is enough
// for false.
bool building::waitsForAbsentMaterials()
{
    if (m_aNeededResources.isEmpty() || getDeliverableNeeds(false) > 0) return false;
    for (base* e : gpWorld->m_aBuildings) {
        const building* b = asBuilding(e);
        if (!b || b->m_eState != ACTIVE) continue;
        for (const resource& portion : m_aNeededResources)
            if (b->makes(portion.m_eType)) return false;
    }
    return countOpenBuildSteps() == 0;
}

int building::countStartedBuildSteps() const
{
    return countSteps(m_aParts, {buildStep::RISING, buildStep::BUILT, buildStep::BUILDING});
}

// A step in BUILDING does not count as standing yet, whereas one in REMOVING still does.
bool building::hasStandingBuildSteps() const
{
    return countSteps(m_aParts, {buildStep::RISING, buildStep::BUILT, buildStep::REMOVING}) > 0;
}

// In demolition, counts the steps of modelled parts still to be taken down. Otherwise counts the
// steps that could start now, none of them before the trees are gone. Each takes its material from
// a scratch copy, so two steps of 10 Wood against one record of 10 count once.
int building::countOpenBuildSteps()
{
    if (m_bDemolishing) {
        int standing = 0;
        for (const buildingPart* part : m_aParts)
            if (part->m_iModel >= 0)
                for (const buildStep& step : part->m_aBuildSteps)
                    standing += step.m_iState != buildStep::NOT_BUILT && step.m_iState != buildStep::REMOVING;
        return standing;
    }
    if (!m_aTreesToRemove.isEmpty()) return 0;
    stockDraft draft;
    for (const resource& r : m_aResources)
        if (r.isFree()) draft.records.push(r);
    if (countStartedBuildSteps() >= m_iBuildStepCount) return 0;
    int count = 0;
    bool blocked = false;
    for (const buildingPart* part : m_aParts)
        for (const buildStep& step : part->m_aBuildSteps) {
            if (step.m_iState == buildStep::NOT_BUILT) {
                const resource::type type = materialOf(step);
                if (type == resource::NONE) {
                    ++count;
                } else if (draft.canSupply(type, step.m_pStage->m_flAmount)) {
                    draft.take(type, step.m_pStage->m_flAmount);
                    ++count;
                } else {
                    // A step short of material does not end the count by itself; later steps that
                    // can be supplied still count, up to the next barrier.
                    blocked = true;
                }
            }
            // A barrier holds back everything after it until it is started and no step before it
            // lacks material. The test follows the count, so the barrier step itself can still be
            // open.
            if (step.m_pStage && step.m_pStage->m_bBarrier && (step.m_iState == buildStep::NOT_BUILT || blocked))
                return count;
        }
    return count;
}

// Demolition counts down: with 8 steps, 2 of them gone, the result is 0.75. In construction a step
// counts only once it is BUILT.
float building::getConstructionProgress() const
{
    if (m_eState == ACTIVE) return 1.0f;
    if (m_eState == CLEARING_TREES) return 0.0f;
    int done = m_bDemolishing ? m_iBuildStepCount - countSteps(m_aParts, {buildStep::NOT_BUILT})
                              : countSteps(m_aParts, {buildStep::BUILT});
    // Also catches a site with no steps, where the division below would be zero by zero.
    if (done == m_iBuildStepCount) return 1.0f;
    return static_cast<float>(done) / static_cast<float>(m_iBuildStepCount);
}

// A chained trip ends like the first one: the builder asks for the next
// delivery while he still holds the cart, and takes it back to its stand
// when there is none, so that it is free for the next carter.
void building::endOwnCartTrip(ai::task& plan, base_cart* cart)
{
    plan.addAction(getEntranceNodeFor(cart, false), 0.0f, cart, ai::action::NEXT_BUILDER_TASK, false, -1, nullptr,
                   0.0f);
    plan.addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
}

// A carter who already pulls a cart: what it carries that the site needs
// is unloaded here; an empty cart fetches the first need from a supplier.
std::shared_ptr<ai::task> building::planOwnCartSupply(base_cart* cart)
{
    for (const resource& portion : m_aNeededResources) {
        const resource::type type = portion.m_eType;
        const resource record{type, 0.0f, false, false};
        const float carried = cart->getResourceAmount(type, false, false);
        if (carried > 0.0f) {
            auto plan = std::make_shared<ai::task>();
            plan->m_iType = ai::PLAN_SUPPLY_CONSTRUCTION;
            plan->addUnloadCart(this, cart, record, std::min(carried, portion.m_flAmount));
            endOwnCartTrip(*plan, cart);
            return plan;
        }
    }
    // Goods the site does not need keep the cart from fetching: nothing is loaded on top of them.
    if (cart->getTotalResourceAmount(false, false, false) > 0.0f) return nullptr;
    for (const resource& portion : m_aNeededResources) {
        const resource::type type = portion.m_eType;
        building* supplier = findNearestSupplier(type, getConstructionNode(), nullptr, SUPPLY_ANY, 0.0f, false);
        if (!supplier) continue;
        const float amount =
            static_cast<float>(std::min<double>(supplier->getResourceAmount(type, false, false),
                                                std::min<double>(resource::getCartCapacity(type), portion.m_flAmount)));
        if (amount <= 0.0f) continue;
        const resource record{type, 0.0f, false, false};
        auto plan = std::make_shared<ai::task>();
        plan->m_iType = ai::PLAN_SUPPLY_CONSTRUCTION;
        plan->addLoadCart(supplier, cart, record, amount);
        plan->addUnloadCart(this, cart, record, amount);
        endOwnCartTrip(*plan, cart);
        return plan;
    }
    return nullptr;
}

// An empty result means there is no trip. Portions are tried in order; the way on foot is open
// only when no idle cart is found and the world reports all carts busy.
void building::getConstructionSupplyTask(std::shared_ptr<ai::task>& result, citizen*, base_cart* cart)
{
    result.reset();
    if (m_eState != CONSTRUCTION || m_bDemolishing) return;
    if (cart) {
        result = planOwnCartSupply(cart);
        return;
    }
    for (const resource& portion : m_aNeededResources) {
        const resource::type type = portion.m_eType;
        base_cart* idleCart = findNearestIdleCart(this, 0.0f);
        building* supplier = findNearestSupplier(type, getConstructionNode(), nullptr, SUPPLY_ANY, 0.0f, false);
        if (idleCart && supplier) {
            // All portions of the type are added up, since one cart can serve several: 30 and 20
            // fill a cart of 50 in one trip.
            float needed = 0.0f;
            for (const resource& p : m_aNeededResources)
                if (p.m_eType == type) needed += p.m_flAmount;
            const float amount =
                static_cast<float>(std::min<double>(supplier->getResourceAmount(type, false, false),
                                                    std::min<double>(resource::getCartCapacity(type), needed)));
            if (amount <= 0.0f) return;
            logLine("reserving cart %d", gpWorld->m_aEnts.indexOf(idleCart));
            // The builder asks for his next task at the site's entrance with the cart still in
            // hand, before he takes it home.
            result = planCartTrip(idleCart, supplier, this, type, amount, getEntranceNodeFor(idleCart, false));
            result->m_iType = ai::PLAN_SUPPLY_CONSTRUCTION;
            return;
        }
        if (idleCart || !supplier || !gpWorld->m_bAllCartsBusy) continue;
        const float available = supplier->getResourceAmount(type, false, false);
        const float amount = static_cast<float>(
            std::min<double>(resource::getCarryAmount(type), std::min<double>(portion.m_flAmount, available)));
        auto plan = std::make_shared<ai::task>();
        plan->m_iType = ai::PLAN_SUPPLY_CONSTRUCTION;
        NavNode* pickUp = supplier->getResourceNode(type);
        // Clay from a clay pit has to be dug first, so the digging goes into the plan ahead of the
        // pick-up.
        if (type == resource::CLAY && supplier->m_sTypeName == "building_clay_pit")
            plan->addAction(pickUp, 0.0f, supplier, ai::action::DIG_CLAY, false,
                            gpWorld->m_assets.getModelIndex(str("citizen_tool_shovel.tst2")), nullptr, 0.0f);
        const resource record{type, 0.0f, false, false};
        plan->addResourceTransfer(pickUp, 0.0f, -1, supplier, record, -amount, 0.0f, ai::action::STAT_NONE);
        plan->addResourceTransfer(getResourceNode(type), 0.0f, resource::getCarryModel(type), this, record, amount,
                                  0.0f, ai::action::STAT_NONE);
        result = plan;
        return;
    }
}

// Without construction the building appears at once, or waits in CLEARING_TREES as a project with
// no walls or nodes added yet. Otherwise it becomes a site, but if neither of its first two parts
// has a build model it gets no builder nodes and is not listed as a project.
void building::startConstruction()
{
    logLine("%s building::startConstruction", m_sTypeName.c_str());
    updateFootprint();
    if (m_bNoConstruction) {
        m_flFade = 0.0f;
        if (!m_aTreesToRemove.isEmpty()) {
            m_eState = CLEARING_TREES;
            addProject(this);
            return;
        }
        m_eState = APPEAR;
        if (m_aParts.isEmpty() || m_aParts[0]->m_iBuildModel == -1) m_flFade = 1.0f;
        addWalls(0);
        createNodes();
        createPathNodes();
        return;
    }
    m_eState = CONSTRUCTION;
    createNodes();
    createPathNodes();
    const bool built = (m_aParts.size() > 0 && m_aParts[0]->m_iBuildModel != -1) ||
                       (m_aParts.size() > 1 && m_aParts[1]->m_iBuildModel != -1);
    if (!built) return;
    // Must come before linkBuildNodes, which needs the nodes, and before the site is listed, so
    // that m_iBuildStepCount is already set.
    createBuildNodes();
    addProject(this);
    addWalls(0);
    linkBuildNodes();
}

// Steps share a node when their spots lie within 16 of it in x and z; height is ignored. The
// distance is taken to the node, not to other steps: spots at 0, 10 and 20 give nodes at 0 and 20.
// Parts without a build model are left out of m_iBuildStepCount.
void building::createBuildNodes()
{
    int32_t total = 0;
    for (buildingPart* part : m_aParts) {
        if (part->m_iBuildModel == -1) continue;
        for (buildStep& step : part->m_aBuildSteps) {
            const vec3 at = step.m_pStage ? step.m_pStage->m_vWorkPos : vec3();
            const vec3 spot = part->m_matWorld.transformPoint(vec3(at.x + 5.0f, at.y, at.z + 5.0f));
            NavNode* shared = nullptr;
            for (NavNode* node : m_aBuildNodes)
                if (node && vec2(node->vPos.x - spot.x, node->vPos.z - spot.z).length() < kSharedBuilderNodeDistance) {
                    shared = node;
                    break;
                }
            if (!shared) {
                {
                    // Reached only through the links the site posts for it.
                    builderNodeScope marking;
                    shared = addNode(spot, false, false, true, true);
                }
                if (shared) {
                    // A kind that places its nodes itself has them marked here;
                    // the game's own were marked before they were posted.
                    if (!shared->bBuildingNode) builderNodeScope::mark(*shared);
                    m_aBuildNodes.push(shared);
                }
            }
            step.m_pBuilderNode = shared;
        }
        total += part->m_aBuildSteps.size();
    }
    m_iBuildStepCount = total;
}

// Returns a pointer into the part's own list, or null with a logged warning when an index is out
// of range, so callers must test it.
buildStep* building::findBuildStep(const int& part, const int& step, const char* what)
{
    if (part < 0 || part >= m_aParts.size() || step < 0 || step >= m_aParts[part]->m_aBuildSteps.size()) {
        logLine("WARNING: %s: %s names build step %d of part %d, which it does not have", m_sTypeName.c_str(), what,
                step, part);
        return nullptr;
    }
    return &m_aParts[part]->m_aBuildSteps[step];
}

// The step goes to RISING, not BUILT: it counts as started and standing at once, but not yet as
// progress.
void building::completeBuildStep(const int& part, const int& step)
{
    if (buildStep* done = findBuildStep(part, step, "a finished work step")) done->m_iState = buildStep::RISING;
}

void building::onConstructionFinished()
{
    logLine("%s building::onConstructionFinished", m_sTypeName.c_str());
    if (!m_bNoConstruction) {
        // The site's group walls are taken out before addWalls(-1), so the sweep cannot catch
        // walls added there. Going backwards keeps the remaining indices valid, and inserting at
        // the front keeps the walls in their order.
        chunk_array<NavWall*> temporary;
        for (int32_t i = m_aWalls.size() - 1; i >= 0; --i)
            if (m_aWalls[i] && m_aWalls[i]->bGroupWall) {
                temporary.insert(0, m_aWalls[i]);
                m_aWalls.erase(i);
            }
        postWallsDeleteRequest(worldNavQueue(), temporary);
    }
    addWalls(-1);
    createDoors();
    createDoorNodes(false);
    if (!m_bNoConstruction) {
        removeConstructionNodes();
        gpWorld->updateBuilders(true);
    } else {
        gpWorld->m_aProjects.removeAll(this);
    }
    // A fence run shared with a neighbour stays the neighbour's.
    for (int32_t i = 0; i < m_aFenceSections.size();) {
        bool shared = false;
        for (base* e : gpWorld->m_aEnts) {
            if (e == this || !e || !e->isBuilding()) continue;
            auto* other = static_cast<building*>(e);
            // A building still being placed has no claim on a run, so this one keeps it.
            if (other->m_eState == PLACING) continue;
            for (const fence_section& theirs : other->m_aFenceSections)
                shared = shared || sameRun(m_aFenceSections[i], theirs);
            if (shared) break;
        }
        if (shared)
            m_aFenceSections.erase(i);
        else
            ++i;
    }
    if (gpWorld->isSelected(this)) gpWorld->m_seams.frontEnd().refreshSelection();
}

} // namespace ent
