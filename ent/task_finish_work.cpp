/*
 * Finishes the steps of the daily round: shifts, the search for the next job, pay, family,
 * shopping and field work. finishWorkCycleStep chooses a helper by the step's kind. The job
 * helpers first check that the citizen is rested, then ask a building for a plan, and handOver
 * makes that plan the agent's task. When no plan is found, most of them end the shift. The work
 * loop and the labor search add their own kind of step to the end of new plans, which is what
 * keeps the round going.
 */
#include <algorithm>

#include "buildings/building.h"
#include "core/log.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/citizen_records.h"
#include "ent/family.h"
#include "ent/nav_node.h"
#include "ent/task_finish.h"
#include "world/world_state.h"

namespace ai {

namespace {

// Money kinds of the treasury's yearly record.
constexpr int MONEY_EARNED = 6;
constexpr int MONEY_PAID_TO_FAMILY = 8;
// The Department of Security's head keeps watch instead of working.
constexpr int SECURITY_DEPARTMENT = 3;

// A null citizen counts as not rested, so a true result also proves the pointer. The limit is
// exclusive: a tiredness of 0.99 passes, 1.0 does not.
bool isRested(const ent::citizen* c) { return c && c->m_flTiredness < 1.0f; }

// Gives the agent a new plan in place of the one being finished, so callers return its result at
// once. Without an agent the new plan is dropped and the step merely completes.
stepOutcome handOver(stepContext& c, std::shared_ptr<task> next)
{
    if (!c.agent) return stepOutcome::COMPLETES;
    c.agent->setTask(std::move(next), false);
    return stepOutcome::HANDS_OVER;
}

// The plan ends back at the laborer's own step, so he comes for the next job.
void appendSeekLabor(task& plan)
{
    // An empty plan has no last node to ask for, so its labor step is added without one.
    NavNode* last = plan.hasActions() ? plan.getLastNode() : nullptr;
    plan.addAction(last, 0.0f, nullptr, action::SEEK_LABOR, false, -1, nullptr, 0.0f);
}

// The citizen is marked at work before his building is asked for a plan. If he is tired, has no
// workplace, or the building has nothing for him, the shift ends instead.
stepOutcome nextWorkTask(stepContext& c)
{
    ent::citizen* w = c.citizen;
    if (isRested(w) && w->m_pWorkplace) {
        w->m_bAtWork = true;
        w->m_flFatigue = 1.0f;
        if (ent::building* b = c.targetBuilding())
            if (std::shared_ptr<task> next = b->getNextTask(w)) return handOver(c, std::move(next));
    }
    if (w) endShift(*w);
    return stepOutcome::COMPLETES;
}

// Looks beyond the citizen's own workplace: the world names the project, and the supply plan is
// made for that site with the cart he already has. Unlike nextWorkTask, this requires him to be at
// work already.
stepOutcome nextBuilderTask(stepContext& c)
{
    ent::citizen* w = c.citizen;
    if (isRested(w) && w->m_bAtWork && w->m_pWorkplace) {
        if (ent::building* project = gpWorld ? gpWorld->getNextProject(true, false) : nullptr) {
            // The list of needs is rebuilt before it is queried, so the check below sees the
            // project's present state.
            project->rebuildNeededResources();
            if (project->getDeliverableNeeds(false) > 0) {
                std::shared_ptr<task> next;
                project->getConstructionSupplyTask(next, w, w->m_pCart);
                if (next) return handOver(c, std::move(next));
            }
        }
    }
    if (w) endShift(*w);
    return stepOutcome::COMPLETES;
}

// A taken post goes from the list with every copy of it.
void removeEntStat(chunk_array<entStatRecord>& list, const entStatRecord& record)
{
    // Runs from the back, so that erasing an entry does not shift one that is still to be looked
    // at.
    for (int32_t i = list.size() - 1; i >= 0; --i) {
        const entStatRecord& r = list[i];
        if (r.m_iSex == record.m_iSex && r.m_pBuilding == record.m_pBuilding && r.m_bLaborer == record.m_bLaborer &&
            r.m_bManager == record.m_bManager && r.m_iNeedsEducation == record.m_iNeedsEducation)
            list.erase(i);
    }
}

// A post with sex 2 is open to both; any other value must equal the citizen's own.
bool wantsSex(const entStatRecord& r, int sex) { return r.m_iSex == 2 || r.m_iSex == sex; }

// The old workplace is given up first, even if no new job turns up. Then the first matching
// laborer post whose building offers a transport plan is taken, in list order. A post without a
// plan is passed over and stays listed.
stepOutcome seekLabor(stepContext& c)
{
    ent::citizen* w = c.citizen;
    if (!w) return stepOutcome::COMPLETES;
    if (w->m_pWorkplace) {
        w->m_pWorkplace->removeLaborer(w);
        w->m_pWorkplace = nullptr;
    }
    if (isRested(w) && gpWorld) {
        gpWorld->updateStatistics();
        chunk_array<entStatRecord>& jobs = gpWorld->m_aEntStats;
        for (int32_t i = 0; i < jobs.size(); ++i) {
            // This is a copy on purpose: removeEntStat erases from the same list while comparing
            // against it, and a reference into the list would change or dangle.
            const entStatRecord job = jobs[i];
            if (!job.m_bLaborer || !job.m_pBuilding || !wantsSex(job, w->m_iSex)) continue;
            std::shared_ptr<task> next = job.m_pBuilding->getTransportTask(w);
            if (!next) continue;
            appendSeekLabor(*next);
            w->m_pWorkplace = job.m_pBuilding;
            job.m_pBuilding->m_aLaborers.push(w);
            removeEntStat(jobs, job);
            return handOver(c, std::move(next));
        }
    }
    endShift(*w);
    return stepOutcome::COMPLETES;
}

// Having no cart plan does not end the shift: the step completes and the citizen stays at work.
// Only one who is off work, tired or without a workplace has his state reset.
stepOutcome nextCartTask(stepContext& c)
{
    ent::citizen* w = c.citizen;
    if (!w) return stepOutcome::COMPLETES;
    if (w->m_bAtWork && isRested(w) && w->m_pWorkplace) {
        if (std::shared_ptr<task> next = w->m_pWorkplace->planCartTask(w, w->m_pCart)) {
            w->m_flFatigue = 1.0f;
            return handOver(c, std::move(next));
        }
        return stepOutcome::COMPLETES;
    }
    w->m_bAtWork = false;
    w->m_flTiredness = 0.0f;
    return stepOutcome::COMPLETES;
}

bool headsSecurity(const ent::citizen* w)
{
    // The size test comes first because index 3 exists only from four departments upward.
    return gpWorld && gpWorld->m_aDepartments.size() > SECURITY_DEPARTMENT &&
           gpWorld->m_aDepartments[SECURITY_DEPARTMENT].m_pHead == w;
}

stepOutcome workLoop(stepContext& c)
{
    ent::citizen* w = c.citizen;
    if (!w) return stepOutcome::COMPLETES;
    // Older saves name the post only as the step's target.
    ent::building* site = c.secondBuilding() ? c.secondBuilding() : c.targetBuilding();
    // A guard point counts as the post even though it is not the citizen's workplace; any other
    // site must be the workplace itself.
    const bool atItsPost = site && (site == w->m_pWorkplace || site->isType(str("building_guard_point")));
    if (!isRested(w) || !w->m_pWorkplace || !atItsPost) {
        w->m_bAtWork = false;
        w->m_flTiredness = 0.0f;
        return stepOutcome::COMPLETES;
    }
    w->m_bAtWork = true;
    if (headsSecurity(w)) return stepOutcome::STAYS;
    std::shared_ptr<task> next = site->m_pManager == w ? site->getManagerTask(w) : site->getNextTask(w);
    // With no plan from the site, an empty one is made that holds just the loop step, so the
    // worker asks again later. A plan flagged m_bWorkLoop gets the same step after its own, and
    // any other plan is handed over as it is. The random 1.5 to 3.0 keeps workers from all asking
    // in step.
    const bool loopBack = !next || next->m_bWorkLoop;
    if (!next) next = std::make_shared<task>();
    if (loopBack)
        next->addAction(site->getEntranceNode(), randomFloat(1.5f, 3.0f), nullptr, action::WORK_LOOP, false, -1, site,
                        0.0f);
    w->m_flFatigue = 1.0f;
    return handOver(c, std::move(next));
}

stepOutcome becomeManager(stepContext& c)
{
    ent::citizen* w = c.citizen;
    if (!w) return stepOutcome::COMPLETES;
    if (ent::building* old = w->m_pWorkplace) {
        old->fireWorker(w);
        // Cleared after fireWorker, so the old building ends with the flag down whatever the
        // firing did to it.
        old->m_bManagerVacant = false;
    }
    if (ent::building* b = c.secondBuilding()) b->setManager(w);
    return stepOutcome::COMPLETES;
}

// Once the whole family is in, the member who waited for them is no longer
// bound to the house; a family none of whose members still has a home
// leaves the dwelling.
stepOutcome awaitFamily(stepContext& c)
{
    ent::building* dwelling = c.targetBuilding();
    if (!dwelling) return stepOutcome::COMPLETES;
    if (!dwelling->allMembersHome()) return stepOutcome::STAYS;
    logLine("everyone at home");
    if (c.citizen) c.citizen->m_pHome = nullptr;
    ent::family* household = dwelling->m_pFamily;
    if (!household) return stepOutcome::COMPLETES;
    // One member who still has a home is enough to keep the dwelling. Otherwise both directions of
    // the link are cut, the family's pointer and the building's, so neither side goes on naming
    // the other.
    for (const ent::citizen* member : household->m_aMembers)
        if (member && member->m_pHome) return stepOutcome::COMPLETES;
    household->m_pDwelling = nullptr;
    dwelling->setFamily(nullptr);
    if (gpWorld && gpWorld->isSelected(dwelling)) gpWorld->m_seams.frontEnd().refreshSelection();
    return stepOutcome::COMPLETES;
}

// The home plans the next shop; when it put steps before this one, the
// first later shopping step moves to where the new front step is.
stepOutcome shoppingStep(stepContext& c)
{
    // Only the address is kept, to tell afterwards whether goShopping put another step in front.
    // If the front is unchanged, there is nothing more to buy and the step completes.
    action* const before = &c.step;
    std::shared_ptr<task> self = c.plan.weak_from_this().lock();
    if (self && c.citizen && c.citizen->m_pHome) c.citizen->m_pHome->goShopping(self, c.citizen);
    if (c.plan.front() == before) return stepOutcome::COMPLETES;
    NavNode* node = c.plan.front() ? c.plan.front()->m_pNode : nullptr;
    // Starts at 1 because index 0 is the new front step. With a front step at node A and this step
    // behind it at B, this step is moved to A and the search stops there.
    for (int32_t i = 1; i < c.plan.m_aActions.size(); ++i) {
        action& later = *c.plan.m_aActions[i];
        if (later.m_iKind != action::SHOPPING_STEP) continue;
        if (later.m_pNode != node) {
            // The new node gains its count before the old one loses its own, the order
            // moveStepNode also keeps.
            if (node) node->addRef();
            if (later.m_pNode) later.m_pNode->release();
            later.m_pNode = node;
        }
        break;
    }
    return stepOutcome::STAYS;
}

// With an agent this answers STAYS even when there is no building to queue at, so the step is not
// completed from here.
stepOutcome joinQueue(stepContext& c)
{
    if (!c.agent) return stepOutcome::COMPLETES;
    if (ent::building* b = c.targetBuilding()) b->addToWaitingList(c.agent);
    c.agent->startWaiting();
    return stepOutcome::STAYS;
}

// Row -1 stands for the main path and skips the range check. With four rows, 0 to 3 are accepted,
// while 4 or -2 logs a warning and completes the step without starting a path.
stepOutcome followField(stepContext& c, int row)
{
    ent::building* field = c.targetBuilding();
    if (!field) return stepOutcome::COMPLETES;
    if (row != -1 && (row < 0 || row >= field->getFieldRowCount())) {
        logLine("WARNING: field row %d out of range in FOLLOW_PATH", row);
        return stepOutcome::COMPLETES;
    }
    if (c.agent) c.agent->startFieldPath(field, row);
    return stepOutcome::COMPLETES;
}

stepOutcome planHarvestTransport(stepContext& c)
{
    // The second entity fills in for a missing first one before the farm is looked up.
    if (!c.step._pEnt) c.step._pEnt = c.step.m_pSecondEnt;
    ent::building* farm = c.targetBuilding();
    if (!farm) return stepOutcome::COMPLETES;
    std::shared_ptr<task> next = farm->planHarvestTransport(c.agent, true);
    if (!next) return stepOutcome::COMPLETES;
    appendSeekLabor(*next);
    return handOver(c, std::move(next));
}

} // namespace

stepOutcome finishWorkCycleStep(stepContext& c)
{
    ent::citizen* w = c.citizen;
    switch (c.step.m_iKind) {
    case action::EARN_MONEY: ent::citizen::addMoneyFlow(c.step.m_flParam, MONEY_EARNED); return stepOutcome::COMPLETES;
    case action::PAY_FAMILY:
        // The same sum is booked twice with opposite signs: a payment of 50 enters the record as
        // -50 and raises the family's money by 50.
        ent::citizen::addMoneyFlow(-c.step.m_flParam, MONEY_PAID_TO_FAMILY);
        if (w && w->getFamily()) w->getFamily()->m_flMoney += c.step.m_flParam;
        return stepOutcome::COMPLETES;
    case action::START_SHIFT:
        if (w) {
            w->m_bAtWork = true;
            w->m_flTiredness = 0.0f;
            w->m_flFatigue = 0.0f;
        }
        return stepOutcome::COMPLETES;
    case action::NEXT_WORK_TASK: return nextWorkTask(c);
    case action::NEXT_BUILDER_TASK: return nextBuilderTask(c);
    case action::SEEK_LABOR: return seekLabor(c);
    case action::NEXT_CART_TASK: return nextCartTask(c);
    case action::WORK_LOOP: return workLoop(c);
    case action::BECOME_MANAGER: return becomeManager(c);
    case action::ARRIVE_HOME:
        if (w) w->m_bAtHome = true;
        return stepOutcome::COMPLETES;
    case action::AWAIT_FAMILY: return awaitFamily(c);
    case action::LEARN:
        if (w) w->m_flEducation += 0.01f;
        return stepOutcome::COMPLETES;
    case action::SHOPPING_STEP: return shoppingStep(c);
    case action::JOIN_QUEUE: return joinQueue(c);
    case action::FOLLOW_PATH: return followField(c, static_cast<int>(c.step.m_flParam));
    case action::FOLLOW_MAIN_PATH: return followField(c, -1);
    case action::PLAN_HARVEST_TRANSPORT: return planHarvestTransport(c);
    default: return stepOutcome::COMPLETES;
    }
}

} // namespace ai
