/*
 * Turns brine, fuel and animal labour into salt. getNextTask hands workers their jobs: planWheel
 * sends one to the wheel, advanceWheel keeps it turning until he is tired and then raises
 * m_flBrine for each working animal, and planBoiling spends that brine. Animals are held by bare
 * pointer in two lists, those at the wheel and those on their way, and update feeds, poses and
 * lets die the first list only. m_bWheelTaskGiven reserves the wheel for one worker, so each way a
 * turn can end has to clear it.
 */
#include "buildings/production/building_saltworks.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/production/burn_works.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/random.h"
#include "core/transforms.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/particle_emitter.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/front_end_seam.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr const char* kWheelLoop = "sounds/windmill_loop.wav";
// The fodder kinds, in the order they are eaten and fetched.
constexpr resource::type kFodder[] = {resource::WHEAT, resource::BARLEY, resource::HAY};
// A saved animal reference takes one int32.

// Local points of the building's frame.
const vec3 kWorkNode(-60.0f, 0.0f, -30.0f);
const vec3 kAnimalNode(-32.0f, 0.0f, 8.5f);
const vec3 kSmokePoint(92.0f, 100.0f, 61.0f);
const vec3 kWheelPivot(-66.0f, 0.0f, 50.0f);
// poseAnimals indexes this table by place in the working list, so it needs one spot for each of
// MAX_ANIMALS.
const vec3 kAnimalSpots[building_saltworks::MAX_ANIMALS] = {{-33.0f, 18.0f, 34.0f}, {-42.0f, 18.0f, 34.0f}};
constexpr float kWheelTilt = -15.0f;
constexpr float kSoundLift = 75.0f;

mat4 rotation(float ax, float ay) { return rotationMatrix(ax, ay, 0.0f); }

float frameStep() { return gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f; }

// Gives null for a null pointer and for entities of other kinds, so callers test the result.
livestock_animal* asLivestock(base* e) { return dynamic_cast<livestock_animal*>(e); }

// The saltworks' record after the building's, up to its animals, in file order.
auto saltworksFields(building_saltworks& s) { return std::tie(s.m_bTurning, s.m_bWheelTaskGiven, s.m_flBrine); }

} // namespace

building_saltworks::building_saltworks()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_aflPanelLayout[4] = 180.0f;
    m_flStorageCapacity = 10000.0f;
}

building_saltworks::~building_saltworks() { m_AmbientSound.stop(); }

void building_saltworks::init()
{
    building::init();
    // Later code finds the parts by index, PART_MAIN, PART_SECOND and PART_WHEEL, so the order of
    // these calls matters. The check keeps a second init from adding the set twice.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_saltworks.tst", "building_saltworks.build");
        addTownPart(*this, "building_saltworks_part2.tst", "building_saltworks_layer2_industrial.build");
        addTownPart(*this, "building_saltworks_wheel.tst", nullptr);
        addTownPart(*this, nullptr, "building_saltworks_layer3_buildings.build")->m_bVisible = false;
        addTownPart(*this, nullptr, "building_saltworks_layer4_industrial.build")->m_bVisible = false;
    }
    m_iVacancySex = 1;
    m_bHireWomen = false;
    m_iMaxWorkers = 5;
    limitByDefault(*this, {{resource::SALT, 1000.0f}});
    requestByDefault(*this, {{resource::FIREWOOD, 5000.0f},
                             {resource::CHARCOAL, 5000.0f},
                             {resource::WATER, 300.0f},
                             {resource::HAY, 300.0f},
                             {resource::WHEAT, 300.0f},
                             {resource::BARLEY, 300.0f}});
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
    keepAnimals();
}

// Writes the record in the order load reads it: the plain fields, the working animals, the animals
// on their way, then the death time. Each list is its count followed by that many references. A
// change here needs the same change in load.
void building_saltworks::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, saltworksFields(*this));
    for (const chunk_array<agent*>* list : {&m_aWorkingAnimals, &m_aAnimalsOnTheWay}) {
        ar.writeInt(list->size());
        for (agent* animal : *list) ar.writeEntRef(static_cast<base*>(animal));
    }
    ar.writeInt(m_flNextDeathTime);
}

