/*
 * Runs a pig pen: it feeds, breeds and loses its pigs in update, and moves pigs between pens. For
 * a move, sendHere on the target marks the pig and lists it as incoming, planPenWork on the old
 * pen plans the transport, and arriveAnimal on the target makes it a resident. Bought pigs are
 * created by receivePigs instead, which counts down m_iPigsOrdered. Residents, incoming pigs and
 * ordered pigs share one livestock limit, and each of the three groups holds up demolition.
 */
#include "buildings/farming/building_pigsty.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/farming/animal_pen.h"
#include "buildings/production/burn_works.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/plan_type.h"
#include "ent/planned_steps.h"
#include "ent/task.h"
#include "trade/deal.h"
#include "world/front_end_seam.h"
#include "world/searches.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// clang-format off
constexpr std::initializer_list<resource::type> kPigFeeds = {
    resource::WHEAT, resource::BARLEY, resource::BUCKWHEAT, resource::POTATO, resource::SUNFLOWER,
    resource::LINSEED, resource::BEETROOT, resource::CARROT, resource::CABBAGE};
// clang-format on
const animalPen::yardWalk kPigWalk = {-110.0f, 75.0f, -90.0f, 100.0f, -80.0f, -60.0f, -70.0f, -10.0f, 30.0f};
const penLayout kPigLayout = {kPigFeeds, kPigWalk, vec3(50.0f, 0.0f, -50.0f), vec3(-10.0f, 0.0f, 10.0f), 100.0f};
constexpr float kPigCallRange = 800.0f;
constexpr int kLitterMin = 5;
constexpr int kLitterSpread = 6;

livestock_animal* pigOf(agent* a) { return dynamic_cast<livestock_animal*>(a); }

// Whether a plan still brings the pig in: its own walk, or a citizen's
// plan that carries or leads it to the target.
bool arrivalPlanned(const agent& animal, const base* target)
{
    // Without a world no plan can be looked up, so the pig counts as still coming and is not
    // dropped.
    if (!gpWorld) return true;
    const auto walkArrives = [target](const ai::action& step) {
        return step.m_iKind == ai::action::ANIMAL_ARRIVES && step.m_pSecondEnt == target;
    };
    // Unlike the pig's own walk, a plan found among all agents must also name this pig, or another
    // pig's transport to the same pen would pass for this one's.
    const auto bringsIn = [&animal, target](const ai::action& step) {
        return step.m_iKind == ai::action::ANIMAL_ARRIVES && step._pEnt == &animal && step.m_pSecondEnt == target;
    };
    return someAgentPlansStep(*gpWorld, bringsIn) || plansStep(animal, walkArrives);
}

// The pigsty's record after the building's, up to its pigs, in file order.
auto pigstyFields(building_pigsty& p)
{
    // Tied by reference, so one list serves both save and load. Changing its order or length
    // changes the record layout.
    return std::tie(p.m_flBreedingCountdown, p.m_flShortageDeadline, p.m_iLivestockLimit, p.m_pDeliveringTrader);
}

} // namespace

building_pigsty::building_pigsty() : pen_keeper(MAX_WORKERS_HERE, LIMIT_MAX, kPigLayout) {}

void building_pigsty::init()
{
    building::init();
    // The part is added only to a building that has none, so running init again does not double
    // it.
    if (m_aParts.isEmpty()) addTownPart(*this, "building_pigsty.tst", "building_pigsty.build");
    m_vWoodStack = vec3(-50.0f, 0.0f, -50.0f);
    m_vClayStack = vec3(-60.0f, 0.0f, -60.0f);
    m_vNailStack = vec3(-40.0f, 0.0f, -40.0f);
    m_vThatchStack = vec3(-50.0f, 0.0f, -40.0f);
    keepWorkPlaces(MAX_WORKERS_HERE);
    // Of the nine feeds only wheat and barley start with an amount, along with water; the other
    // seven are listed at zero.
    requestByDefault(*this, {{resource::WATER, REQUEST_PER_ORDER},
                             {resource::WHEAT, REQUEST_PER_ORDER},
                             {resource::BARLEY, REQUEST_PER_ORDER},
                             {resource::POTATO, 0.0f},
                             {resource::BUCKWHEAT, 0.0f},
                             {resource::SUNFLOWER, 0.0f},
                             {resource::LINSEED, 0.0f},
                             {resource::BEETROOT, 0.0f},
                             {resource::CARROT, 0.0f},
                             {resource::CABBAGE, 0.0f}});
    createFence(str("fence14sections.tst"));
    animalPen::dropStrangers(m_aPigs, "pig", className(), "pig");
    animalPen::dropStrangers(m_aIncomingAnimals, "pig", className(), "incoming");
}

