/*
 * Runs a shed that keeps one kind of animal, with the kind's texts, rates and plan numbers taken
 * from the herdRules it is built with. Two paths drive it: update moves the herd's state on by one
 * frame (arrivals, countdowns, deaths, feeding), while getNextTask turns that state into plans
 * when a worker asks for work. They meet in shared state: update runs the breeding and milk
 * countdowns to zero, and giveBirth and milk act on the zero and set them back to one. An animal
 * sent to another herd carries its own destination and on-the-way flag, which the old herd sets or
 * reads to plan the move and the new one reads to notice a lost walk.
 */
#include "buildings/farming/animal_herd.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/farming/animal_pen.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "buildings/production/burn_works.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_kit.h"
#include "ent/planned_steps.h"
#include "ent/task.h"
#include "trade/deal.h"
#include "world/front_end_seam.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Game time runs 20000 units to a year of 360 days, so a day is about 55.6 units.
constexpr float DAY = 20000.0f / 360.0f;
constexpr float YEAR = 20000.0f;
const vec3 kHerdEntrance(0.0f, 0.0f, 0.0f);
const vec3 kHerdCartNode(65.0f, 0.0f, 45.0f);

// A random share from the game's own generator in steps of a thousandth, below 1.
float herdFraction() { return static_cast<float>(gameRandom() % 1000) / 1000.0f; }

// Without a world the step is 0, so countdowns stand still and nothing is eaten.
float herdFrameStep() { return gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f; }

livestock_animal* beastOf(agent* a) { return dynamic_cast<livestock_animal*>(a); }

// A cow with the draft flag; other animals, null included, give false. Callers ask only where the
// rules say the herd has oxen.
bool isOx(const agent* a)
{
    const cow* c = dynamic_cast<const cow*>(a);
    return c && c->m_bDraft;
}

// An animal with an order attached. In herds with oxen such an animal is spared by old age and by
// want.
bool isClaimed(const agent* a)
{
    const livestock_animal* beast = dynamic_cast<const livestock_animal*>(a);
    return beast && beast->m_pOrder;
}

// Idle means standing in the shed. ANIMAL_MODE_AT_HOME, in spite of its name, is the mode of an
// animal out on its pasture: bringHome and relocateFromField look for it there.
bool inShedOrGrazing(const agent* a) { return a->m_eMode == agent::MODE_IDLE || a->m_eMode == ANIMAL_MODE_AT_HOME; }

// On the field's grazing list, where a release finds it.
bool grazesOn(const agent* animal, const base* field)
{
    const auto* pasture = dynamic_cast<const building_grain_field*>(field);
    return pasture && pasture->m_aPastureAnimals.contains(const_cast<agent*>(animal));
}

// With no target it looks for the release of the whole field, with a target for the release of
// just the animals bound for that building. The two kinds do not stand in for each other.
bool herdPlanReleases(const std::shared_ptr<ai::task>& plan, const base* field, const base* target)
{
    if (!plan) return false;
    const int kind = target ? ai::action::RELEASE_PASTURE_OF : ai::action::RELEASE_PASTURE;
    for (const ai::action* step : plan->m_aActions)
        if (step && step->m_iKind == kind && step->_pEnt == field && (!target || step->m_pSecondEnt == target))
            return true;
    return false;
}

// The herd's record after the building's, up to its own flags, in file order.
auto herdFields(animal_herd& h)
{
    // A tuple of references, so save reads and load writes the same members through one list. The
    // order here is the order in the record: moving, adding or removing an entry changes how
    // existing records are read.
    return std::tie(h.m_flBreedingCountdown, h.m_flMilkCountdown, h.m_flShortageDeadline, h.m_pPasture,
                    h.m_pGrazingField, h.m_iLivestockLimit, h.m_bUseFallowField, h.m_bHerdBroughtHome);
}

} // namespace

// The limit starts at the highest value the rules allow, which is also the bound load checks it
// against.
animal_herd::animal_herd(const herdRules& rules) : herd_keeper(MAX_WORKERS), m_Rules(rules)
{
    m_iLivestockLimit = rules.m_iLimitMax;
    m_flStorageCapacity = STORAGE;
}