void building_saltworks::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, saltworksFields(*this));
    // The test is written as a negation so that NaN, which fails both comparisons, is caught too.
    // std::clamp would hand NaN back, hence its own branch: 1.4 becomes 1, -0.2 becomes 0 and NaN
    // becomes 0.
    if (!(m_flBrine >= 0.0f && m_flBrine <= 1.0f)) {
        logLine("WARNING: %s: brine %g is out of its range", className(), static_cast<double>(m_flBrine));
        m_flBrine = std::isnan(m_flBrine) ? 0.0f : std::clamp(m_flBrine, 0.0f, 1.0f);
    }
    // A count the wheel cannot hold ends the load naming the kind.
    for (chunk_array<agent*>* list : {&m_aWorkingAnimals, &m_aAnimalsOnTheWay})
        recordFields::loadRefList(ar, *list, className(), "wheel animal", MAX_ANIMALS);
    ar.readInt(m_flNextDeathTime);
    recordFields::repairDeadline(m_flNextDeathTime, className(), "the time of the next death");
}

// Sifts the lists that load filled, so that the wheel code after it meets only horses and cattle.
void building_saltworks::postLoad()
{
    building::postLoad();
    keepAnimals();
}

// Only horses and cattle walk the wheel: anything else a record names (or a
// reference that found nothing) is dropped.
void building_saltworks::keepAnimals()
{
    dropStrangers(m_aWorkingAnimals);
    dropStrangers(m_aAnimalsOnTheWay);
}

void building_saltworks::dropStrangers(chunk_array<agent*>& list)
{
    // Counting down keeps an erase from moving an unvisited entry past the index. A null entry
    // fails both kind tests and is erased without a warning.
    for (int i = list.size() - 1; i >= 0; --i) {
        if (isHorse(list[i]) || isCattle(list[i])) continue;
        if (list[i])
            logLine("WARNING: %s: a %s cannot walk the wheel; it is dropped", className(),
                    list[i]->m_sTypeName.c_str());
        list.erase(i);
    }
}

bool building_saltworks::isHorse(const base* animal) { return animal && dynamic_cast<const horse*>(animal) != nullptr; }

bool building_saltworks::isCattle(const base* animal) { return animal && dynamic_cast<const cow*>(animal) != nullptr; }

// Both lists hold bare pointers, so a freed entity has to leave them before the next update walks
// them.
void building_saltworks::forgetFreed(base* freed)
{
    dropFrom(m_aWorkingAnimals, freed);
    dropFrom(m_aAnimalsOnTheWay, freed);
}

// Compares addresses only: the entity may be of any kind.
void building_saltworks::dropFrom(chunk_array<agent*>& list, const base* animal)
{
    for (int i = list.size() - 1; i >= 0; --i)
        if (static_cast<const base*>(list[i]) == animal) list.erase(i);
}

// The main part's first instance value, used as the height that the wheel, the animals and the
// sound are lifted by. It is 0 while there is no part or no instance.
float building_saltworks::baseHeight() const
{
    return m_aParts.isEmpty() || m_aParts[0]->m_aInstances.isEmpty() ? 0.0f : m_aParts[0]->m_aInstances[0];
}

void building_saltworks::update()
{
    if (m_eState == ACTIVE) {
        if (!m_pEmitter) makeSmoke();
        m_AmbientSound.update(kWheelLoop, m_vPos + vec3(0.0f, baseHeight() + kSoundLift, 0.0f), m_bTurning,
                              WHEEL_LEVEL);
        // Feeding comes before the check for want, so stock that runs out in this update starts
        // the death clock in the same one. If old age takes the last animal, the two later calls
        // find an empty list and harm nothing.
        if (!m_aWorkingAnimals.isEmpty()) {
            dieOfOldAge();
            feedAnimals();
            dieOfWant();
        }
    }
    building::update();
    // The state is read after the base update, so a change made there shows at once.
    if (m_aParts.size() > PART_SECOND) m_aParts[PART_SECOND]->m_bVisible = m_eState != ACTIVE;
    if (m_eState == ACTIVE || (gpWorld && this == gpWorld->m_pHover)) {
        turnWheel();
        poseAnimals();
    }
}

