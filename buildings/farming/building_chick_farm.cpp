/*
 * Runs a chicken coop: each active frame it counts the flock, lays and hatches eggs, takes feed
 * and water, and lets a chicken die when want lasts too long. A relocation passes through three
 * steps: assignRelocation marks chickens and raises the target's expected counts, relocate puts
 * them in a worker's plan and takes them off the list, and arriveEnt enters them at the target and
 * lowers those counts. A chicken's m_pRelocation and m_pFarm tell which step it is in, so every
 * path that removes one must keep them and the counts in step. Bought chickens come through
 * receiveChickens instead.
 */
#include "buildings/farming/building_chick_farm.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/farming/animal_pen.h"
#include "buildings/production/burn_works.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/citizen.h"
#include "ent/livestock_chick.h"
#include "ent/plan_type.h"
#include "ent/planned_steps.h"
#include "ent/task.h"
#include "trade/deal.h"
#include "world/front_end_seam.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr std::initializer_list<resource::type> kChickenFeeds = {resource::WHEAT, resource::BARLEY, resource::BUCKWHEAT,
                                                                 resource::SUNFLOWER, resource::LINSEED};
// Local coordinates: a fresh chicken is put between 10 and 90 in x and between -60 and 10 in z.
const animalPen::yardWalk kChickenWalk = {10.0f, 80.0f, -60.0f, 70.0f, 20.0f, 70.0f, -60.0f, 0.0f, 15.0f};
// Built from the two constants above and must stay below them, since objects at this level are
// initialised in the order they are defined.
const penLayout kCoopLayout = {kChickenFeeds, kChickenWalk, vec3(-60.0f, 0.0f, 0.0f), vec3(-20.0f, 0.0f, 40.0f), 1.0f};
constexpr const char* kCoopLoop = "sounds/chicken_loop.wav";
// One twelfth of the 20000 units of a game year, that is, one month; lay divides it by the flock's
// laying rate.
constexpr float kLayInterval = 1666.6667f;
// Lost relocations are looked for once in this many frames.
constexpr int kLostCheckFrames = 30;

bool isChicken(const base* e) { return animalPen::isKept(e, "chick"); }

// Whether some agent's plan, current or queued, still brings the chicken in.
bool chickenCarried(const chick& c, const base* target)
{
    // With no world there are no plans to search, so the chicken counts as carried and is not
    // taken for lost.
    if (!gpWorld) return true;
    return someAgentPlansStep(*gpWorld, [&c, target](const ai::action& step) {
        return step.m_iKind == ai::action::ENTER_BUILDING && step._pEnt == &c && step.m_pSecondEnt == target;
    });
}

// The coop's record after the building's, up to its chickens, in file order.
auto coopFields(building_chick_farm& f)
{
    // Saving and loading both walk this one tuple, so a field added, removed or moved here changes
    // the layout of the record for both.
    return std::tie(f.m_flShortageDeadline, f.m_flNextLayTime, f.m_iLivestockLimit, f.m_iHatchlingsLimit,
                    f.m_iRelocateAdults, f.m_iRelocateHatchlings, f.m_iExpectedChickens, f.m_pRelocationTarget,
                    f.m_pDeliveringTrader);
}

} // namespace

building_chick_farm::building_chick_farm() : pen_keeper(MAX_WORKERS_HERE, LIMIT_MAX, kCoopLayout) {}

void building_chick_farm::init()
{
    building::init();
    // Parts are added only when there are none, so a building that already has its model does not
    // get a second one.
    if (m_aParts.isEmpty()) addTownPart(*this, "building_chick_farm.tst", "building_chick_farm.build");
    m_vWoodStack = vec3();
    keepWorkPlaces(MAX_WORKERS_HERE);
    requestByDefault(*this, {{resource::WATER, REQUEST_PER_ORDER},
                             {resource::WHEAT, REQUEST_PER_ORDER},
                             {resource::BARLEY, 0.0f},
                             {resource::BUCKWHEAT, 0.0f},
                             {resource::SUNFLOWER, 0.0f},
                             {resource::LINSEED, 0.0f}});
    createFence(str("fence_low14sections.tst"));
    animalPen::dropStrangers(m_aChickens, "chick", className(), "chicken");
    if (m_pRelocationTarget && !m_pRelocationTarget->isType(str("building_chick_farm"))) {
        logLine("WARNING: %s: the relocation target is no chicken coop; the relocation is dropped", className());
        m_pRelocationTarget = nullptr;
    }
}

// ---- Record ----------------------------------------------------------------