void animal_herd::init()
{
    building::init();
    m_iMaxWorkers = MAX_WORKERS;
    requestByDefault(*this, {{resource::HAY, REQUEST_PER_ORDER}, {resource::WATER, REQUEST_PER_ORDER}});
    // Entries that are not this herd's kind of animal go before anything walks the lists.
    dropStrangers(animalLists(), m_Rules.m_szAnimal, [this](const base* e) { return isKept(e); });
    // A building that already has its parts gets no second model.
    if (m_aParts.isEmpty()) addTownPart(*this, m_Rules.m_szModel, m_Rules.m_szBuildModel);
}

// ---- Record ----------------------------------------------------------------

void animal_herd::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, herdFields(*this));
    saveOwnFlags(ar);
    saveHerdLists(ar, animalLists());
}

// Reads in exactly the order save writes: building, herd fields, own flags, lists. The repairs
// come last because they work on the values just read.
void animal_herd::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, herdFields(*this));
    loadOwnFlags(ar);
    loadHerdLists(ar, animalLists());
    // Countdowns outside 0..1 or not numbers start again; a deadline that is
    // no number is none.
    for (float* countdown : {&m_flBreedingCountdown, &m_flMilkCountdown})
        recordFields::repairCountdown(*countdown, className(), "countdown");
    recordFields::repairDeadline(m_flShortageDeadline, className(), "the shortage deadline");
    // The limit is checked against the rules of this herd, so a record cannot carry in a limit
    // above the kind's maximum.
    recordFields::repairRange(m_iLivestockLimit, m_Rules.m_iLimitMax, className(), "livestock limit");
}

// The order is bought, kept, incoming. Saving and loading both go through it, so swapping two
// lists here would mix them up in existing records.
herd_keeper::herdLists animal_herd::animalLists() { return {m_aBoughtAnimals, m_aAnimals, m_aIncomingAnimals}; }

bool animal_herd::isKept(const base* e) const { return animalPen::isKept(e, m_Rules.m_szAnimal); }

bool animal_herd::expectAnimalBack(agent* animal)
{
    return expectBack(m_aAnimals, m_aIncomingAnimals, animal, isKept(animal));
}

// ---- Links -----------------------------------------------------------------

void animal_herd::createNodes() { createHerdNodes(kHerdEntrance, kHerdCartNode); }

chunk_array<chunk_array<vec3>> animal_herd::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-50.0f, 0.0f, -105.0f), vec3(60.0f, 0.0f, -105.0f), vec3(60.0f, 0.0f, 110.0f),
                                   vec3(-50.0f, 0.0f, 110.0f)});
}

void animal_herd::removeEnt(base* animal, NavNode*)
{
    dropAnimal(m_aAnimals, animal);
    refreshPanel();
}

// Clears the herd's own pointers to the object by comparing addresses, without looking inside it.
void animal_herd::forgetFreed(base* freed)
{
    dropFromLists(animalLists(), freed);
    if (m_pPasture == freed) m_pPasture = nullptr;
    if (m_pGrazingField == freed) m_pGrazingField = nullptr;
}

void animal_herd::setPasture(building* field)
{
    // Grazing ends only if it was on the pasture now being replaced. A borrowed fallow field stays
    // in use, and setting the same pasture again changes nothing.
    if (m_pGrazingField == m_pPasture && m_pPasture != field) m_pGrazingField = nullptr;
    m_pPasture = field;
    refreshPanel();
}

void animal_herd::startDemolish()
{
    building::startDemolish();
    // The base call may leave the building standing, so the pasture is given up only once the
    // demolishing flag is really set.
    if (!m_bDemolishing || !m_pPasture) return;
    // The pasture stays behind as a fallow field without owner.
    building* field = m_pPasture;
    if (auto* pasture = dynamic_cast<building_grain_field*>(field)) pasture->assignToCowshed(nullptr);
    // The local copy is needed for the next line: the grazing field is compared with the old
    // pasture after the member is cleared.
    m_pPasture = nullptr;
    if (m_pGrazingField == field) m_pGrazingField = nullptr;
}

// Stale incoming entries are erased first, since one left over would count as a kept animal and
// hold up the demolition. The pasture message is given only for an empty herd; with animals
// present the answer comes from canDemolishKeeping.
bool animal_herd::canDemolish(wstr& reason)
{
    for (int i = m_aIncomingAnimals.size() - 1; i >= 0; --i)
        if (!isKept(m_aIncomingAnimals[i])) m_aIncomingAnimals.erase(i);
    const bool keeps = !m_aAnimals.isEmpty() || !m_aBoughtAnimals.isEmpty() || !m_aIncomingAnimals.isEmpty();
    if (!keeps && m_pPasture) {
        reason = translateWord(str("Need to unassign a pasture first"));
        return false;
    }
    return canDemolishKeeping(keeps, reason);
}