void building_saltworks::makeSmoke() { m_pEmitter = burnWorks::makeSmoke(*this, kSmokePoint, SMOKE_PARTICLES); }

void building_saltworks::turnWheel()
{
    if (m_bTurning) {
        m_flWheelAngle += frameStep() * WHEEL_SPEED;
        if (m_flWheelAngle > 360.0f) m_flWheelAngle -= 360.0f;
    }
    if (m_aParts.size() <= PART_WHEEL) return;
    buildingPart* wheel = m_aParts[PART_WHEEL];
    // The rightmost factor acts first: the wheel spins about its own axis, is tilted by 15
    // degrees, then is moved to its pivot. Swapping the two rotations would make the tilt go round
    // with the spin.
    wheel->m_matWorld = m_aParts[PART_MAIN]->m_matWorld *
                        translationMatrix(kWheelPivot + vec3(0.0f, baseHeight(), 0.0f)) * rotation(kWheelTilt, 0.0f) *
                        rotation(0.0f, m_flWheelAngle);
    // baseHeight() is already in the matrix above, so the wheel's own instance value is kept at 0.
    if (!wheel->m_aInstances.isEmpty()) wheel->m_aInstances[0] = 0.0f;
}

void building_saltworks::poseAnimals()
{
    const float h = baseHeight();
    for (int i = 0; i < m_aWorkingAnimals.size() && i < MAX_ANIMALS; ++i) {
        agent* animal = m_aWorkingAnimals[i];
        // The two death checks look for the idle mode set here, so an animal posed as walking the
        // wheel is spared until the wheel stands still.
        animal->m_eMode = m_bTurning ? ANIMAL_MODE_HELD_WALK : ANIMAL_MODE_HELD_IDLE;
        const vec3 spot = kAnimalSpots[i] + vec3(0.0f, h, 0.0f);
        animal->m_matWorld = m_matWorld * translationMatrix(spot) * rotation(kWheelTilt, 0.0f);
        animal->m_vPos = animal->m_matWorld.transformPoint(vec3());
    }
}

void building_saltworks::createNodes()
{
    if (!m_pWorkNode) m_pWorkNode = addNode(m_matWorld.transformPoint(kWorkNode), true, false, false, true);
    if (!m_pAnimalNode) m_pAnimalNode = addNode(m_matWorld.transformPoint(kAnimalNode), true, false, false, true);
    building::createNodes();
}

// Horses and cattle are led to their own node beside the wheel. Until createNodes has made it,
// they get the base class's entrance like anybody else.
NavNode* building_saltworks::getEntranceNodeFor(base* agent, const bool& unused)
{
    if ((isHorse(agent) || isCattle(agent)) && m_pAnimalNode) return m_pAnimalNode;
    return building::getEntranceNodeFor(agent, unused);
}

chunk_array<chunk_array<vec3>> building_saltworks::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-110.0f, 0.0f, -80.0f), vec3(110.0f, 0.0f, -80.0f), vec3(110.0f, 0.0f, 60.0f),
                                   vec3(-100.0f, 0.0f, 90.0f)});
}

bool building_saltworks::canDemolish(wstr& reason)
{
    // Animals still on their way here block the demolition just as those at the wheel do.
    if (!m_aWorkingAnimals.isEmpty() || !m_aAnimalsOnTheWay.isEmpty()) {
        reason = translateWord(str("Need to relocate livestock first"));
        return false;
    }
    return building::canDemolish(reason);
}

// ---- Animals ---------------------------------------------------------------

bool building_saltworks::isHorseDriven() const
{
    // Counts the animals at the wheel and on their way together. With none held, both this and
    // isOxDriven say true, as either kind could still come. With one, its kind decides; with two
    // or more, both say false.
    const int held = m_aWorkingAnimals.size() + m_aAnimalsOnTheWay.size();
    if (held == 0) return true;
    if (held != 1) return false;
    const agent* only = m_aWorkingAnimals.isEmpty() ? m_aAnimalsOnTheWay[0] : m_aWorkingAnimals[0];
    return isHorse(only);
}