// ---- Record ----------------------------------------------------------------

void building_pigsty::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, pigstyFields(*this));
    animalPen::saveList(ar, m_aPigs);
    ar.writeInt(m_iPigsOrdered);
    // load makes the same version test; the two must change together, or whatever is read next in
    // the archive is misaligned.
    if (ar.m_iVersion >= VERSION_INCOMING) animalPen::saveList(ar, m_aIncomingAnimals);
}

void building_pigsty::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, pigstyFields(*this));
    animalPen::loadList(ar, m_aPigs, className());
    ar.readInt(m_iPigsOrdered);
    // Cleared outside the version test, so a record without this list leaves it empty instead of
    // keeping old entries.
    m_aIncomingAnimals.clear();
    if (ar.m_iVersion >= VERSION_INCOMING) animalPen::loadList(ar, m_aIncomingAnimals, className());
    recordFields::repairCountdown(m_flBreedingCountdown, className(), "countdown");
    recordFields::repairDeadline(m_flShortageDeadline, className(), "the shortage deadline");
    recordFields::repairRange(m_iLivestockLimit, LIMIT_MAX, className(), "livestock limit");
    // getFreeAnimalPlaces subtracts this count, so a negative one would invent places: -3 would
    // add three.
    if (m_iPigsOrdered < 0) {
        logLine("WARNING: %s: %d pigs ordered; none are awaited", className(), m_iPigsOrdered);
        m_iPigsOrdered = 0;
    }
}

// ---- Links -----------------------------------------------------------------

chunk_array<chunk_array<vec3>> building_pigsty::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-60.0f, 0.0f, -170.0f), vec3(80.0f, 0.0f, -170.0f), vec3(80.0f, 0.0f, 30.0f),
                                   vec3(-30.0f, 0.0f, 30.0f)});
}

bool building_pigsty::canDemolish(wstr& reason)
{
    // Entries of pigs that will never arrive are dropped first, since a single one left in the
    // list would block demolition.
    dropLostIncoming();
    return canDemolishKeeping(!m_aPigs.isEmpty() || !m_aIncomingAnimals.isEmpty() || m_iPigsOrdered > 0, reason);
}

void building_pigsty::forgetFreed(base* freed)
{
    // The freed entity may be a resident or still on its way here, so both lists let go of the
    // pointer.
    dropAnimal(m_aPigs, freed);
    dropAnimal(m_aIncomingAnimals, freed);
    pen_keeper::forgetFreed(freed);
}

bool building_pigsty::isAdultPig(const agent* animal) { return animal->m_flAge > ADULT_AGE; }

// Places are held for pigs not yet here: with a limit of 10, 4 residents, 2 incoming and 1
// ordered, 3 are free. The result goes below zero when the limit is set lower than the pigs
// already counted.
int building_pigsty::getFreeAnimalPlaces()
{
    return m_iLivestockLimit - m_aPigs.size() - m_aIncomingAnimals.size() - m_iPigsOrdered;
}

// ---- The pen's life --------------------------------------------------------