void building_chick_farm::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, coopFields(*this));
    animalPen::saveList(ar, m_aChickens);
    // Written after the chickens and outside coopFields, so load must read it at this same place,
    // after the list.
    ar.writeInt(m_iChickensOrdered);
}

void building_chick_farm::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, coopFields(*this));
    animalPen::loadList(ar, m_aChickens, className());
    ar.readInt(m_iChickensOrdered);
    for (float* timer : {&m_flShortageDeadline, &m_flNextLayTime})
        recordFields::repairDeadline(*timer, className(), "a timer");
    for (int32_t* limit : {&m_iLivestockLimit, &m_iHatchlingsLimit})
        recordFields::repairRange(*limit, LIMIT_MAX, className(), "a limit of");
    // A negative count would add places in getFreeAnimalPlaces: with -5 expected, the coop would
    // seem to have five more than its limit allows.
    for (int32_t* count : {&m_iRelocateAdults, &m_iRelocateHatchlings, &m_iExpectedChickens, &m_iChickensOrdered}) {
        if (*count >= 0) continue;
        logLine("WARNING: %s: a count of %d is below zero; it is set to 0", className(), *count);
        *count = 0;
    }
}

// ---- Links -----------------------------------------------------------------

chunk_array<chunk_array<vec3>> building_chick_farm::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-95.0f, 0.0f, -100.0f), vec3(20.0f, 0.0f, -100.0f), vec3(20.0f, 0.0f, 35.0f),
                                   vec3(-95.0f, 0.0f, 35.0f)});
}

bool building_chick_farm::canDemolish(wstr& reason)
{
    // Settling lost chickens first moves them from the expected count into the list. They still
    // block the demolition, but now as residents the player can relocate.
    dropLostRelocations();
    if (!m_aChickens.isEmpty() || m_iExpectedChickens >= 1) {
        reason = translateWord(str("Need to relocate chickens first"));
        return false;
    }
    return building::canDemolish(reason);
}

// The pointer is not only compared: its type and m_pRelocation are read too, so this has to be
// called while the object is still intact.
void building_chick_farm::forgetFreed(base* freed)
{
    for (int i = m_aChickens.size() - 1; i >= 0; --i)
        if (static_cast<base*>(m_aChickens[i]) == freed) m_aChickens.erase(i);
    pen_keeper::forgetFreed(freed);
    if (static_cast<base*>(m_pRelocationTarget) == freed) m_pRelocationTarget = nullptr;
    // A chicken on its way here that is freed will never arrive.
    if (freed && isChicken(freed) && static_cast<chick*>(freed)->m_pRelocation == this)
        forgetExpected(*static_cast<chick*>(freed));
}

int building_chick_farm::getFreeAnimalPlaces()
{
    // Chickens on their way and chickens ordered take up places already: a limit of 20 with 12
    // living, 3 expected and 5 ordered leaves 0. The result goes below zero when the limit is
    // lowered under the flock.
    return m_iLivestockLimit - m_aChickens.size() - m_iExpectedChickens - m_iChickensOrdered;
}

bool building_chick_farm::isAdult(const agent* c) { return c->m_flAge >= ADULT_AGE; }

int building_chick_farm::countAdults() const
{
    int adults = 0;
    for (const chick* c : m_aChickens)
        if (c && isAdult(c)) ++adults;
    return adults;
}

// ---- The yard's life -------------------------------------------------------

void building_chick_farm::update()
{
    if (m_eState == ACTIVE) {
        // Must come before the counts, because hatchlings are reckoned as all minus adults and a
        // broken entry would pass for one.
        dropBroken();
        const int adults = countAdults();
        // Both counts are taken before lay, so a chicken hatched in this frame starts to eat in
        // the next.
        const int all = m_aChickens.size();
        sound(adults);
        lay(adults, all - adults);
        if (all > 0) {
            // A hatchling eats half of what an adult does: 10 adults and 4 hatchlings count as 12
            // eaters. Water is drunk at twice the weight of the feed.
            const float eaten = (static_cast<float>(adults) + 0.5f * static_cast<float>(all - adults)) *
                                animalPen::frameStep() * UPKEEP_PER_MONTH * animalPen::MONTH_RATE;
            animalPen::eatAndDrink(*this, kChickenFeeds, eaten, 2.0f * eaten);
            checkShortage();
        }
        crow(adults);
    } else {
        // The yard is silent once its demolition starts, not only when the
        // last step of the site is gone; a cancelled demolition starts the
        // loop again when the coop is back in use.
        m_Loop.stop();
    }
    // Stands outside the ACTIVE branch so that chickens awaited are looked after in every state.
    // The search goes through all entities and plans, hence the pause between checks.
    if (m_iExpectedChickens > 0 && --m_iFramesToLostCheck <= 0) {
        m_iFramesToLostCheck = kLostCheckFrames;
        dropLostRelocations();
    }
    building::update();
}