bool building_saltworks::isOxDriven() const
{
    const int held = m_aWorkingAnimals.size() + m_aAnimalsOnTheWay.size();
    if (held == 0) return true;
    if (held != 1) return false;
    const agent* only = m_aWorkingAnimals.isEmpty() ? m_aAnimalsOnTheWay[0] : m_aWorkingAnimals[0];
    return isCattle(only);
}

// Moves an arriving animal from the way list to the working list. Its destination and leader are
// cleared so that no old order stays with it; planRelocation would act on a destination that names
// another building.
void building_saltworks::addAnimal(agent* animal)
{
    if (!animal) return;
    m_aWorkingAnimals.push(animal);
    if (livestock_animal* beast = asLivestock(animal)) {
        beast->m_pDestination = nullptr;
        beast->m_bOnTheWay = false;
    }
    animal->m_pLeader = nullptr;
    dropFrom(m_aAnimalsOnTheWay, animal);
    burnWorks::rebuildPanelOf(*this);
}

void building_saltworks::removeEnt(base* animal, NavNode*)
{
    dropFrom(m_aWorkingAnimals, animal);
    burnWorks::rebuildPanelOf(*this);
}

// Finds the first animal marked for slaughter and not yet taken. With peek nothing changes;
// otherwise the animal is flagged, so the next call passes it over. It stays in the working list
// either way, until something else removes it.
agent* building_saltworks::takeAnimalForSlaughter(bool peek)
{
    for (agent* animal : m_aWorkingAnimals) {
        livestock_animal* beast = asLivestock(animal);
        if (!beast || !beast->m_bMarkedForSlaughter || beast->m_bTakenForSlaughter) continue;
        if (!peek) {
            beast->m_bTakenForSlaughter = true;
            burnWorks::rebuildPanelOf(*this);
        }
        return animal;
    }
    return nullptr;
}

// The animal dies where it stands; the player is told why.
void building_saltworks::dieWith(agent* animal, const char* message)
{
    seams::frontEnd().postMessage(MESSAGE_WARNING, translateWord(str(message)), this, NO_TOWN);
    // The animal is only flagged here, not deleted, and it leaves the list at once so that no
    // later step of this update feeds or poses it.
    animal->m_bTrash = true;
    const int at = m_aWorkingAnimals.indexOf(animal);
    if (at >= 0) m_aWorkingAnimals.erase(at);
    burnWorks::rebuildPanelOf(*this);
}

void building_saltworks::dieOfOldAge()
{
    for (agent* animal : m_aWorkingAnimals) {
        const livestock_animal* beast = asLivestock(animal);
        if (animal->m_eMode != ANIMAL_MODE_HELD_IDLE || animal->m_flAge <= animal->m_flLifeSpan) continue;
        if (beast && beast->m_bTakenForSlaughter) continue;
        dieWith(animal, isHorse(animal) ? "A horse died of old age" : "An ox died of old age");
        // dieWith has erased from the list this loop runs over, so the loop must end here. A
        // second aged animal waits for the next update.
        return;
    }
}

void building_saltworks::feedAnimals()
{
    // The herd drinks this amount of water and eats the same amount of fodder. The fodder is split
    // evenly over the kinds in stock: with wheat and hay but no barley, each gives half. A kind
    // that holds less than its share gives what it has, and the others do not make up the rest.
    const float eaten = static_cast<float>(m_aWorkingAnimals.size()) * UPKEEP_RATE * frameStep();
    if (eaten <= 0.0f) return;
    consume(resource::WATER, eaten);
    int kinds = 0;
    for (resource::type fodder : kFodder)
        if (available(fodder) > 0.0f) ++kinds;
    if (kinds == 0) return;
    const float share = eaten / static_cast<float>(kinds);
    for (resource::type fodder : kFodder)
        if (available(fodder) > 0.0f) consume(fodder, share);
}