// ---- Herd model ------------------------------------------------------------

int animal_herd::currentMonth() const { return gpWorld ? monthIndex(gpWorld->m_dYearTime) : 0; }

// Strictly older than the adult age: an animal exactly at that age still counts as young.
bool animal_herd::isAdult(const agent* animal) const { return animal->m_flAge > m_Rules.m_flAdultAge; }

float animal_herd::plainStock(resource::type type) const { return getResourceAmount(type, false, false); }

float animal_herd::stockWithIncoming(resource::type type) const { return getResourceAmount(type, false, true); }

// The order matters. Broken entries go first because the later steps use the list's animals
// without checking them, and lost arrivals are taken in before the herd is counted and fed. A
// building that is not active skips all of this but still gets the base update.
void animal_herd::update()
{
    if (m_eState == ACTIVE) {
        dropBroken();
        settleIncoming();
        breedAndMilk();
        dieOfOldAge();
        feed();
    }
    building::update();
}

void animal_herd::dropBroken()
{
    // Walks backwards so that an erase does not shift entries still to be looked at.
    for (int i = m_aAnimals.size() - 1; i >= 0; --i) {
        if (isKept(m_aAnimals[i])) continue;
        logLine("%s", m_Rules.m_szBroken);
        m_aAnimals.erase(i);
    }
}

// Clears the incoming list of entries that await nothing and rescues animals whose walk was
// dropped. An animal still walking here stays listed for the next frame.
void animal_herd::settleIncoming()
{
    for (int i = m_aIncomingAnimals.size() - 1; i >= 0; --i) {
        agent* animal = m_aIncomingAnimals[i];
        livestock_animal* beast = isKept(animal) ? beastOf(animal) : nullptr;
        if (!beast) {
            logLine("%s", m_Rules.m_szBroken);
            m_aIncomingAnimals.erase(i);
            continue;
        }
        // Already here, or no longer sent here: nothing is awaited.
        if (m_aAnimals.contains(animal) || beast->m_pDestination != this) {
            m_aIncomingAnimals.erase(i);
            continue;
        }
        if (!walkIsLost(*beast)) continue;
        // Erased before takeInLost, because receiveAnimal is handed this same list and the index
        // might no longer fit afterwards.
        m_aIncomingAnimals.erase(i);
        takeInLost(*beast);
    }
}

// On its way but with no step left that brings it here, and no longer kept
// by its old herd (a grazing animal waits there for the release from its
// field).
bool animal_herd::walkIsLost(const livestock_animal& beast) const
{
    // relocateFromShed takes an animal off its old herd's list when it leaves, while
    // relocateFromField leaves it there until the release. That is why being on the old list means
    // waiting, not lost.
    if (!beast.m_bOnTheWay || walksInto(beast, this)) return false;
    const animal_herd* home = dynamic_cast<const animal_herd*>(beast.m_pHome);
    return !home || !home->m_aAnimals.contains(const_cast<livestock_animal*>(&beast));
}

void animal_herd::takeInLost(livestock_animal& beast)
{
    // Both marks are cleared before the animal joins a herd again; with the destination left in
    // place, the keeper would plan to send it off once more.
    beast.m_pDestination = nullptr;
    beast.m_bOnTheWay = false;
    animal_herd* home = dynamic_cast<animal_herd*>(beast.m_pHome);
    // The old herd gets the animal back if it is another building that keeps this kind and is
    // neither being demolished nor trashed. Otherwise it stays here.
    animal_herd* keeper =
        home && home != this && home->isKept(&beast) && !home->m_bDemolishing && !home->m_bTrash ? home : this;
    logLine("WARNING: %s: a %s sent here lost its way; it stays with %s", className(), m_Rules.m_szAnimal,
            keeper->className());
    keeper->receiveAnimal(&beast);
}

// Stops at exactly 0, which giveBirth and milk test for by equality. A countdown of 0.3 with a
// step of 0.5 ends at 0, not at -0.2.
void animal_herd::stepCountdown(float& countdown, float rate) const
{
    const float step = std::min(1.0f, rate * herdFrameStep());
    countdown = std::max(0.0f, countdown - step);
}