void building_chick_farm::dropBroken()
{
    for (int i = m_aChickens.size() - 1; i >= 0; --i) {
        if (isChicken(m_aChickens[i])) continue;
        logLine("ERROR: found broken chick pointer");
        m_aChickens.erase(i);
    }
}

// The loop's level follows the adults: ten or more give the full level.
void building_chick_farm::sound(int adults)
{
    const float level = std::min(1.0f, 0.1f * static_cast<float>(adults)) * 0.8f;
    m_Loop.update(kCoopLoop, m_vPos, true, level);
}

// A rooster now and then, on the world's real time: the player hears it at
// the same pace at every game speed. Which one and when is the player's
// alone, so the draws leave the game's sequence alone.
void building_chick_farm::crow(int adults)
{
    const float now = gpWorld ? static_cast<float>(gpWorld->realSeconds()) : 0.0f;
    // With three adults or fewer the time is left as it is, so once it has passed the fourth adult
    // brings a call at once.
    if (now < m_flNextSoundTime || adults <= 3) return;
    char name[32];
    std::snprintf(name, sizeof(name), "sounds/rooster_%d.wav", 1 + soundRandom() % 3);
    seams::audio().playSound3D(str(name), m_vPos, 1.0f, CALL_RANGE);
    m_flNextSoundTime = now + 40.0f + 110.0f * soundFraction();
}

// Creates a chicken that already belongs to this coop. The entity is handed to the world's
// m_aNewEnts, while m_aChickens holds a plain pointer to it, so the list must drop it when it dies
// or is freed. The zero vector asks for any point of the pen's box.
chick* building_chick_farm::newChicken(float age)
{
    chick* c = new chick();
    c->setPosition(yardPointFrom(vec3()));
    c->setRotation(350.0f * animalPen::unitDraw());
    c->m_flAge = age;
    c->m_pFarm = this;
    c->m_bResident = true;
    if (gpWorld) gpWorld->m_aNewEnts.push(c);
    c->setTypeName();
    m_aChickens.push(c);
    return c;
}

void building_chick_farm::lay(int adults, int hatchlings)
{
    // While one of these is lacking, m_flNextLayTime stands still. If it has passed by the time
    // laying can go on, eggs come at once.
    if (adults < 2 || !hasFeed() || m_aWorkers.isEmpty()) return;
    const float now = animalPen::gameTime();
    if (now < m_flNextLayTime) return;
    // At -1 no laying has been scheduled yet: this pass only sets the first time and gives no
    // eggs.
    if (m_flNextLayTime != -1.0f) {
        // Gives 8 to 12 eggs.
        const float eggs = static_cast<float>(8 + gameRandom() % 5);
        addResource(resource::CHICKEN_EGG, eggs);
        if (gpWorld) gpWorld->addResourceProduced(resource::CHICKEN_EGG, eggs);
        // The hatchling uses up one egg, which is also taken off the production figure: of 10
        // laid, 9 stay in stock and 9 are counted. At most one hatches per laying.
        if (hatchlings < m_iHatchlingsLimit) {
            newChicken(0.0f);
            addResource(resource::CHICKEN_EGG, -1.0f);
            if (gpWorld) gpWorld->addResourceProduced(resource::CHICKEN_EGG, -1.0f);
            refreshPanel();
        }
    }
    const int month = gpWorld ? monthIndex(gpWorld->m_dYearTime) : 0;
    // Months count from 0, so December, January and February halve the rate.
    const float season = month == 11 || month == 0 || month == 1 ? 0.5f : 1.0f;
    // Ten adults give 1666.67 / (0.7 * 10 * 0.5), about 476 units between layings, and about 952
    // in winter. The test for two adults above keeps the divisor from being 0.
    m_flNextLayTime = now + kLayInterval / (season * 0.7f * static_cast<float>(adults) * 0.5f);
}

