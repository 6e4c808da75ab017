/*
 * Keeps a herd of horses that eat, drink, breed, age and die, and sends them to other buildings on
 * request. Three lists hold them: bought, at home and expected. While the stable is active, update
 * first tidies the lists, then handles old age, birth and breeding, and last feeding and want.
 * Horses leave the herd through relocate; those whose walk here fails are given a home again by
 * settleIncoming.
 */
#include "buildings/logistics/building_stable.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/farming/animal_pen.h"
#include "buildings/logistics/horse_keeping.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_kit.h"
#include "ent/plan_type.h"
#include "ent/planned_steps.h"
#include "ent/task.h"
#include "trade/deal.h"
#include "world/front_end_seam.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kStableEntrance(-70.0f, 0.0f, 88.0f);
const vec3 kStableCartNode(30.0f, 0.0f, 90.0f);
// Fresh horses stand in x -20..80, z -20..70; a stroll of up to 30 turns back
// below -10 and, by chance, before 55 (x) or 60 (z).
const animalPen::yardWalk kStableWalk = {-20.0f, 100.0f, -20.0f, 90.0f, -10.0f, 55.0f, -10.0f, 60.0f, 30.0f};

// Gives null for anything that is not livestock, so callers test the result before using it.
livestock_animal* stableBeast(agent* a) { return dynamic_cast<livestock_animal*>(a); }

// Settles a horse at home: mode 8 now, or after the task it still has.
void settleAtHome(agent& horse)
{
    if (horse.getTask() || horse.m_eMode != agent::MODE_IDLE)
        horse.m_eIdleMode = ANIMAL_MODE_AT_HOME;
    else
        horse.m_eMode = ANIMAL_MODE_AT_HOME;
}

// The stable's record after the building's, up to its horses, in file order.
auto stableFields(building_stable& s)
{
    // The tie holds references, so this one list serves both save and load; a change in its order
    // or members changes the record for both.
    return std::tie(s.m_flBreedingCountdown, s.m_flShortageDeadline, s.m_bBreedHorses);
}

} // namespace

building_stable::building_stable() : herd_keeper(MAX_WORKERS) { m_iVacancySex = 2; }

void building_stable::init()
{
    building::init();
    m_iMaxWorkers = MAX_WORKERS;
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_stable.tst", "building_stable.build");
        createFence(str("fence_wood4x15.tst"));
    }
    // clang-format off
    requestByDefault(*this, {
        {resource::WATER, 300.0f}, {resource::HAY, 300.0f}, {resource::WHEAT, 300.0f}, {resource::BARLEY, 0.0f},
        {resource::LINSEED, 0.0f}, {resource::HORSESHOE, 8.0f}, {resource::HORSE_TACK, 2.0f}});
    // clang-format on
    dropStrangers(horseLists(), "horse", isHorse);
}

// ---- Record ----------------------------------------------------------------

void building_stable::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, stableFields(*this));
    saveHerdLists(ar, horseLists());
}

void building_stable::load(archive& ar)
{
    // Reads in the order save writes: the building, the three tied fields, then the horse lists.
    // The two repairs run last, on values already read.
    building::load(ar);
    recordFields::load(ar, stableFields(*this));
    loadHerdLists(ar, horseLists());
    recordFields::repairCountdown(m_flBreedingCountdown, className(), "breeding countdown");
    recordFields::repairDeadline(m_flShortageDeadline, className(), "the shortage deadline");
}

bool building_stable::isHorse(const base* e) { return e && e->isAgent() && dynamic_cast<const horse*>(e); }

herd_keeper::herdLists building_stable::horseLists() { return {m_aBoughtHorses, m_aHorses, m_aIncomingAnimals}; }

// ---- Links -----------------------------------------------------------------

void building_stable::createNodes() { createHerdNodes(kStableEntrance, kStableCartNode); }

chunk_array<chunk_array<vec3>> building_stable::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-100.0f, 0.0f, -100.0f), vec3(100.0f, 0.0f, -100.0f), vec3(70.0f, 0.0f, 70.0f),
                                   vec3(-100.0f, 0.0f, 100.0f)});
}

vec3 building_stable::getRandomYardPoint(const vec3& from) { return animalPen::yardPoint(*this, kStableWalk, from); }

void building_stable::removeEnt(base* animal, NavNode*)
{
    dropAnimal(m_aHorses, animal);
    refreshPanel();
}

void building_stable::forgetFreed(base* freed) { dropFromLists(horseLists(), freed); }

bool building_stable::canDemolish(wstr& reason)
{
    // Lost arrivals are settled first, so a horse that goes back to its old stable no longer
    // counts against demolition here.
    settleIncoming();
    return canDemolishKeeping(!m_aHorses.isEmpty() || !m_aBoughtHorses.isEmpty() || !m_aIncomingAnimals.isEmpty(),
                              reason);
}

// ---- Herd ------------------------------------------------------------------