// Counts adults, leaving out oxen, and moves both countdowns at a rate that grows with the dams:
// four dams are four times as fast as one. Milk needs no sire, breeding does.
void animal_herd::breedAndMilk()
{
    int sires = 0;
    int dams = 0;
    for (const agent* animal : m_aAnimals) {
        if (!isAdult(animal) || (m_Rules.m_bHasOxen && isOx(animal))) continue;
        const livestock_animal* beast = dynamic_cast<const livestock_animal*>(animal);
        if (beast && beast->m_bMale)
            ++sires;
        else
            ++dams;
    }
    // Without dams breeding starts over. Without a sire, or above the limit, it merely pauses at
    // its value. The limit itself still allows breeding: with a limit of 10, a herd of 10 goes on
    // and one of 11 waits, so a herd can grow one past it and give takeAnimalForSlaughter a
    // surplus.
    if (dams == 0)
        m_flBreedingCountdown = 1.0f;
    else if (sires > 0 && m_aAnimals.size() <= m_iLivestockLimit)
        stepCountdown(m_flBreedingCountdown, static_cast<float>(dams) * BREEDING_RATE);
    if (dams > 0) stepCountdown(m_flMilkCountdown, static_cast<float>(dams) * MILKING_RATE);
}

void animal_herd::kill(agent* animal, const char* message)
{
    killKept(m_aAnimals, animal, translateWord(str(message)));
}

// Takes at most one animal a frame. Animals that are walking or busy are passed over and looked at
// again later.
void animal_herd::dieOfOldAge()
{
    for (agent* animal : m_aAnimals) {
        if (!inShedOrGrazing(animal) || (m_Rules.m_bHasOxen && isClaimed(animal))) continue;
        if (animal->m_flAge <= animal->m_flLifeSpan) continue;
        // A grazing animal is removed from its field before it is killed, so that the field is
        // told while the animal still exists.
        livestock_animal* beast = beastOf(animal);
        if (animal->m_eMode == ANIMAL_MODE_AT_HOME && beast && beast->m_pPasture && beast->m_pPasture->isBuilding())
            static_cast<building*>(beast->m_pPasture)->removeEnt(animal, nullptr);
        kill(animal, m_Rules.m_szOldAge);
        // The loop has to end here, as the kill changes the list being walked.
        return;
    }
}

// Only animals standing in the shed eat from the stock; grazing ones cost nothing. Hay and water
// are charged in equal amounts, and the same amount is booked as spent in the world.
void animal_herd::feed()
{
    int idle = 0;
    for (const agent* animal : m_aAnimals)
        if (animal->m_eMode == agent::MODE_IDLE) ++idle;
    if (idle == 0) {
        // A want counted while the herd stood in the shed ends when it goes
        // out: kept pending, it would kill the next animal to stand in the
        // empty shed (a newborn) on its first frame there.
        m_flShortageDeadline = -1.0f;
        return;
    }
    const float eaten = static_cast<float>(idle) * herdFrameStep() * m_Rules.m_flUpkeepRate;
    // A frame of zero length books nothing, but want is still checked below.
    if (eaten > 0.0f) {
        for (resource::type type : {resource::HAY, resource::WATER}) {
            addResource(type, -eaten);
            if (gpWorld) gpWorld->addResourceSpent(type, eaten);
        }
    }
    dieOfWant();
}

// Works in two stages: an empty stock sets a deadline, and when it passes the stock is looked at
// again. Refilling in time saves the herd, though it does not cancel the deadline, so a new
// shortage before then falls under the old one.
void animal_herd::dieOfWant()
{
    const float hay = plainStock(resource::HAY);
    const float water = plainStock(resource::WATER);
    const float now = gpWorld ? static_cast<float>(gpWorld->getGameTime()) : 0.0f;
    if (m_flShortageDeadline == -1.0f) {
        // The delay is one to three days: a fraction of 0 gives about 55.6 units, 0.5 gives two
        // days or about 111.1. The value -1 means that no deadline is pending.
        if (hay <= 0.0f || water <= 0.0f) m_flShortageDeadline = now + (1.0f + 2.0f * herdFraction()) * DAY;
        return;
    }
    if (now < m_flShortageDeadline) return;
    // Cleared before the outcome is known, so a lasting shortage sets a new deadline next frame
    // and takes one animal per deadline, not the whole herd at once.
    m_flShortageDeadline = -1.0f;
    if (hay > 0.0f && water > 0.0f) return;
    // From the back, where giveBirth puts newborns. If both stocks are empty, the death is put
    // down to hunger.
    for (int i = m_aAnimals.size() - 1; i >= 0; --i) {
        agent* animal = m_aAnimals[i];
        if (animal->m_eMode != agent::MODE_IDLE || (m_Rules.m_bHasOxen && isClaimed(animal))) continue;
        logLine("%s", m_Rules.m_szTrashing);
        kill(animal, hay <= 0.0f ? m_Rules.m_szStarvation : m_Rules.m_szThirst);
        return;
    }
}

