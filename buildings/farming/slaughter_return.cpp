#include "buildings/farming/slaughter_return.h"

#include <memory>

#include "buildings/farming/animal_herd.h"
#include "ent/livestock_animal.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

void giveBackUnslaughtered(base* animal)
{
    // A plan can outlive the animal it names when both are freed together;
    // only an animal the world still holds is looked at.
    if (!animal || !gpWorld || (!gpWorld->m_aEnts.contains(animal) && !gpWorld->m_aNewEnts.contains(animal))) return;
    auto* beast = dynamic_cast<livestock_animal*>(animal);
    if (!beast || beast->m_bTrash) return;
    beast->m_bTakenForSlaughter = false;
    auto* herd = dynamic_cast<animal_herd*>(beast->m_pHome);
    if (!herd || herd->m_bTrash || herd->m_aAnimals.contains(beast) || !herd->isKept(beast)) return;
    if (agent* leader = beast->m_pLeader) {
        if (leader->getFollower() == beast) leader->setFollower(nullptr);
        beast->m_pLeader = nullptr;
    }
    // Still on its field's grazing list when the plan went before it was
    // taken off it.
    if (base* field = beast->m_pPasture; field && field->isBuilding() && !field->m_bTrash)
        static_cast<building*>(field)->removeEnt(beast, nullptr);
    // The way home is a relocation's: listed as incoming, so that a walk
    // lost in turn still ends in the herd.
    beast->m_pDestination = herd;
    beast->m_bOnTheWay = true;
    if (!herd->m_aIncomingAnimals.contains(beast)) herd->m_aIncomingAnimals.push(beast);
    auto walk = std::make_shared<ai::task>();
    walk->addAction(herd->getEntranceNodeFor(beast, false), 0.0f, herd, ai::action::ANIMAL_ARRIVES, false, -1, nullptr,
                    0.0f);
    beast->setTask(walk, false);
    beast->m_eMode = agent::MODE_IDLE;
}

} // namespace ent
