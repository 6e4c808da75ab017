/*
 * Gives a worker one slaughter at a time. getNextTask lets chooseSource find the building, takes
 * an animal from it and has planSlaughter turn that into a chain of actions: a pig comes by cart,
 * other animals are led on foot, and both ways end with two products stored here. While searching,
 * buildings are asked for an animal with the peek argument set, and only the chosen one is asked
 * without it. The status line goes through the same buildings with the same tests to tell why no
 * slaughter can start.
 */
#include "buildings/farming/building_slaughterhouse.h"

#include <algorithm>

#include "buildings/building_geometry.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/number_text.h"
#include "ent/base_cart.h"
#include "ent/citizen.h"
#include "ent/livestock_animal.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

namespace {

// In the building's own space; createNodes turns it into a world position.
const vec3 kSlaughterDoorLink(-15.0f, 0.0f, -35.0f);
// The starting best road: a source whose path is this long or longer is never chosen.
constexpr float kFar = 1e9f;
// The mode of an animal led away from its herd.
constexpr int32_t kLedAway = 9;

// Height is left out, so the result is never more than the true straight distance.
float groundDistance(const building& a, const building& b)
{
    const float dx = a.m_vPos.x - b.m_vPos.x;
    const float dz = a.m_vPos.z - b.m_vPos.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Run by the constructor and again at the end of init, so that these values hold over anything
// building::init sets.
void setSlaughterDefaults(building& b)
{
    b.m_iVacancySex = citizen::MALE;
    b.m_iMaxWorkers = building_slaughterhouse::MAX_WORKERS_HERE;
    b.m_iMaxLaborers = 0;
    b.m_iDoorKind = building_slaughterhouse::DOOR_KIND;
}

} // namespace

building_slaughterhouse::building_slaughterhouse() { setSlaughterDefaults(*this); }

void building_slaughterhouse::init()
{
    building::init();
    // Only a building without parts gets one, so a repeated init does not add a second.
    if (m_aParts.isEmpty()) addTownPart(*this, "building_slaughterhouse.tst", "building_slaughterhouse.build");
    setSlaughterDefaults(*this);
}

// The order of the boxes and the version tests must mirror load exactly, or every later value in
// the archive shifts.
void building_slaughterhouse::save(archive& ar)
{
    building::save(ar);
    ar.writeBool(m_bTakeCows);
    if (ar.m_iVersion >= VERSION_TAKE_SHEEP) ar.writeBool(m_bTakeSheep);
    ar.writeBool(m_bTakePigs);
    if (ar.m_iVersion >= VERSION_TAKE_HORSES) ar.writeBool(m_bTakeHorses);
}

void building_slaughterhouse::load(archive& ar)
{
    building::load(ar);
    ar.readBool(m_bTakeCows);
    // A box that the save lacks keeps its default. A save of version 400 has the horse box (from
    // 340) but not the sheep box (from 440), so sheep stay switched on.
    if (ar.m_iVersion >= VERSION_TAKE_SHEEP) ar.readBool(m_bTakeSheep);
    ar.readBool(m_bTakePigs);
    if (ar.m_iVersion >= VERSION_TAKE_HORSES) ar.readBool(m_bTakeHorses);
}

// One node serves as the entrance and as the place the door's nodes link to.
void building_slaughterhouse::createNodes()
{
    // The entrance is made before the base class builds its nodes, and one that is already there
    // is kept.
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(kSlaughterDoorLink), true, false, false, true);
    building::createNodes();
}

chunk_array<chunk_array<vec3>> building_slaughterhouse::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-55.0f, 0.0f, -80.0f), vec3(60.0f, 0.0f, -80.0f), vec3(60.0f, 0.0f, 70.0f),
                                   vec3(-55.0f, 0.0f, 70.0f)});
}

bool building_slaughterhouse::isSourceOf(const resource::type& type)
{
    // These are the products named in yieldOf; a new product there needs a case here too. The
    // boxes switched on play no part.
    switch (type) {
    case resource::BEEF:
    case resource::COW_HIDES:
    case resource::PORK:
    case resource::SALO:
    case resource::HORSE_MEAT:
    case resource::SHEEP_HIDES:
    case resource::MUTTON: return true;
    default: return false;
    }
}

// ---- Choice of the source --------------------------------------------------

building_slaughterhouse::source building_slaughterhouse::sourceKind(const building& b) const
{
    // Asked for every building of the town each time: the names are made once.
    static const str cowshed("building_cowshed"), sheepFarm("building_sheep_farm"), saltworks("building_saltworks"),
        pigsty("building_pigsty"), stable("building_stable");
    // A building that is not active is no source, whatever its kind.
    if (b.m_eState != ACTIVE) return NONE;
    if (m_bTakeCows && b.isType(cowshed)) return COWSHED;
    if (m_bTakeSheep && b.isType(sheepFarm)) return SHEEP_FARM;
    // A saltworks may serve either box; yieldOf tells a cow from a horse later, once the animal
    // itself is known.
    if ((m_bTakeCows || m_bTakeHorses) && b.isType(saltworks)) return SALTWORKS;
    if (m_bTakePigs && b.isType(pigsty)) return PIGSTY;
    if (m_bTakeHorses && b.isType(stable)) return STABLE;
    return NONE;
}