// ---- Arrivals and purchase -------------------------------------------------

void animal_herd::receiveAnimal(agent* animal)
{
    if (!animal || !takeIn(m_aIncomingAnimals, m_aAnimals, animal, isKept(animal))) return;
    sortOldestFirst(m_aAnimals);
    refreshPanel();
}

bool animal_herd::buyAnimals(deal* d) { return takeBought(m_aBoughtAnimals, m_aAnimals, d, false); }

// ---- Slaughter -------------------------------------------------------------

agent* animal_herd::takeAnimalForSlaughter(bool peek)
{
    agent* answer = nullptr;
    for (int i = 0; i < m_aAnimals.size();) {
        agent* animal = m_aAnimals[i];
        if (!animal) {
            m_aAnimals.erase(i);
            continue;
        }
        const livestock_animal* beast = beastOf(animal);
        if (beast && beast->m_bMarkedForSlaughter && inShedOrGrazing(animal)) {
            answer = animal;
            break;
        }
        ++i;
    }
    // Oxen count towards the herd's size but not as males or females, and they are not picked
    // here. The first animal in list order that passes the tests is the answer.
    if (!answer && m_aAnimals.size() > m_iLivestockLimit) {
        int males = 0;
        int females = 0;
        for (const agent* animal : m_aAnimals) {
            if (m_Rules.m_bHasOxen && isOx(animal)) continue;
            const livestock_animal* beast = dynamic_cast<const livestock_animal*>(animal);
            (beast && beast->m_bMale ? males : females)++;
        }
        for (agent* animal : m_aAnimals) {
            const livestock_animal* beast = beastOf(animal);
            if (!beast || (m_Rules.m_bHasOxen && isOx(animal)) || beast->m_bProtected || !inShedOrGrazing(animal) ||
                beast->m_bOnTheWay)
                continue;
            // The last male is spared while two or more females remain, and the other way round.
            // With a limit of 5 and one male and five females, the male is passed over and a
            // female goes. With one of each, neither is spared by this.
            if (beast->m_bMale && males == 1 && females >= 2) continue;
            if (!beast->m_bMale && females == 1 && males >= 2) continue;
            // Young animals are spared unless the animal is the last one.
            if (animal->m_flAge < CALF_AGE_SPARED && m_aAnimals.size() > 1) continue;
            answer = animal;
            break;
        }
    }
    if (answer && !peek) {
        dropAnimal(m_aAnimals, answer);
        refreshPanel();
    }
    return answer;
}

// ---- Work plan -------------------------------------------------------------

std::shared_ptr<ai::task> animal_herd::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    chooseGrazingField();
    if (std::shared_ptr<ai::task> plan = leadOut()) return plan;
    if (std::shared_ptr<ai::task> plan = bringHome()) return plan;
    if (std::shared_ptr<ai::task> plan = relocateFromShed()) return plan;
    if (std::shared_ptr<ai::task> plan = relocateFromField()) return plan;
    giveBirth();
    if (std::shared_ptr<ai::task> plan = milk()) return plan;
    if (std::shared_ptr<ai::task> plan = helpHayMakers(c)) return plan;
    return building::getNextTask(c);
}

// A fallow field of a grain farm nearby is borrowed when the player allows
// it; otherwise the building's own pasture.
void animal_herd::chooseGrazingField()
{
    if (m_aAnimals.isEmpty()) {
        m_pGrazingField = nullptr;
        return;
    }
    // A field once chosen is kept until the herd comes home or empties, or the field goes away, so
    // a nearer one does not draw the herd off in mid-season.
    if (m_pGrazingField || !mayGraze(currentMonth())) return;
    if (m_bUseFallowField) m_pGrazingField = nearestFallowField();
    if (!m_pGrazingField && m_pPasture && m_pPasture->isBuilding() && m_pPasture->m_eState == ACTIVE)
        m_pGrazingField = m_pPasture;
}

