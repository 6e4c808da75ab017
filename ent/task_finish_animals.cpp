#include "buildings/building.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/citizen.h"
#include "ent/task_finish.h"
#include "world/world_seams.h"

namespace ai {

namespace {

// Resource types of the animals a deal brings.
constexpr int COW = 52;
constexpr int HORSE = 66;
constexpr int SHEEP = 77;

ent::agent* asAgent(ent::base* e) { return e && e->isAgent() ? static_cast<ent::agent*>(e) : nullptr; }

stepOutcome releaseLedAnimal(stepContext& c)
{
    if (ent::agent* follower = c.agent->getFollower()) follower->m_pLeader = nullptr;
    c.agent->setFollower(nullptr);
    c.agent->m_iHeldModel = -1;
    return stepOutcome::COMPLETES;
}

// The arriving animal is the agent; at a pigsty the pig is the step's
// entity and the pigsty the second one. Others are told apart by their type,
// in this order.
stepOutcome animalArrives(stepContext& c)
{
    ent::building* second = c.secondBuilding();
    if (second && c.step._pEnt && second->isType(str("building_pigsty"))) {
        second->arriveAnimal(c.step._pEnt);
        return stepOutcome::COMPLETES;
    }
    ent::building* b = c.targetBuilding();
    if (!b) return stepOutcome::COMPLETES;
    if (b->isType(str("building_carpenter")))
        b->setWaiting(c.agent);
    else if (b->isType(str("building_cowshed")))
        b->addCow(c.agent);
    else if (b->isType(str("building_sheep_farm")))
        b->arriveAnimal(c.agent);
    else if (b->isType(str("building_grain_farm")))
        b->addOx(c.agent);
    else if (b->isType(str("building_stable")) || b->isType(str("building_wagon_shed")))
        b->addHorse(c.agent);
    else if (b->isType(str("building_saltworks")))
        b->addAnimal(c.agent);
    return stepOutcome::COMPLETES;
}

// The agent leads the animal, and the animal gets a plan of its own to the
// place the agent is heading for.
stepOutcome sendAnimalAlong(stepContext& c)
{
    ent::agent* animal = asAgent(c.step._pEnt);
    if (!animal) {
        logLine("ERROR: _pEnt is 0 in SEND_ANIMAL_TO_SAME_PLACE");
        return stepOutcome::COMPLETES;
    }
    c.agent->setFollower(animal);
    animal->m_pLeader = c.agent;
    NavNode* place = c.plan.m_aActions.size() > 1 ? c.plan.m_aActions[1]->m_pNode : c.step.m_pNode;
    auto arrival = std::make_shared<task>();
    arrival->addAction(place, 0.0f, c.step.m_pSecondEnt, action::ANIMAL_ARRIVES, false, -1, nullptr, 0.0f);
    animal->setTask(std::move(arrival), false);
    return stepOutcome::COMPLETES;
}

stepOutcome buyAnimals(stepContext& c)
{
    ent::building* b = c.targetBuilding();
    int resource = -1;
    bool isExport = false;
    if (!b || !c.step.m_pDeal || !seams::frontEnd().describeDeal(c.step.m_pDeal, resource, isExport))
        return stepOutcome::COMPLETES;
    bool done = true;
    if (resource == COW)
        done = b->buyCattle(c.step.m_pDeal);
    else if (resource == SHEEP)
        done = b->buySheep(c.step.m_pDeal);
    else if (resource == HORSE)
        done = b->buyHorses(c.step.m_pDeal);
    return done ? stepOutcome::COMPLETES : stepOutcome::STAYS;
}

} // namespace

stepOutcome finishAnimalStep(stepContext& c)
{
    if (!c.agent) return stepOutcome::COMPLETES;
    switch (c.step.m_iKind) {
    case action::RELEASE_LED_ANIMAL: return releaseLedAnimal(c);
    case action::ANIMAL_ARRIVES: return animalArrives(c);
    case action::SEND_ANIMAL_TO_SAME_PLACE: return sendAnimalAlong(c);
    case action::BUY_ANIMALS: return buyAnimals(c);
    default: return stepOutcome::COMPLETES;
    }
}

} // namespace ai