// Picks the source with the shortest road from the entrance. The cheap tests come first and the
// path search last. With a best road of 500, a building 600 away in a straight line is skipped,
// while one 400 away is measured and still loses if its road is 700.
building* building_slaughterhouse::chooseSource()
{
    if (!gpWorld) return nullptr;
    bool cartLooked = false;
    bool cartNear = false;
    building* best = nullptr;
    float bestRoad = kFar;
    for (base* e : gpWorld->m_aBuildings) {
        if (!e || !e->isBuilding()) continue;
        building& b = *static_cast<building*>(e);
        const source kind = sourceKind(b);
        // A building farther in a straight line than the best road cannot
        // win: it is not asked.
        if (kind == NONE || groundDistance(*this, b) > bestRoad || !b.takeAnimalForSlaughter(true)) continue;
        // A pig can only come by cart, so without one nearby a pigsty is passed over and the next
        // source may win. The cart is looked for at most once per call, when the first pigsty
        // needs it.
        if (kind == PIGSTY) {
            if (!cartLooked) {
                cartNear = findNearestIdleCart(this, CART_DISTANCE) != nullptr;
                cartLooked = true;
            }
            if (!cartNear) continue;
        }
        const float road = gpWorld->getPathDistance(m_pEntrance, b.getEntranceNode(), false);
        // The strict comparison keeps the earlier building when two roads are equally long.
        if (road < bestRoad) {
            best = &b;
            bestRoad = road;
        }
    }
    return best;
}

std::shared_ptr<ai::task> building_slaughterhouse::getNextTask(citizen* c)
{
    // A full or emptying slaughterhouse starts no slaughter. Here and at each failure below, the
    // worker gets the common building work instead.
    if (m_eState != ACTIVE || m_bEmptying || isStorageFull()) return building::getNextTask(c);
    building* from = chooseSource();
    if (!from) return building::getNextTask(c);
    // This call, without peek, takes the animal for real; from here on a plan that fails must give
    // it back, as planSlaughter does for a pig without a cart.
    agent* animal = from->takeAnimalForSlaughter(false);
    if (!animal) return building::getNextTask(c);
    if (std::shared_ptr<ai::task> plan = planSlaughter(sourceKind(*from), *from, *animal)) return plan;
    return building::getNextTask(c);
}

// ---- Plans -----------------------------------------------------------------

building_slaughterhouse::yield building_slaughterhouse::yieldOf(source kind, const agent& animal)
{
    // clang-format off
    switch (kind) {
    // Each row holds the plan, the first and second product, the most of each, and the wait before
    // each.
    case COWSHED:    return {ai::PLAN_SLAUGHTER_COW, resource::COW_HIDES, resource::BEEF, 100.0f, 20.0f, 10.0f};
    case SHEEP_FARM: return {ai::PLAN_SLAUGHTER_SHEEP, resource::SHEEP_HIDES, resource::MUTTON, 50.0f, 20.0f, 10.0f};
    case PIGSTY:     return {ai::PLAN_SLAUGHTER_PIG, resource::SALO, resource::PORK, 100.0f, 10.0f, 10.0f};
    case STABLE:     return {ai::PLAN_SLAUGHTER_HORSE, resource::COW_HIDES, resource::HORSE_MEAT, 100.0f, 10.0f, 10.0f};
    // The only source whose yield depends on the animal and not just on the building.
    case SALTWORKS:
        if (animal.isType(str("cow")))
            return {ai::PLAN_SLAUGHTER_COW, resource::COW_HIDES, resource::BEEF, 100.0f, 20.0f, 10.0f};
        return {ai::PLAN_SLAUGHTER_HORSE, resource::COW_HIDES, resource::HORSE_MEAT, 100.0f, 20.0f, 10.0f};
    default:         return {0, resource::NONE, resource::NONE, 0.0f, 0.0f, 0.0f};
    }
    // clang-format on
}