bool building_stable::isFree(const agent* h)
{
    // Both ways of dying use this test: a horse that is walking, tied to an order or taken for
    // slaughter is spared until it is free again.
    const auto* beast = dynamic_cast<const livestock_animal*>(h);
    return beast && (h->m_eMode == agent::MODE_IDLE || h->m_eMode == ANIMAL_MODE_AT_HOME) && !beast->m_pOrder &&
           !beast->m_bTakenForSlaughter;
}

void building_stable::update()
{
    if (m_eState == ACTIVE) {
        // Strangers go first, since the steps below count every entry of the list as a horse.
        animalPen::dropStrangers(m_aHorses, isHorse, "horse", className(), "herd");
        settleIncoming();
        dieOfOldAge();
        giveBirth();
        countDownBreeding();
        // The herd is counted after this update's deaths and births, so a newborn foal already
        // eats.
        const int feeds = horseKeeping::feed(*this, m_aHorses.size(), horseKeeping::frameStep());
        dieOfWant(feeds);
    }
    building::update();
}

// A horse sent here whose walk was lost before it arrived stays with its
// old stable when that still stands, else here, so that no list waits for
// it for ever.
void building_stable::settleIncoming()
{
    for (int i = m_aIncomingAnimals.size() - 1; i >= 0; --i) {
        livestock_animal* beast = stableBeast(m_aIncomingAnimals[i]);
        // The entry is stale when the horse already lives here or has since been given another
        // destination.
        if (!beast || m_aHorses.contains(beast) || beast->m_pDestination != this) {
            m_aIncomingAnimals.erase(i);
            continue;
        }
        // A horse that has not set out yet, or is still walking here, stays on the list.
        if (!beast->m_bOnTheWay || walksInto(*beast, this)) continue;
        auto* home = dynamic_cast<building_stable*>(beast->m_pHome);
        // The old stable still has the horse in its herd, so it is not lost and needs no new home.
        if (home && home != this && home->m_aHorses.contains(beast)) continue;
        m_aIncomingAnimals.erase(i);
        // Both marks are cleared before the horse is handed over, because relocate picks horses by
        // their destination and passes over those on the way.
        beast->m_pDestination = nullptr;
        beast->m_bOnTheWay = false;
        // The old stable is preferred unless it is being torn down or discarded; with no other
        // stable to return to, the horse stays here.
        building_stable* keeper = home && home != this && !home->m_bDemolishing && !home->m_bTrash ? home : this;
        logLine("WARNING: %s: a horse sent here lost its way; it stays with %s", className(), keeper->className());
        keeper->addHorse(beast);
    }
}

void building_stable::dieOfOldAge()
{
    for (agent* h : m_aHorses) {
        if (!isFree(h) || h->m_flAge <= h->m_flLifeSpan) continue;
        killKept(m_aHorses, h, translateWord(str("A horse died of old age")));
        // At most one horse dies of age per update, and the loop ends at once because killKept was
        // given the very list being walked.
        return;
    }
}

void building_stable::giveBirth()
{
    // The exact comparison with zero works because countDownBreeding stops at 0. Births come
    // before the countdown in update, so a foal arrives in the update after zero is reached. A
    // crowded stable puts the birth off.
    if (m_flBreedingCountdown != 0.0f || !m_bBreedHorses || m_aHorses.size() >= CROWDED || !gpWorld) return;
    auto* foal = new horse();
    const vec3 at = getRandomYardPoint(vec3());
    foal->setPosition(at);
    foal->m_flAngle = 350.0f * horseKeeping::fraction();
    foal->m_flAge = FOAL_AGE;
    foal->m_pHome = this;
    foal->m_bMale = gameRandom() % 2 == 0;
    settleAtHome(*foal);
    // The foal goes both to the world's new entities and into the herd list, so it counts here at
    // once.
    gpWorld->m_aNewEnts.push(foal);
    foal->setTypeName();
    m_aHorses.push(foal);
    m_flBreedingCountdown = 1.0f;
    refreshPanel();
}

void building_stable::countDownBreeding()
{
    int stallions = 0;
    int mares = 0;
    for (agent* h : m_aHorses) {
        const livestock_animal* beast = stableBeast(h);
        // A horse of exactly ADULT_AGE does not breed yet; it must be older.
        if (!beast || h->m_flAge <= ADULT_AGE) continue;
        (beast->m_bMale ? stallions : mares)++;
    }
    // Without a grown pair, with breeding switched off or with the stable full, progress is lost
    // and the countdown starts again from 1.
    if (stallions == 0 || mares == 0 || !m_bBreedHorses || m_aHorses.size() >= m_iCapacity) {
        m_flBreedingCountdown = 1.0f;
        return;
    }
    // Four mares run the countdown four times as fast as one, while further stallions change
    // nothing.
    const float step = std::min(1.0f, static_cast<float>(mares) * horseKeeping::frameStep() * BREEDING_RATE);
    // With 0.3 left and a step of 0.5 the result is 0, not -0.2, which giveBirth would not accept.
    m_flBreedingCountdown = std::max(0.0f, m_flBreedingCountdown - step);
}