void building_pigsty::update()
{
    // Broken entries go first because the steps below read the listed pigs directly. Lost arrivals
    // are dropped outside the test for residents, since an empty pen can be waiting for its first
    // pigs.
    dropBroken();
    dropLostIncoming();
    if (!m_aPigs.isEmpty()) {
        // Consumption grows with the head count and the frame step, and the same figure is passed
        // for feed and for drink. reserveYears divides by the same rates, so the two must stay in
        // step.
        const float eaten =
            static_cast<float>(m_aPigs.size()) * animalPen::frameStep() * UPKEEP_PER_MONTH * animalPen::MONTH_RATE;
        animalPen::eatAndDrink(*this, kPigFeeds, eaten, eaten);
        litter();
        call();
        stepBreeding();
        dieOfOldAge();
        checkShortage();
    }
    building::update();
}

void building_pigsty::dropBroken()
{
    // Walks backwards so that an erase shifts only entries already checked.
    for (int i = m_aPigs.size() - 1; i >= 0; --i) {
        if (animalPen::isKept(m_aPigs[i], "pig")) continue;
        logLine("ERROR: found broken pig pointer");
        m_aPigs.erase(i);
    }
}

// A pig sent here whose walk or carrying plan was lost never arrives: it
// leaves the list, so that the pen can be demolished, and stays at home.
void building_pigsty::dropLostIncoming()
{
    for (int i = m_aIncomingAnimals.size() - 1; i >= 0; --i) {
        agent* animal = m_aIncomingAnimals[i];
        livestock_animal* beast = animalPen::isKept(animal, "pig") ? pigOf(animal) : nullptr;
        // An entry is stale once the pig is no longer kept, is bound for a different pen or is
        // already a resident here.
        if (!beast || beast->m_pDestination != this || m_aPigs.contains(animal)) {
            m_aIncomingAnimals.erase(i);
            continue;
        }
        // Still in its pen, waiting for a worker: not lost.
        if (!beast->m_bOnTheWay || arrivalPlanned(*beast, this)) continue;
        // Erased before arriveAnimal can run below: that call drops the pig from this list too,
        // and erasing by index afterwards would hit another pig's entry.
        m_aIncomingAnimals.erase(i);
        logLine("WARNING: %s: a pig sent here lost its way", className());
        beast->m_pDestination = nullptr;
        beast->m_bOnTheWay = false;
        auto* home = dynamic_cast<building_pigsty*>(beast->m_pHome);
        // A pig its home pigsty still lists simply stays there. One that has already left would
        // belong to no pen, so it is settled here after all.
        if (!home || !home->m_aPigs.contains(animal)) arriveAnimal(animal);
    }
}

// Used for litters and for purchases. The same pointer goes into the world's list of new entities
// and into m_aPigs, so the pig counts as a resident at once.
pig* building_pigsty::newPig(float age, bool male)
{
    pig* young = new pig();
    const vec3 at = yardPointFrom(vec3());
    young->setPosition(at);
    young->setRotation(350.0f * animalPen::unitDraw());
    young->m_flAge = age;
    young->m_pHome = this;
    young->m_bMale = male;
    young->m_bResident = true;
    if (gpWorld) gpWorld->m_aNewEnts.push(young);
    young->setTypeName();
    m_aPigs.push(young);
    return young;
}

void building_pigsty::litter()
{
    // The exact comparison works because stepBreeding clamps the countdown to 0.0f.
    if (m_flBreedingCountdown != 0.0f) return;
    // Gives 5 to 10 piglets: a draw of 16 makes 5 + 16 % 6 = 9.
    const int count = kLitterMin + gameRandom() % kLitterSpread;
    for (int i = 0; i < count; ++i) newPig(0.1f, gameRandom() % 2 == 0);
    // Without this restart the next update would bring another litter.
    m_flBreedingCountdown = 1.0f;
    refreshPanel();
}