// Kills one chicken when the want clock runs out, half a day to a day after feed or water went
// missing. wantDue is called before the test for an empty list, so the clock is kept up to date
// either way.
void building_chick_farm::checkShortage()
{
    const bool feed = hasFeed();
    if (!animalPen::wantDue(*this, feed, m_flShortageDeadline, 0.5f, 0.5f) || m_aChickens.isEmpty()) return;
    // The end of the list is the chicken that joined last.
    chick* last = m_aChickens[m_aChickens.size() - 1];
    last->m_bTrash = true;
    // If it was marked for another coop, that coop must stop waiting for it, or its expected count
    // would keep a place taken and block its demolition.
    if (auto* target = dynamic_cast<building_chick_farm*>(last->m_pRelocation)) target->forgetExpected(*last);
    m_aChickens.erase(m_aChickens.size() - 1);
    // Switching the clock off makes the next frame draw a new deadline, so a lasting shortage
    // takes one chicken per deadline and not the whole flock at once.
    m_flShortageDeadline = -1.0f;
    refreshPanel();
    const wstr message =
        feed ? translateWord(str("A chicken died of thirst")) : translateWord(str("A chicken died of starvation"));
    seams::frontEnd().postMessage(MESSAGE_WARNING, message, this, NO_TOWN);
}

// ---- Relocation ------------------------------------------------------------

void building_chick_farm::assignRelocation(building_chick_farm* target)
{
    if (!target || target == this) return;
    m_pRelocationTarget = target;
    int adults = 0;
    int hatchlings = 0;
    for (chick* c : m_aChickens) {
        if (!c) continue;
        if (adults < m_iRelocateAdults && isAdult(c)) {
            c->m_pRelocation = target;
            ++adults;
        } else if (hatchlings < m_iRelocateHatchlings && !isAdult(c)) {
            c->m_pRelocation = target;
            ++hatchlings;
        }
    }
    m_iRelocateAdults = adults;
    m_iRelocateHatchlings = hatchlings;
    target->m_iRelocateAdults += adults;
    target->m_iRelocateHatchlings += hatchlings;
    target->m_iExpectedChickens += adults + hatchlings;
}

void building_chick_farm::forgetExpected(chick& c)
{
    if (c.m_pRelocation != this) return;
    c.m_pRelocation = nullptr;
    m_iExpectedChickens = std::max(0, m_iExpectedChickens - 1);
    int32_t& count = isAdult(&c) ? m_iRelocateAdults : m_iRelocateHatchlings;
    count = std::max(0, count - 1);
    // A hatchling may grow up on its way and then be taken off the adults' count, leaving a 1
    // among the hatchlings. Once nobody is awaited, both are cleared to remove such remainders.
    if (m_iExpectedChickens == 0) m_iRelocateAdults = m_iRelocateHatchlings = 0;
}

// Chickens carried here whose plan is gone are taken in where they were
// sent, so the counts awaited come down.
void building_chick_farm::dropLostRelocations()
{
    if (m_iExpectedChickens <= 0 || !gpWorld) return;
    for (base* e : gpWorld->m_aEnts) {
        if (!isChicken(e) || e->m_bTrash) continue;
        chick* c = static_cast<chick*>(e);
        // A chicken with m_pFarm set still lives in its old coop and waits for a worker, so only
        // one that has left its coop and is in no plan counts as lost.
        if (c->m_pRelocation != this || c->m_pFarm || chickenCarried(*c, this)) continue;
        logLine("WARNING: %s: a chicken carried here was lost on its way; it is taken in", className());
        arriveEnt(c, nullptr);
    }
}

void building_chick_farm::arriveEnt(base* e, NavNode*)
{
    if (!isChicken(e)) return;
    chick* c = static_cast<chick*>(e);
    // The check keeps a chicken that is already listed from being entered twice, which would make
    // it count double.
    if (!m_aChickens.contains(c)) m_aChickens.push(c);
    c->m_pFarm = this;
    c->setPosition(yardPointFrom(vec3()));
    const int expectedBefore = m_iExpectedChickens;
    // Only a chicken sent to this coop lowers the counts; any other that arrives simply joins the
    // flock.
    if (c->m_pRelocation == this) {
        m_iExpectedChickens = std::max(0, m_iExpectedChickens - 1);
        int32_t& count = isAdult(c) ? m_iRelocateAdults : m_iRelocateHatchlings;
        count = std::max(0, count - 1);
        if (expectedBefore == 1) m_iRelocateAdults = m_iRelocateHatchlings = 0;
    }
    c->m_pRelocation = nullptr;
    refreshPanel();
}

bool building_chick_farm::receiveChickens(base* trader, deal* d)
{
    // One trader at a time: a second one gets false while another's delivery is noted, and nothing
    // changes.
    if (m_pDeliveringTrader && m_pDeliveringTrader != trader) return false;
    m_pDeliveringTrader = trader;
    const int count = d ? std::max(0, d->m_iAmount) : 0;
    for (int i = 0; i < count; ++i) {
        newChicken(1.0f);
        // Each chicken passes from the ordered count to the list, so the free places stay the same
        // through a delivery. Clamping covers a deal larger than what was ordered.
        m_iChickensOrdered = std::max(0, m_iChickensOrdered - 1);
    }
    // Money spent is a negative flow: 3 chickens at a price of 20 book -60.
    if (gpWorld && d) gpWorld->addMoneyFlow(-static_cast<float>(count) * d->m_flPrice, animalPen::MONEY_LIVESTOCK);
    refreshPanel();
    m_pDeliveringTrader = nullptr;
    return true;
}

