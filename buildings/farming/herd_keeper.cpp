#include "buildings/farming/herd_keeper.h"

#include "ent/livestock_animal.h"

namespace ent {

herd_keeper::herd_keeper(int32_t maxWorkers)
{
    m_iMaxWorkers = maxWorkers;
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
}

void herd_keeper::keepWorkPlaces(int32_t maxWorkers)
{
    m_iMaxWorkers = maxWorkers;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
}

agent* herd_keeper::takeMarkedForSlaughter(chunk_array<agent*>& animals, bool peek)
{
    for (agent* animal : animals) {
        auto* beast = dynamic_cast<livestock_animal*>(animal);
        if (!beast || !beast->m_bMarkedForSlaughter || beast->m_bTakenForSlaughter) continue;
        if (!peek) {
            beast->m_bTakenForSlaughter = true;
            refreshPanel();
        }
        return animal;
    }
    return nullptr;
}

bool herd_keeper::expectBack(const chunk_array<agent*>& kept, chunk_array<agent*>& incoming, agent* animal,
                             bool ofKeptKind)
{
    if (kept.contains(animal) || !ofKeptKind) return false;
    if (!incoming.contains(animal)) incoming.push(animal);
    return true;
}

} // namespace ent