// On the world's real time, as the coop's rooster; the draws are the
// player's alone and leave the game's sequence alone.
void building_pigsty::call()
{
    const float now = gpWorld ? static_cast<float>(gpWorld->realSeconds()) : 0.0f;
    if (now < m_flNextSoundTime) return;
    char name[32];
    std::snprintf(name, sizeof(name), "sounds/pigs_%d.wav", 1 + soundRandom() % 4);
    seams::audio().playSound3D(str(name), m_vPos, 1.0f, kPigCallRange);
    // The next call follows after 3 seconds plus a random share of 17: a fraction of 0.5 gives
    // 11.5 seconds.
    m_flNextSoundTime = now + 3.0f + 17.0f * soundFraction();
}

// Runs the countdown from 1 to 0 at a pace set by the number of adult sows; one adult boar is
// enough, and more do not speed it up. Because litter runs earlier in update, the birth comes in
// the update after the countdown reaches zero.
void building_pigsty::stepBreeding()
{
    int boars = 0;
    int sows = 0;
    for (agent* animal : m_aPigs) {
        const livestock_animal* beast = pigOf(animal);
        if (!beast || !isAdultPig(animal)) continue;
        (beast->m_bMale ? boars : sows)++;
    }
    // Losing the last adult of either sex throws away the progress made. A pen exactly at its
    // limit still breeds, so a litter can take it above the limit, and that surplus is what
    // takeAnimalForSlaughter offers.
    if (boars == 0 || sows == 0 || m_aPigs.size() > m_iLivestockLimit) {
        m_flBreedingCountdown = 1.0f;
        return;
    }
    const float step = std::min(1.0f, static_cast<float>(sows) * animalPen::frameStep() * BREEDING_RATE);
    m_flBreedingCountdown = std::max(0.0f, m_flBreedingCountdown - step);
}

void building_pigsty::dieOfOldAge()
{
    for (agent* animal : m_aPigs) {
        const livestock_animal* beast = pigOf(animal);
        if (!beast || animal->m_eMode != agent::MODE_IDLE || animal->m_flAge <= animal->m_flLifeSpan) continue;
        // Pigs promised to another pen or to slaughter are spared, as other work still counts on
        // them.
        if (beast->m_pDestination || beast->m_bTakenForSlaughter) continue;
        killKept(m_aPigs, animal, translateWord(str("A pig died of old age")));
        // The loop ends with the kill because the list it walks has been handed over for change;
        // further old pigs wait for later updates.
        return;
    }
}

void building_pigsty::checkShortage()
{
    // Tested again although update has done so, because dieOfOldAge runs in between. The deadline
    // goes back to -1 so that an old one does not carry over to the next pigs.
    if (m_aPigs.isEmpty()) {
        m_flShortageDeadline = -1.0f;
        return;
    }
    const bool feed = hasFeed();
    if (!animalPen::wantDue(*this, feed, m_flShortageDeadline, 1.0f, 3.0f)) return;
    // Starts at the end of the list, where newPig appends and sorting leaves the youngest, so
    // young pigs die first.
    for (int i = m_aPigs.size() - 1; i >= 0; --i) {
        const livestock_animal* beast = pigOf(m_aPigs[i]);
        if (!beast || beast->m_bTakenForSlaughter || beast->m_pDestination) continue;
        // The deadline is reset with each death, so one shortage takes pigs one at a time. If feed
        // is in stock while a want is due, water must be what is lacking, hence the choice of
        // message.
        m_flShortageDeadline = -1.0f;
        killKept(m_aPigs, m_aPigs[i],
                 feed ? translateWord(str("A pig died of thirst")) : translateWord(str("A pig died of starvation")));
        return;
    }
}

// ---- Arrivals and deliveries -----------------------------------------------

bool building_pigsty::sendHere(agent* animal)
{
    livestock_animal* beast = animalPen::isKept(animal, "pig") ? pigOf(animal) : nullptr;
    // Refuses a pig that is already promised elsewhere or lives here, so a pig has at most one
    // destination at a time.
    if (!beast || beast->m_pDestination || beast->m_bTakenForSlaughter || beast->m_pHome == this) return false;
    beast->m_pDestination = this;
    // False means still waiting in the old pen; dropLostIncoming does not treat such a pig as
    // lost, and planPenWork there looks for exactly this state.
    beast->m_bOnTheWay = false;
    if (!m_aIncomingAnimals.contains(animal)) m_aIncomingAnimals.push(animal);
    return true;
}