// Only what was in stock is taken and counted as spent.
void building_saltworks::consume(resource::type type, float amount)
{
    const float taken = std::min(amount, available(type));
    if (taken <= 0.0f) return;
    addResource(type, -taken);
    if (gpWorld) gpWorld->addResourceSpent(type, taken);
}

// Keeps a countdown in m_flNextDeathTime, where -1 means none is running. The first update without
// fodder or water starts it, having both again cancels it, and when it runs out at most one idle
// animal dies. The next lack then starts a fresh countdown. When both are missing, the message
// names starvation.
void building_saltworks::dieOfWant()
{
    bool fed = false;
    for (resource::type fodder : kFodder) fed = fed || available(fodder) > 0.0f;
    const bool watered = available(resource::WATER) > 0.0f;
    const float now = static_cast<float>(gpWorld->getGameTime());
    if (fed && watered) {
        m_flNextDeathTime = -1.0f;
        return;
    }
    if (m_flNextDeathTime == -1.0f) {
        // r runs from 0 to 0.999, so the wait lies between 1 and just under 4 times DEATH_DELAY; r
        // = 0.5 gives 2.5 times.
        const float r = static_cast<float>(gameRandom() % 1000) / 1000.0f;
        m_flNextDeathTime = now + (1.0f + 3.0f * r) * DEATH_DELAY;
        return;
    }
    if (now < m_flNextDeathTime) return;
    m_flNextDeathTime = -1.0f;
    for (agent* animal : m_aWorkingAnimals) {
        if (animal->m_eMode != ANIMAL_MODE_HELD_IDLE) continue;
        if (fed)
            dieWith(animal, isHorse(animal) ? "A horse died of thirst" : "An ox died of thirst");
        else
            dieWith(animal, isHorse(animal) ? "A horse died of starvation" : "An ox died of starvation");
        return;
    }
}

// ---- Work planning ---------------------------------------------------------

float building_saltworks::available(resource::type type) const { return getResourceAmount(type, false, false); }

float building_saltworks::withIncoming(resource::type type) const { return getResourceAmount(type, false, true); }

// Gives 0 for a kind without a request, which chooseResourceToFetch takes as fully supplied.
float building_saltworks::requestAmount(resource::type type) const
{
    for (const supply_request& r : m_aSupplyRequests)
        if (r.m_eType == type) return r.m_flAmount;
    return 0.0f;
}

resource building_saltworks::chooseResourceToFetch()
{
    const float a = requestAmount(resource::WATER);
    const float h = requestAmount(resource::HAY);
    const float w = requestAmount(resource::WHEAT);
    const float water = available(resource::WATER);
    // A request of 0 counts as full, which also avoids dividing by zero. With 30 of 300 water,
    // fill is 0.1; with 120 of 600 wheat and hay together, fodder is 0.2, so water is the scarcer.
    const float fill = a == 0.0f ? 1.0f : water / a;
    const float fodder = w + h == 0.0f ? 1.0f : (available(resource::WHEAT) + available(resource::HAY)) / (w + h);
    // What is already on its way counts toward the amount: otherwise each
    // worker would fetch the whole gap while another's load is carried in.
    if (!m_bEmptying && (fill < URGENT_FILL || fodder < URGENT_FILL)) {
        const float waterGap = a - withIncoming(resource::WATER);
        // Water goes first only when it is scarcer than fodder and the world has some, drinking
        // water included. Otherwise the fodder kinds are tried in their order, and if none can be
        // had the base class chooses.
        if (fill < fodder && waterGap > 0.0f &&
            (gpWorld->getResourceTotal(resource::WATER, false) > 0.0f ||
             gpWorld->getResourceTotal(resource::DRINKING_WATER, false) > 0.0f))
            return resource{resource::WATER, waterGap, false, false};
        for (resource::type kind : kFodder) {
            const float wanted = requestAmount(kind);
            const float held = withIncoming(kind);
            if (held < wanted && gpWorld->getResourceTotal(kind, false) > 0.0f)
                return resource{kind, wanted - held, false, false};
        }
    }
    return building::chooseResourceToFetch();
}