// ---- Work plan -------------------------------------------------------------

std::shared_ptr<ai::task> building_chick_farm::planPenWork()
{
    // Relocation comes first, so marked chickens leave before anyone picks one for slaughter.
    if (std::shared_ptr<ai::task> plan = relocate()) return plan;
    return slaughter();
}

// All marked chickens go in one trip; they leave this coop's list now.
std::shared_ptr<ai::task> building_chick_farm::relocate()
{
    if (!m_pRelocationTarget) return nullptr;
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = ai::PLAN_RELOCATE_CHICKEN;
    const int carried = resource::getCarryModel(resource::LIVE_CHICKEN);
    for (int i = 0; i < m_aChickens.size();) {
        chick* c = m_aChickens[i];
        // Each chicken goes to the coop it was marked for itself; m_pRelocationTarget only tells
        // that a move is due.
        building* to = c && c->m_pRelocation ? c->m_pRelocation->toBuilding() : nullptr;
        if (!to) {
            ++i;
            continue;
        }
        plan->addAction(to->getEntranceNode(), 0.0f, c, ai::action::ENTER_BUILDING, false, carried, to, 0.0f);
        // With no farm and m_pRelocation still set, the chicken counts as under way. Should the
        // plan be lost, this is how dropLostRelocations at the target finds it.
        c->m_pFarm = nullptr;
        // The index stays put, since the next chicken moves into the freed slot.
        m_aChickens.erase(i);
    }
    m_pRelocationTarget = nullptr;
    m_iRelocateAdults = 0;
    m_iRelocateHatchlings = 0;
    refreshPanel();
    return plan;
}

// Takes one adult per plan while there are more than the limit: with 12 adults and a limit of 10,
// two plans bring them down to 10. Hatchlings do not count against the limit here.
std::shared_ptr<ai::task> building_chick_farm::slaughter()
{
    if (m_iLivestockLimit >= countAdults()) return nullptr;
    for (int i = 0; i < m_aChickens.size(); ++i) {
        chick* c = m_aChickens[i];
        if (!c || c->m_pRelocation || !isAdult(c)) continue;
        // Taken off the list when the plan is made, so a second worker cannot be given the same
        // chicken and the adults are counted without it.
        m_aChickens.erase(i);
        auto plan = std::make_shared<ai::task>();
        plan->m_iType = ai::PLAN_SLAUGHTER_CHICKEN;
        plan->addAction(m_pEntrance, 0.0f, c, ai::action::DELETE_ENT, false, -1, nullptr, 0.0f);
        plan->addResourceTransfer(m_pEntrance, 20.0f, -1, this, resource{resource::CHICKEN_MEAT, 0.0f, false, false},
                                  MEAT_PER_CHICKEN, 0.0f, ai::action::STAT_PRODUCED);
        logLine("created task to slaughter chick");
        refreshPanel();
        return plan;
    }
    return nullptr;
}

// ---- Panel figures ---------------------------------------------------------

float building_chick_farm::feedStock() const
{
    float total = 0.0f;
    for (resource::type feed : kChickenFeeds) total += animalPen::freeStock(*this, feed);
    return total;
}

// Tells how many years a stock lasts the flock, where perUnit is the amount of that stock used per
// unit of feed. An empty coop is reckoned with its two limits, so the player sees what the planned
// flock would need.
float building_chick_farm::reserveYears(float stock, float perUnit) const
{
    int adults = countAdults();
    int hatchlings = m_aChickens.size() - adults;
    if (m_aChickens.isEmpty()) {
        adults = m_iLivestockLimit;
        hatchlings = m_iHatchlingsLimit;
    }
    // A year is 20000 * 0.0006 = 12 months, so 10 adults and 4 hatchlings need 12 * 12 = 144 times
    // UPKEEP_PER_MONTH, times perUnit.
    const float need = (0.5f * static_cast<float>(hatchlings) + static_cast<float>(adults)) * animalPen::YEAR *
                       UPKEEP_PER_MONTH * animalPen::MONTH_RATE * perUnit;
    // No flock and no limits give no need; 0 is returned instead of dividing by it.
    return need > 0.0f ? stock / need : 0.0f;
}

} // namespace ent