void building_stable::dieOfWant(int feeds)
{
    if (m_aHorses.isEmpty()) {
        // An empty stable drops any running deadline, so horses arriving later do not inherit it.
        m_flShortageDeadline = -1.0f;
        return;
    }
    // Lack of either feed or water counts as want. When both are lacking, the message below names
    // starvation.
    const bool wanting = feeds == 0 || !(horseKeeping::freeStock(*this, resource::WATER) > 0.0f);
    // Called whether or not there is want, so that the deadline is kept up to date in both cases.
    if (!horseKeeping::wantStrikes(m_flShortageDeadline, wanting, horseKeeping::gameNow())) return;
    // The search starts at the end, where giveBirth puts foals, and takes one free horse; if none
    // is free, nothing dies this time.
    for (int i = m_aHorses.size() - 1; i >= 0; --i) {
        if (!isFree(m_aHorses[i])) continue;
        killKept(m_aHorses, m_aHorses[i],
                 feeds == 0 ? translateWord(str("A horse died of starvation"))
                            : translateWord(str("A horse died of thirst")));
        return;
    }
}

// ---- Arrivals and purchase -------------------------------------------------

bool building_stable::buyHorses(deal* d) { return takeBought(m_aBoughtHorses, m_aHorses, d, true); }

void building_stable::addHorse(agent* h)
{
    // A horse that takeIn refuses is left untouched: it is not moved, settled or sorted in.
    if (!h || !takeIn(m_aIncomingAnimals, m_aHorses, h, isHorse(h))) return;
    h->setPosition(getRandomYardPoint(vec3()));
    settleAtHome(*h);
    sortOldestFirst(m_aHorses);
    refreshPanel();
}

bool building_stable::expectAnimalBack(agent* animal)
{
    return expectBack(m_aHorses, m_aIncomingAnimals, animal, isHorse(animal));
}

agent* building_stable::takeAnimalForSlaughter(bool peek) { return takeMarkedForSlaughter(m_aHorses, peek); }

// ---- Work plan -------------------------------------------------------------

std::shared_ptr<ai::task> building_stable::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    // The stable's own supplies come before moving horses, and general building work is last.
    if (std::shared_ptr<ai::task> fetch = horseKeeping::fetchOwnSupply(*this, c, false)) return fetch;
    if (std::shared_ptr<ai::task> walk = relocate()) return walk;
    return building::getNextTask(c);
}

// The horses dragged to one destination leave together, the worker walking
// along.
std::shared_ptr<ai::task> building_stable::relocate()
{
    building* target = nullptr;
    // The index moves on only past horses that stay; after an erase the same index already holds
    // another horse.
    for (int i = 0; i < m_aHorses.size();) {
        agent* h = m_aHorses[i];
        livestock_animal* beast = stableBeast(h);
        building* to = beast && beast->m_pDestination ? beast->m_pDestination->toBuilding() : nullptr;
        const bool atHome = h->m_eMode == agent::MODE_IDLE || h->m_eMode == ANIMAL_MODE_AT_HOME;
        // The first horse ready to leave sets the target. With horses bound for A, B and A, the
        // first and third go now and the one for B waits for a later call. Testing for no
        // destination first also covers a null beast.
        if (!to || to == this || beast->m_bOnTheWay || !atHome || (target && to != target)) {
            ++i;
            continue;
        }
        target = to;
        auto walk = std::make_shared<ai::task>();
        walk->addAction(to->getEntranceNodeFor(h, false), 1.0f, to, ai::action::ANIMAL_ARRIVES, false, -1, nullptr,
                        0.0f);
        h->setTask(walk, false);
        h->m_eMode = agent::MODE_IDLE;
        beast->m_bOnTheWay = true;
        // The horse leaves the herd on departure, not on arrival, so it no longer counts here for
        // feed, breeding or room.
        m_aHorses.erase(i);
    }
    if (!target) return nullptr;
    refreshPanel();
    // The horses carry their own walking tasks; this separate one only takes the worker to the
    // same entrance.
    auto escort = std::make_shared<ai::task>();
    escort->m_iType = ai::PLAN_RELOCATE_HORSES;
    escort->addWalkAndWait(target->getEntranceNodeFor(nullptr, false), 0.0f, -1);
    return escort;
}

float building_stable::reserveYears(bool water) const
{
    // An empty stable answers as if it were full, so the player sees how long the stock would last
    // a whole herd.
    const int n = m_aHorses.isEmpty() ? m_iCapacity : m_aHorses.size();
    if (n <= 0) return 0.0f;
    return water ? horseKeeping::waterYears(*this, n) : horseKeeping::feedYears(*this, n);
}

} // namespace ent