// A farm's active fallow field that nobody grazes and whose harvest piles
// are all carried away, nearest first.
building* animal_herd::nearestFallowField() const
{
    if (!gpWorld) return nullptr;
    building* nearest = nullptr;
    float best = 0.0f;
    for (base* e : gpWorld->m_aBuildings) {
        // The test has to come before the cast, which checks nothing itself.
        if (!e->isGrainField()) continue;
        auto* field = static_cast<building_grain_field*>(e);
        if (field->m_ePhase == PHASE_GRAZING || field->m_iCrop != fieldCrops::FALLOW || !field->m_bActive ||
            !field->m_pFarm || field->hasHarvestPiles())
            continue;
        // Squared distances are enough for comparing. There is no upper bound, and of two equally
        // near fields the first in the world's list stays.
        const float dx = field->m_vPos.x - m_vPos.x;
        const float dz = field->m_vPos.z - m_vPos.z;
        const float d = dx * dx + dz * dz;
        if (!nearest || d < best) {
            nearest = field;
            best = d;
        }
    }
    return nearest;
}

// The phase keeps other herds from borrowing the field, as nearestFallowField skips a field being
// grazed. A pasture that is no grain field is left alone.
void animal_herd::markGrazed(building* field) const
{
    if (field && field->isGrainField()) static_cast<building_grain_field*>(field)->m_ePhase = PHASE_GRAZING;
}

// Looks at the workers' queued plans as well as the current ones; otherwise a release waiting in a
// queue would be planned a second time.
bool animal_herd::releaseOnItsWay(const base* field, const base* target) const
{
    for (const citizen* c : m_aWorkers) {
        if (!c) continue;
        if (herdPlanReleases(c->getTask(), field, target)) return true;
        for (const std::shared_ptr<ai::task>& queued : c->m_aTaskQueue)
            if (herdPlanReleases(queued, field, target)) return true;
    }
    return false;
}

building* animal_herd::fieldLeftGrazing() const
{
    for (agent* animal : m_aAnimals) {
        const livestock_animal* beast = beastOf(animal);
        // Animals with a destination are left to relocateFromField, which releases them towards
        // their new herd.
        if (!beast || animal->m_eMode != ANIMAL_MODE_AT_HOME || beast->m_pDestination) continue;
        building* field = asBuilding(beast->m_pPasture);
        if (field && grazesOn(animal, field) && !releaseOnItsWay(field, nullptr)) return field;
    }
    return nullptr;
}

// Sends the idle animals to the field on tasks of their own and gives the worker a matching walk.
// It is tried on each request in the grazing months, so animals that turn up in the shed later,
// such as newborns, are led out too.
std::shared_ptr<ai::task> animal_herd::leadOut()
{
    if (!m_pGrazingField || m_aAnimals.isEmpty() || !isGrazingMonth(currentMonth())) return nullptr;
    markGrazed(m_pGrazingField);
    // Opens the season again, so that bringHome may plan its one regular homecoming.
    m_bHerdBroughtHome = false;
    NavNode* gate = m_pGrazingField->getEntranceNode();
    bool sent = false;
    for (int i = 0; i < m_aAnimals.size(); ++i) {
        agent* animal = m_aAnimals[i];
        livestock_animal* beast = beastOf(animal);
        // Animals bound for another herd stay in the shed for relocateFromShed.
        if (animal->m_eMode != agent::MODE_IDLE || !beast || beast->m_pDestination) continue;
        beast->m_pPasture = m_pGrazingField;
        auto out = std::make_shared<ai::task>();
        out->addWalkAndWait(m_pEntrance, 0.0f, -1);
        // The index staggers the animals at the gate: the first gets a value from 0 up to 1, the
        // fourth from 3 up to 4.
        out->addAction(gate, static_cast<float>(i) + herdFraction(), m_pGrazingField, ai::action::JOIN_QUEUE, false, -1,
                       nullptr, 0.0f);
        animal->setTask(out, false);
        sent = true;
    }
    // With nobody sent the worker stays free for the next kind of job.
    if (!sent) return nullptr;
    auto herding = std::make_shared<ai::task>();
    herding->m_iType = m_Rules.m_iPlanToPasture;
    herding->addWalkAndWait(m_pEntrance, 0.0f, -1);
    herding->addWalkAndWait(gate, 0.0f, -1);
    herding->addWalkAndWait(m_pEntrance, 5.0f, -1);
    return herding;
}