// The order is the priority: animal supplies, moving animals out, boiling, then turning the wheel.
// Boiling stands before the wheel so that finished brine is used before more is raised. The last
// three planners change state as they plan, taking brine, reserving the wheel or sending animals
// off, so call them only when the task will really be given to a worker.
std::shared_ptr<ai::task> building_saltworks::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    if (std::shared_ptr<ai::task> plan = planUrgentSupply(c)) return plan;
    if (std::shared_ptr<ai::task> plan = planRelocation(c)) return plan;
    if (std::shared_ptr<ai::task> plan = planBoiling()) return plan;
    if (std::shared_ptr<ai::task> plan = planWheel()) return plan;
    return building::getNextTask(c);
}

std::shared_ptr<ai::task> building_saltworks::planUrgentSupply(citizen* c)
{
    if (!m_bWorkerByHands && !m_bWorkerByCart) return nullptr;
    const resource wanted = chooseResourceToFetch();
    // The choice may be any good the base class picks, such as fuel; only what the animals live on
    // is urgent here.
    const bool upkeep = wanted.m_eType == resource::WHEAT || wanted.m_eType == resource::HAY ||
                        wanted.m_eType == resource::WATER || wanted.m_eType == resource::BARLEY;
    // Small gaps are left to the ordinary planning further down, so that topping up a nearly full
    // store does not hold back the boiling.
    if (!upkeep || wanted.m_flAmount <= URGENT_FILL * requestAmount(wanted.m_eType)) return nullptr;
    return createTransportTask(c, nullptr, nullptr);
}

std::shared_ptr<ai::task> building_saltworks::planRelocation(citizen* c)
{
    if (m_aWorkingAnimals.isEmpty()) return nullptr;
    // Read before the loop, which may erase the first animal.
    const bool cattle = isCattle(m_aWorkingAnimals[0]);
    building* target = nullptr;
    bool sent = false;
    for (int i = 0; i < m_aWorkingAnimals.size();) {
        livestock_animal* beast = asLivestock(m_aWorkingAnimals[i]);
        building* to = beast && beast->m_pDestination ? beast->m_pDestination->toBuilding() : nullptr;
        // One call serves one target, because a single worker escorts the group. If two animals
        // are bound for different buildings, the first leaves now and the second stays for a later
        // call.
        if (!to || to == this || (target && to != target)) {
            ++i;
            continue;
        }
        target = to;
        auto walk = std::make_shared<ai::task>();
        walk->addAction(to->getEntranceNodeFor(beast, false), 1.0f, to, ai::action::ANIMAL_ARRIVES, false, -1, nullptr,
                        0.0f);
        beast->setTask(walk, false);
        // The index is not advanced after an erase, as the next animal has moved into this place.
        m_aWorkingAnimals.erase(i);
        sent = true;
    }
    if (!sent) return nullptr;
    burnWorks::rebuildPanelOf(*this);
    auto escort = std::make_shared<ai::task>();
    escort->addWalkAndWait(target->getEntranceNodeFor(c, false), 0.0f, -1);
    escort->m_iType = cattle ? ai::PLAN_RELOCATE_COWS : ai::PLAN_RELOCATE_HORSES;
    return escort;
}

