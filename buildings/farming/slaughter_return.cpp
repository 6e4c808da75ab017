#include "buildings/farming/slaughter_return.h"

#include <memory>

#include "buildings/building.h"
#include "ent/livestock_animal.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

void giveBackUnslaughtered(base* animal, base* source)
{
    // A plan can outlive the animal it names when both are freed together;
    // only an animal the world still holds is looked at.
    if (!animal || !gpWorld || (!gpWorld->m_aEnts.contains(animal) && !gpWorld->m_aNewEnts.contains(animal))) return;
    auto* beast = dynamic_cast<livestock_animal*>(animal);
    if (!beast || beast->m_bTrash) return;
    beast->m_bTakenForSlaughter = false;
    // A saltworks' animal keeps the stable or cowshed it came from as its
    // home: only the building it is led from may take it back.
    base* from = source ? source : beast->m_pHome;
    building* home = from && from->isBuilding() ? static_cast<building*>(from) : nullptr;
    if (!home || home->m_bTrash || !home->expectAnimalBack(beast)) return;
    if (agent* leader = beast->m_pLeader) {
        if (leader->getFollower() == beast) leader->setFollower(nullptr);
        beast->m_pLeader = nullptr;
    }
    // Still on its field's grazing list when the plan went before it was
    // taken off it.
    if (base* field = beast->m_pPasture; field && field->isBuilding() && !field->m_bTrash)
        static_cast<building*>(field)->removeEnt(beast, nullptr);
    // The way home is a relocation's: listed as incoming, so that a walk
    // lost in turn still ends in the home's list.
    beast->m_pDestination = home;
    beast->m_bOnTheWay = true;
    auto walk = std::make_shared<ai::task>();
    walk->addAction(home->getEntranceNodeFor(beast, false), 0.0f, home, ai::action::ANIMAL_ARRIVES, false, -1, nullptr,
                    0.0f);
    beast->setTask(walk, false);
    beast->m_eMode = agent::MODE_IDLE;
}

} // namespace ent