// Once a season; again only when animals still graze with nobody on the way
// to let them go, as a worker's plan may be dropped before he gets there.
std::shared_ptr<ai::task> animal_herd::bringHome()
{
    if (m_aAnimals.isEmpty() || currentMonth() < FIRST_HOMECOMING_MONTH) return nullptr;
    // The first call of the season takes the grazing field. After that the field is cleared and
    // the flag set, so later calls plan only if fieldLeftGrazing finds animals with no release on
    // its way.
    building* field = m_pGrazingField && !m_bHerdBroughtHome ? m_pGrazingField : fieldLeftGrazing();
    if (!field) return nullptr;
    auto herding = std::make_shared<ai::task>();
    herding->m_iType = m_Rules.m_iPlanHome;
    herding->addWalkAndWait(m_pEntrance, 0.0f, -1);
    herding->addAction(field->getEntranceNode(), 0.0f, field, ai::action::RELEASE_PASTURE, false, -1, nullptr, 0.0f);
    herding->addWalkAndWait(m_pEntrance, 5.0f, -1);
    m_bHerdBroughtHome = true;
    m_pGrazingField = nullptr;
    return herding;
}

// Sends off idle animals that have a destination, for one target at a time; those bound elsewhere
// wait for a later request. The worker walks along to the target.
std::shared_ptr<ai::task> animal_herd::relocateFromShed()
{
    building* target = nullptr;
    for (int i = 0; i < m_aAnimals.size();) {
        agent* animal = m_aAnimals[i];
        livestock_animal* beast = beastOf(animal);
        building* to = beast && beast->m_pDestination ? beast->m_pDestination->toBuilding() : nullptr;
        if (!to || beast->m_bOnTheWay || animal->m_eMode != agent::MODE_IDLE || (target && to != target)) {
            ++i;
            continue;
        }
        target = to;
        auto walk = std::make_shared<ai::task>();
        walk->addAction(to->getEntranceNodeFor(animal, false), 0.2f + 0.8f * herdFraction(), to,
                        ai::action::ANIMAL_ARRIVES, false, -1, nullptr, 0.0f);
        animal->setTask(walk, false);
        animal->m_eMode = agent::MODE_IDLE;
        beast->m_bOnTheWay = true;
        // From here on the animal is on no list of this herd, and the new one's settleIncoming
        // watches over its walk. The index stays, because the next animal has moved into this
        // place.
        m_aAnimals.erase(i);
    }
    if (!target) return nullptr;
    refreshPanel();
    auto escort = std::make_shared<ai::task>();
    escort->m_iType = m_Rules.m_iPlanRelocate;
    escort->addWalkAndWait(target->getEntranceNode(), 0.0f, -1);
    return escort;
}

// Grazing animals cannot simply be sent off: the worker's plan has to release them at their field.
// Until then they stay on this herd's list, marked as on the way.
std::shared_ptr<ai::task> animal_herd::relocateFromField()
{
    building* target = nullptr;
    base* field = nullptr;
    for (agent* animal : m_aAnimals) {
        livestock_animal* beast = beastOf(animal);
        building* to = beast && beast->m_pDestination ? beast->m_pDestination->toBuilding() : nullptr;
        if (!to || animal->m_eMode != ANIMAL_MODE_AT_HOME || (target && to != target)) continue;
        // Planned already: only when the worker's plan with the release was
        // dropped is it planned again.
        if (beast->m_bOnTheWay && (!grazesOn(animal, beast->m_pPasture) || releaseOnItsWay(beast->m_pPasture, to)))
            continue;
        target = to;
        beast->m_bOnTheWay = true;
        // One plan serves one field, the last one met. Animals marked here but grazing elsewhere
        // are picked up by a later call, since no worker's plan releases their field.
        field = beast->m_pPasture;
    }
    if (!target || !field || !field->isBuilding()) return nullptr;
    building* pasture = static_cast<building*>(field);
    auto escort = std::make_shared<ai::task>();
    escort->m_iType = m_Rules.m_iPlanRelocate;
    escort->addAction(pasture->getEntranceNode(), 0.0f, pasture, ai::action::RELEASE_PASTURE_OF, false, -1, target,
                      0.0f);
    escort->addWalkAndWait(target->getEntranceNode(), 4.0f, -1);
    return escort;
}