std::shared_ptr<ai::task> building_saltworks::planBoiling()
{
    const float charcoal = available(resource::CHARCOAL);
    // The small tolerance forgives rounding from repeated additions. Brine short by less than a
    // millionth still boils, and the max below then leaves 0 instead of a tiny negative amount.
    if (m_flBrine < BRINE_PER_BOIL - 1e-6f) return nullptr;
    // Salt still to come in counts toward the limit, so that workers do not start batches beyond
    // it.
    if (getResourceAmount(resource::SALT, false, true) >= getStockLimit(resource::SALT)) return nullptr;
    if (charcoal < CHARCOAL_NEEDED && available(resource::FIREWOOD) < FIREWOOD_NEEDED) return nullptr;
    // The brine is taken when the task is handed out, not when the salt is done, so a second
    // worker asking meanwhile cannot plan with the same brine.
    m_flBrine = std::max(0.0f, m_flBrine - BRINE_PER_BOIL);
    // Charcoal is preferred, and firewood burns only when charcoal is below CHARCOAL_NEEDED. The
    // test above has made sure that one of them suffices.
    const bool onCharcoal = charcoal >= CHARCOAL_NEEDED;
    const resource fuel{onCharcoal ? resource::CHARCOAL : resource::FIREWOOD, 0.0f, false, false};
    const float burnt = onCharcoal ? CHARCOAL_PER_BOIL : FIREWOOD_PER_BOIL;
    auto plan = std::make_shared<ai::task>();
    plan->addResourceTransfer(m_pEntrance, 0.0f, -1, this, fuel, -burnt, 0.0f, ai::action::STAT_SPENT);
    plan->addAction(m_pEntrance, 0.0f, this, ai::action::START_EMITTER, false, -1, nullptr, 0.0f);
    plan->addResourceTransfer(m_pEntrance, BOIL_TIME, -1, this, resource{resource::SALT, 0.0f, false, false},
                              SALT_PER_BOIL, 0.0f, ai::action::STAT_PRODUCED);
    plan->addAction(m_pEntrance, 0.0f, this, ai::action::STOP_EMITTER, false, -1, nullptr, 0.0f);
    return plan;
}

std::shared_ptr<ai::task> building_saltworks::planWheel()
{
    // The given flag allows one turn at a time. It is set on planning, before the worker has
    // reached the wheel, so others asking in between get different work.
    if (m_flBrine >= BRINE_WHEEL_STOP || m_aWorkingAnimals.isEmpty() || m_bWheelTaskGiven) return nullptr;
    m_bWheelTaskGiven = true;
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(m_pWorkNode, 0.0f, -1);
    plan->addAction(m_pWorkNode, 0.0f, this, ai::action::TURN_SALT_WHEEL, false, -1, nullptr, 0.0f);
    return plan;
}

// Returns false while the turn goes on and true when it is over. A turner who is no citizen or is
// no longer at work ends it without any brine.
bool building_saltworks::advanceWheel(agent* turner)
{
    const citizen* c = turner && turner->isCitizen() ? static_cast<citizen*>(turner) : nullptr;
    // Nobody stays at the wheel without a shift that could ever end.
    if (!c || !c->m_bAtWork) {
        m_bTurning = false;
        m_bWheelTaskGiven = false;
        return true;
    }
    if (c->m_flTiredness < 1.0f) {
        m_bTurning = true;
        return false;
    }
    m_bTurning = false;
    m_bWheelTaskGiven = false;
    // The whole yield comes in one go at the end, by the animals at the wheel at that moment: two
    // give twice BRINE_PER_ANIMAL, none gives nothing. The level stops at 1.
    m_flBrine = std::min(1.0f, m_flBrine + BRINE_PER_ANIMAL * static_cast<float>(m_aWorkingAnimals.size()));
    return true;
}

// Gives up a turn without a yield and frees the wheel, so that planWheel can send another worker.
void building_saltworks::dropWheelTurn()
{
    m_bTurning = false;
    m_bWheelTaskGiven = false;
}

// ---- Panel texts -----------------------------------------------------------

namespace {

// A year's use of fodder (or water) by the working animals, two when none.
float yearlyUse(int animals) { return static_cast<float>(animals == 0 ? 2 : animals) * 300.0f; }

} // namespace

// Turns the stock into years of supply at 300 a year for each animal: 300 fodder lasts one animal
// a year and two half a year. An empty wheel is reckoned as two animals, so the divisor is never
// zero.
wstr building_saltworks::foodReservesText() const
{
    const float food = available(resource::BARLEY) + available(resource::WHEAT) + available(resource::HAY);
    return translateWord(str("Food reserves: ")) + formatAge(food / yearlyUse(m_aWorkingAnimals.size()), false, false);
}

// Water is reckoned at the same yearly rate, apart from the fodder: 150 lasts one animal half a
// year.
wstr building_saltworks::waterReservesText() const
{
    return translateWord(str("Water reserves: ")) +
           formatAge(available(resource::WATER) / yearlyUse(m_aWorkingAnimals.size()), false, false);
}

} // namespace ent
