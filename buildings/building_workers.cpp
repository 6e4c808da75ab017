/*
 * Keeps a building's staff: hiring, firing and dismissing workers, laborers and the manager,
 * counting vacancies and paying wages. The link has two sides, the building's lists and each
 * citizen's m_pWorkplace, and the methods that release a living person undo both. People on their
 * way to a shift are turned back, while those already at work finish what they are doing. Wanted
 * numbers steer the vacancy counts, and seasonal hiring rewrites the wanted workers by month.
 * Freed citizens take a separate path that compares pointers without reading through them.
 */
#include "buildings/building.h"

#include <algorithm>

#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/task.h"
#include "world/economy_stats.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Returns -1 for a citizen with no task or an empty one, so callers can compare the result with
// action kinds without checking further. The citizen himself must not be null.
int firstActionKind(const citizen* c)
{
    const std::shared_ptr<ai::task>& task = c->m_pTask;
    if (!task || !task->hasActions()) return -1;
    return task->front()->m_iKind;
}

// A citizen on his way to start a shift turns back; one already inside
// keeps what he is doing.
void stopWalkToWork(citizen* c)
{
    // WORK_LOOP at the front of the task while he is not yet at work means that he is still on the
    // way. Any other errand is left alone.
    if (c->m_bAtWork || firstActionKind(c) != ai::action::WORK_LOOP) return;
    c->setTask(nullptr, true);
    c->m_eMode = agent::MODE_IDLE;
    c->m_aPath.clear();
}

// The month of the year, January 0.
int monthIndex() { return static_cast<int>(gpWorld->m_dYearTime * 0.0006) % 12; }

// Pays one person from the treasury into the household.
void payPerson(citizen* c, float pay)
{
    // Income belongs to the family, not to the person. The salary is booked against the treasury
    // whether or not there is a family to receive it.
    if (c->m_pFamily) c->m_pFamily->m_flMoney += pay;
    gpWorld->addMoneyFlow(-pay, MONEY_SALARY);
}

} // namespace

// Fills only the building's side of the link. The worker's m_pWorkplace must be set to this
// building as well, or payWages() drops him from the list unpaid.
void building::addWorker(citizen* worker) { m_aWorkers.push(worker); }

// Also accepts the manager, who is passed on to setManager(). Someone who is not on the worker
// list is left untouched.
void building::fireWorker(citizen* worker)
{
    if (worker && worker == m_pManager) {
        setManager(nullptr);
        return;
    }
    const int32_t index = m_aWorkers.indexOf(worker);
    if (index < 0 || !worker) return;
    const int kind = firstActionKind(worker);
    // Covers walks to a construction site as well as walks to a shift, which stopWalkToWork() does
    // not.
    if (!worker->m_bAtWork && (kind == ai::action::WORK_LOOP || kind == ai::action::GO_TO_SITE))
        worker->setTask(nullptr, true);
    worker->m_pWorkplace = nullptr;
    m_aWorkers.erase(index);
}

// The old manager is released before the new one is linked, so passing the same person again still
// ends with the workplace set. Null leaves the post empty.
void building::setManager(citizen* manager)
{
    if (m_pManager) {
        m_pManager->m_pWorkplace = nullptr;
        stopWalkToWork(m_pManager);
    }
    if (manager) manager->m_pWorkplace = this;
    m_pManager = manager;
    // An empty post is flagged as vacant except in a church, where the flag keeps its earlier
    // value.
    if (manager)
        m_bManagerVacant = false;
    else if (!isChurch())
        m_bManagerVacant = true;
}

// Workers are turned back if they are still walking to a shift; laborers only lose their workplace
// and keep their current task. Unlike setManager(nullptr), removing the manager here does not flag
// the post as vacant.
void building::dismissAll(const bool& withManager)
{
    for (citizen* worker : m_aWorkers) {
        if (!worker) continue;
        worker->m_pWorkplace = nullptr;
        stopWalkToWork(worker);
    }
    m_aWorkers.clear();
    for (citizen* laborer : m_aLaborers)
        if (laborer) laborer->m_pWorkplace = nullptr;
    m_aLaborers.clear();
    if (withManager && m_pManager) {
        stopWalkToWork(m_pManager);
        m_pManager->m_pWorkplace = nullptr;
        m_pManager = nullptr;
    }
}

// Removes each occurrence of the pointer. It compares addresses only, because the object may
// already be freed, and walks backwards so that an erase does not shift entries still to be
// checked.
void building::dropCitizen(chunk_array<citizen*>& list, const base* freed)
{
    for (int32_t i = list.size() - 1; i >= 0; --i)
        if (static_cast<const base*>(list[i]) == freed) list.erase(i);
}