// Ends a move, and also takes in a lost pig without a home. The pig may already be in either list,
// so it is added only if absent and then removed from the incoming ones.
void building_pigsty::arriveAnimal(base* e)
{
    logLine("building_pigsty::arriveAnimal");
    if (!animalPen::isKept(e, "pig")) return;
    agent* animal = static_cast<agent*>(e);
    livestock_animal* beast = pigOf(animal);
    if (!m_aPigs.contains(animal)) m_aPigs.push(animal);
    const vec3 at = yardPointFrom(vec3());
    animal->setPosition(at);
    if (beast) {
        beast->m_pHome = this;
        beast->m_pDestination = nullptr;
        beast->m_bOnTheWay = false;
    }
    // dieOfOldAge passes over pigs that are not idle.
    animal->m_eMode = agent::MODE_IDLE;
    dropAnimal(m_aIncomingAnimals, animal);
    // Slaughter picks from the front and shortage from the back, so both depend on this order.
    sortOldestFirst(m_aPigs);
    refreshPanel();
}

void building_pigsty::removeEnt(base* e, NavNode*)
{
    logLine("building_pigsty::removeEnt");
    // The isAgent test must come before the static cast, which checks nothing itself.
    agent* animal = e && e->isAgent() ? static_cast<agent*>(e) : nullptr;
    if (!animal || !m_aPigs.contains(animal)) return;
    // With its home cleared, a pig that gets lost on the way is settled at its target by
    // dropLostIncoming.
    if (livestock_animal* beast = pigOf(animal)) beast->m_pHome = nullptr;
    dropAnimal(m_aPigs, animal);
    refreshPanel();
}

// Whole animals only are made and paid for; the count awaited never falls
// below zero.
bool building_pigsty::receivePigs(base* trader, deal* d)
{
    // While one trader is noted, any other is turned away; the note is cleared at the end so that
    // the next can deliver.
    if (m_pDeliveringTrader && m_pDeliveringTrader != trader) return false;
    m_pDeliveringTrader = trader;
    if (d) {
        for (const resource& item : d->m_aItems) {
            // Fractions are cut off and negative amounts count as none: 3.7 makes 3 pigs, -2 makes
            // 0.
            const int count = std::max(0, static_cast<int>(item.m_flAmount));
            for (int i = 0; i < count; ++i) {
                // Only PIG_BOAR gives males; any other item type in the deal gives a female.
                newPig(0.1f + 0.2f * animalPen::unitDraw(), item.m_eType == resource::PIG_BOAR);
                m_iPigsOrdered = std::max(0, m_iPigsOrdered - 1);
            }
            // Booked as an expense for the whole pigs made: 3 pigs at a price of 40 give -120.
            if (gpWorld && count > 0)
                gpWorld->addMoneyFlow(-static_cast<float>(count) * d->m_flPrice, animalPen::MONEY_LIVESTOCK);
        }
    }
    sortOldestFirst(m_aPigs);
    refreshPanel();
    m_pDeliveringTrader = nullptr;
    return true;
}