// The countdown waits at 0 outside the grazing months, so a birth earned in winter comes once
// grazing begins.
void animal_herd::giveBirth()
{
    if (!m_pGrazingField || !isGrazingMonth(currentMonth()) || m_flBreedingCountdown != 0.0f || !gpWorld) return;
    livestock_animal* young = makeYoung();
    young->setPosition(m_vPos);
    gpWorld->m_aNewEnts.push(young);
    young->setTypeName();
    young->setCurrentNode(m_pEntrance);
    young->m_flAge = 0.0f;
    young->m_bMale = gameRandom() % 2 == 0;
    young->m_pPasture = m_pGrazingField;
    young->m_pHome = this;
    // The young starts idle in the shed with the pasture already noted, so the next leadOut sends
    // it after the herd. Until then it eats from the stock.
    young->m_eMode = agent::MODE_IDLE;
    // Added at the end, which suits a list sorted oldest first as its age is 0.
    m_aAnimals.push(young);
    m_flBreedingCountdown = 1.0f;
    refreshPanel();
}

std::shared_ptr<ai::task> animal_herd::milk()
{
    if (m_flMilkCountdown != 0.0f) return nullptr;
    // Set back when the plan is made, not when the milk arrives: a plan dropped on the way is not
    // repeated until the countdown has run again.
    m_flMilkCountdown = 1.0f;
    bool grazing = false;
    for (const agent* animal : m_aAnimals) {
        const livestock_animal* beast = dynamic_cast<const livestock_animal*>(animal);
        // One animal on the current field is enough to send the worker there. The amount then
        // comes from the field rate instead of the one for milking at home.
        grazing = grazing || (m_pGrazingField && beast && animal->m_eMode == ANIMAL_MODE_AT_HOME &&
                              beast->m_pPasture == m_pGrazingField);
    }
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = m_Rules.m_iPlanMilk;
    plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
    const resource milkType{resource::MILK, 0.0f, false, false};
    if (grazing) {
        const int bucket = resource::getCarryModel(resource::DRINKING_WATER);
        plan->addWalkAndWait(m_pGrazingField->getEntranceNode(), 1.0f, bucket);
        plan->addResourceTransfer(m_pEntrance, 2.0f, bucket, this, milkType, m_Rules.m_flMilkAtField, 0.0f,
                                  ai::action::STAT_PRODUCED);
    } else {
        plan->addResourceTransfer(m_pEntrance, 4.0f, -1, this, milkType, m_Rules.m_flMilkAtHome, 0.0f,
                                  ai::action::STAT_PRODUCED);
    }
    return plan;
}

// A well-stocked shed lends its worker to a hay dryer or barrack nearby that
// is looking for a laborer.
std::shared_ptr<ai::task> animal_herd::helpHayMakers(citizen* c)
{
    const float hay = stockWithIncoming(resource::HAY);
    const float water = stockWithIncoming(resource::WATER);
    if (hay <= HELP_STOCK || water <= HELP_STOCK || !gpWorld) return nullptr;
    for (base* e : gpWorld->m_aEnts) {
        if (!e->isHayDryer() && !e->isHayBarrack()) continue;
        building* b = static_cast<building*>(e);
        const float dx = b->m_vPos.x - m_vPos.x;
        const float dz = b->m_vPos.z - m_vPos.z;
        if (dx * dx + dz * dz >= HELP_DISTANCE * HELP_DISTANCE) continue;
        if (b->m_eState != ACTIVE || b->getLaborerVacancies() <= 0) continue;
        if (std::shared_ptr<ai::task> plan = b->getTransportTask(c)) return plan;
    }
    return nullptr;
}

// How many years the stock lasts if all the animals ate from it, grazing ones included. With an
// upkeep rate of 0.001, say, 10 animals need 10 * 20000 * 0.001 = 200 a year, so a stock of 100
// gives 0.5.
float animal_herd::reserveYears(resource::type type) const
{
    // An empty shed is judged by its limit, as if it were full. With a limit of 0 as well, the
    // answer is 0 and the division is avoided.
    const int n = m_aAnimals.isEmpty() ? m_iLivestockLimit : m_aAnimals.size();
    if (n <= 0) return 0.0f;
    return plainStock(type) / (static_cast<float>(n) * YEAR * m_Rules.m_flUpkeepRate);
}

} // namespace ent