// Unlike fireWorker(), this must not touch the citizen's task or workplace, since the memory may
// be gone. getPupils() gives null for a building without pupils.
void building::forgetFreedStaff(const base* freed)
{
    dropCitizen(m_aWorkers, freed);
    dropCitizen(m_aLaborers, freed);
    if (m_pManager == freed) m_pManager = nullptr;
    if (chunk_array<citizen*>* pupils = getPupils()) dropCitizen(*pupils, freed);
}

void building::removeLaborer(base* laborer)
{
    // The cast serves only to compare pointers; nothing is read through it before the laborer is
    // found in the list.
    const int32_t index = m_aLaborers.indexOf(static_cast<citizen*>(laborer));
    if (index < 0 || !laborer) return;
    m_aLaborers[index]->m_pWorkplace = nullptr;
    m_aLaborers.erase(index);
    // The open vacancy lists of the properties panel are rebuilt by the panel
    // from the world's selection; nothing to do while no panel shows them.
}

bool building::isWorker(citizen* c) const { return m_aWorkers.contains(c); }

bool building::isLaborer(base* c) const { return m_aLaborers.contains(static_cast<citizen*>(c)); }

// Only a building site or an active building hires. Four wanted and three employed give 1; more
// employed than wanted gives 0, not a negative number.
int building::getWorkerVacancies() const
{
    if (m_eState != CONSTRUCTION && m_eState != ACTIVE) return 0;
    return std::max(0, m_iWantedWorkers - m_aWorkers.size());
}

// Starts from the plain shortfall against the wanted number. An active building with room for more
// laborers can add one place for fetching a resource and one for being emptied: with none wanted,
// none employed and a maximum of 2, both reasons together give 2.
int building::getLaborerVacancies()
{
    int vacancies = std::max(0, m_iWantedLaborers - m_aLaborers.size());
    if (m_eState == ACTIVE && m_aLaborers.size() < m_iMaxLaborers && vacancies < m_iMaxLaborers) {
        const resource fetch = chooseResourceToFetch();
        // Amounts up to 0.01 are treated as nothing to fetch, and a place opens only if delivery
        // by cart or by hand is allowed.
        if (fetch.m_eType != resource::NONE && fetch.m_flAmount > 0.01f && (m_bLaborerByCart || m_bLaborerByHands))
            ++vacancies;
        if (m_bEmptying && getTotalResourceAmount(false, false, false) != 0.0f) return vacancies + 1;
    }
    return vacancies;
}

// Overwrites the wanted number with the one for the current month, so a number set by hand does
// not last while seasonal hiring is on.
void building::updateSeasonalHiring()
{
    if (!m_bSeasonalHiringAllowed || !m_bSeasonalHiring) return;
    m_iWantedWorkers = m_abSeasonMonths[monthIndex()] ? m_iInSeasonWorkers : m_iOffSeasonWorkers;
    // Fires from the end of the list, so the workers added last go first. With 5 workers and 2
    // wanted, indexes 4, 3 and 2 go. Going backwards keeps the lower indexes valid while
    // fireWorker() erases.
    for (int32_t i = m_aWorkers.size() - 1; i >= std::max(0, m_iWantedWorkers); --i) fireWorker(m_aWorkers[i]);
}

// Wages are monthly rates, and 0.0006 * elapsed is the share of a month: a monthly wage of 10 over
// 1000 time units pays 6.
void building::payWages(const double& elapsed)
{
    const float workerPay = static_cast<float>(gpWorld->m_flBasicWage * m_flWorkerWageFactor * 0.0006 * elapsed);
    // Doubles as a cleanup: null entries and workers who now belong elsewhere are erased without
    // pay. The index moves on only after a payment, because an erase puts the next worker in the
    // same slot.
    for (int32_t i = 0; i < m_aWorkers.size();) {
        citizen* worker = m_aWorkers[i];
        if (worker && worker->m_pWorkplace == this) {
            payPerson(worker, workerPay);
            ++i;
        } else {
            m_aWorkers.erase(i);
        }
    }
    const float laborerPay = static_cast<float>(gpWorld->m_flLaborerWage * m_flLaborerWageFactor * 0.0006 * elapsed);
    for (citizen* laborer : m_aLaborers)
        if (laborer && laborer->isCitizen()) payPerson(laborer, laborerPay);
    if (m_pManager) {
        // The manager earns one and a half times the basic wage, and the building's worker wage
        // factor does not apply.
        const float managerRate = gpWorld->m_flBasicWage * 1.5f;
        payPerson(m_pManager, static_cast<float>(managerRate * 0.0006 * elapsed));
    }
}

} // namespace ent