agent* building_pigsty::takeAnimalForSlaughter(bool peek)
{
    // A pig already marked is handed out before the limit is looked at, so it goes even from a pen
    // without surplus.
    if (agent* marked = takeMarkedForSlaughter(m_aPigs, peek)) return marked;
    int untaken = 0;
    int males = 0;
    for (agent* animal : m_aPigs) {
        const livestock_animal* beast = pigOf(animal);
        if (beast && !beast->m_bTakenForSlaughter) ++untaken;
        if (beast && beast->m_bMale) ++males;
    }
    // Only the surplus is offered. With a limit of 10 and 12 untaken pigs, two can be taken one
    // after the other; the third request finds 10 and gets nothing.
    if (m_iLivestockLimit >= untaken) return nullptr;
    for (agent* animal : m_aPigs) {
        livestock_animal* beast = pigOf(animal);
        if (!beast || animal->m_flAge <= SLAUGHTER_AGE || beast->m_bProtected || beast->m_bTakenForSlaughter ||
            beast->m_pDestination)
            continue;
        // The only boar of a pen of more than two stays to breed.
        if (beast->m_bMale && males == 1 && m_aPigs.size() > 2) continue;
        // A peek only asks whether there is a pig to take, so it must leave the mark unset.
        if (!peek) beast->m_bTakenForSlaughter = true;
        return animal;
    }
    return nullptr;
}

// ---- Work plan -------------------------------------------------------------

std::shared_ptr<ai::task> building_pigsty::planPenWork()
{
    // Plans the transport of one outgoing pig per call. Adults need a cart, younger pigs are
    // carried by hand.
    for (agent* animal : m_aPigs) {
        livestock_animal* beast = pigOf(animal);
        if (!beast || beast->m_bOnTheWay || !beast->m_pDestination) continue;
        building* target = beast->m_pDestination->toBuilding();
        if (!target) continue;
        auto plan = std::make_shared<ai::task>();
        plan->m_iType = ai::PLAN_RELOCATE_PIG;
        const resource pigLoad{resource::PIG, 0.0f, false, false};
        if (isAdultPig(animal)) {
            base_cart* cart = findNearestIdleCart(this, 0.0f);
            // Without an idle cart the search goes on, since a later pig may be young enough to be
            // carried.
            if (!cart) continue;
            // Reserved as soon as it is found, so that no other plan can pick the same cart.
            cart->m_eState = base_cart::RESERVED;
            NavNode* here = getEntranceNodeFor(cart, false);
            NavNode* there = target->getEntranceNodeFor(cart, false);
            plan->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
            plan->addAction(here, 0.0f, animal, ai::action::LEAVE_BUILDING, false, -1, this, 0.0f);
            plan->addResourceTransfer(here, 0.0f, -1, cart, pigLoad, 1.0f, 0.0f, ai::action::STAT_NONE);
            plan->addResourceTransfer(there, 0.0f, -1, cart, pigLoad, -1.0f, 0.0f, ai::action::STAT_NONE);
            // arrivalPlanned searches for this very step, with the pig as first entity and the
            // target as second; without it the pig would count as lost.
            plan->addAction(there, 0.0f, animal, ai::action::ANIMAL_ARRIVES, false, -1, target, 0.0f);
            plan->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
        } else {
            const int carried = resource::getCarryModel(resource::PIG);
            plan->addAction(m_pEntrance, 0.0f, animal, ai::action::LEAVE_BUILDING, false, -1, this, 0.0f);
            plan->addAction(target->getEntranceNode(), 0.0f, animal, ai::action::ANIMAL_ARRIVES, false, carried, target,
                            0.0f);
        }
        // Set only once a plan exists, so a pig that found no cart is tried again, while a planned
        // one does not get a second plan.
        beast->m_bOnTheWay = true;
        return plan;
    }
    return nullptr;
}

// ---- Panel figures ---------------------------------------------------------

float building_pigsty::feedStock() const
{
    float total = 0.0f;
    for (resource::type feed : kPigFeeds) total += getResourceAmount(feed, false, true) - 0.0f;
    return total;
}

float building_pigsty::reserveYears(float stock) const
{
    // An empty pen is reckoned as if filled to its limit, which shows how long the stock would
    // last a full one. Twice the pigs halve the years.
    const int n = m_aPigs.isEmpty() ? m_iLivestockLimit : m_aPigs.size();
    // A limit of zero in an empty pen would otherwise divide by zero.
    if (n <= 0) return 0.0f;
    return stock / (static_cast<float>(n) * animalPen::YEAR * UPKEEP_PER_MONTH * animalPen::MONTH_RATE);
}

} // namespace ent