// Builds the whole job in the order the worker does it. Returns null only for a pig when no idle
// cart is near; no cart has been reserved by then.
std::shared_ptr<ai::task> building_slaughterhouse::planSlaughter(source kind, building& from, agent& animal)
{
    const yield y = yieldOf(kind, animal);
    // The yield grows with age up to its cap: a cow of age 0.5 gives 50 hides and 50 beef, one of
    // age 1 or more gives 100 of each.
    const float amount = amountFor(y, animal.m_flAge);
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = y.m_iPlan;
    livestock_animal* beast = dynamic_cast<livestock_animal*>(&animal);
    base_cart* cart = nullptr;
    if (kind == PIGSTY) {
        cart = findNearestIdleCart(this, CART_DISTANCE);
        if (!cart) {
            // The pig stays where it is for the next worker.
            if (beast) beast->m_bTakenForSlaughter = false;
            return nullptr;
        }
        // Reserved at planning time, before the worker has walked to it, so that the cart is
        // already spoken for when others look for one.
        cart->m_eState = base_cart::RESERVED;
        NavNode* pen = from.getEntranceNodeFor(cart, false);
        const resource pig{resource::PIG, 0.0f, false, false};
        plan->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::TAKE_CART, false, -1, nullptr, 0.0f);
        // At the pen the pig leaves its building, is deleted as an agent and goes on as one unit
        // of PIG in the cart, which is taken out again at the entrance. Deleting must come after
        // leaving, as both steps use the same animal.
        plan->addAction(pen, 0.0f, &animal, ai::action::LEAVE_BUILDING, false, -1, &from, 0.0f);
        plan->addAction(pen, 0.0f, &animal, ai::action::DELETE_ENT, false, -1, &from, 0.0f);
        plan->addResourceTransfer(pen, 0.0f, -1, cart, pig, 1.0f, 0.0f, ai::action::STAT_NONE);
        plan->addResourceTransfer(m_pEntrance, 0.0f, -1, cart, pig, -1.0f, 0.0f, ai::action::STAT_NONE);
    } else {
        NavNode* at = kind == SALTWORKS ? from.getVisitorNode() : from.getEntranceNode();
        // Cows and sheep may be out grazing, so their mode and their node are set now, before the
        // worker sets off.
        if (kind == COWSHED || kind == SHEEP_FARM) {
            animal.m_eMode = kLedAway;
            // A grazing animal starts from the pasture's entrance and has to leave the pasture
            // first; the step after this block takes it off its own farm as well.
            if (beast && beast->m_pPasture && beast->m_pPasture->isBuilding()) {
                building* pasture = static_cast<building*>(beast->m_pPasture);
                animal.setCurrentNode(pasture->getEntranceNode());
                plan->addAction(animal.m_pCurrentNode, 0.0f, &animal, ai::action::LEAVE_BUILDING, false, -1, pasture,
                                0.0f);
            } else {
                animal.setCurrentNode(at);
            }
            // The worker must go to where the animal stands, which may be the pasture and not the
            // farm.
            at = animal.m_pCurrentNode;
        }
        plan->addAction(at, 0.0f, &animal, ai::action::LEAVE_BUILDING, false, -1, &from, 0.0f);
        plan->addAction(at, 0.0f, &animal, ai::action::SEND_ANIMAL_TO_SAME_PLACE, false, -1, this, 0.0f);
        // The worker lets go of the animal before the next step deletes it.
        plan->addAction(m_pEntrance, 0.0f, nullptr, ai::action::RELEASE_LED_ANIMAL, false, -1, nullptr, 0.0f);
        plan->addAction(m_pEntrance, 0.0f, &animal, ai::action::DELETE_ENT, false, -1, &from, 0.0f);
    }
    // Both products get the same amount, each after its own wait.
    plan->addResourceTransfer(m_pEntrance, y.m_flFirstWait, -1, this, resource{y.m_eFirst, 0.0f, false, false}, amount,
                              0.0f, ai::action::STAT_PRODUCED);
    plan->addResourceTransfer(m_pEntrance, y.m_flSecondWait, -1, this, resource{y.m_eSecond, 0.0f, false, false},
                              amount, 0.0f, ai::action::STAT_PRODUCED);
    // Last of all, so the cart is tied up until both products are made.
    if (cart) plan->addAction(cart->m_pHomeNode, 0.0f, cart, ai::action::RETURN_CART, false, -1, nullptr, 0.0f);
    return plan;
}

// ---- Status line -----------------------------------------------------------

// Drawn every frame the panel shows: worked out once per moment of game time.
wstr building_slaughterhouse::getStatusText()
{
    const double now = gpWorld ? gpWorld->getGameTime() : 0.0;
    // The starting value of -1 forces the first working, and forgetStatus puts it back to force
    // another. While game time stands still, the kept text is returned.
    if (now != m_flStatusTime) {
        m_wsStatus = workOutStatus();
        m_flStatusTime = now;
        ++m_iStatusWorkings;
    }
    return m_wsStatus;
}

// Without workers, or when not active, the common status comes first. Otherwise every source is
// peeked at, with no distances measured, since it only matters whether an animal is ready.
wstr building_slaughterhouse::workOutStatus()
{
    if (m_eState != ACTIVE || m_aWorkers.isEmpty() || !gpWorld) return building::getStatusText();
    const bool cartNear = findNearestIdleCart(this, CART_DISTANCE) != nullptr;
    bool any = false;
    bool pigWithoutCart = false;
    for (base* e : gpWorld->m_aBuildings) {
        if (!e || !e->isBuilding()) continue;
        building& b = *static_cast<building*>(e);
        const source kind = sourceKind(b);
        if (kind == NONE || !b.takeAnimalForSlaughter(true)) continue;
        any = true;
        if (kind == PIGSTY && !cartNear) pigWithoutCart = true;
    }
    if (!any) return translateWord(str("No animals for slaughtering"));
    // One ready pig without a cart is enough for this message, even if another source has an
    // animal too.
    if (pigWithoutCart) return translateWord(str("No cart nearby to deliver a pig"));
    return building::getStatusText();
}

} // namespace ent
