/*
 * Common bookkeeping for buildings that keep animals: it moves animals between the bought, kept
 * and incoming lists and saves, loads and cleans those lists. Bought animals join the kept list
 * once all have arrived and the deal is settled, while returning ones wait in the incoming list
 * until they are taken in. The lists hold plain pointers and belong to the derived building, so a
 * freed animal has to be dropped from each of them. Slaughter works by claim: a marked animal is
 * flagged as taken but stays in its list.
 */
#include "buildings/farming/herd_keeper.h"

#include <algorithm>

#include "buildings/farming/animal_pen.h"
#include "buildings/production/burn_works.h"
#include "core/log.h"
#include "core/number_text.h"
#include "ent/livestock_animal.h"
#include "ent/livestock_kit.h"
#include "trade/deal.h"
#include "world/front_end_seam.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

herd_keeper::herd_keeper(int32_t maxWorkers)
{
    m_iMaxWorkers = maxWorkers;
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
}

// The order bought, kept, incoming is the record format; loadHerdLists has to read in the same
// order or the lists change places.
void herd_keeper::saveHerdLists(archive& ar, const herdLists& lists)
{
    for (const chunk_array<agent*>* list : {&lists.bought, &lists.kept, &lists.incoming})
        animalPen::saveList(ar, *list);
}

void herd_keeper::loadHerdLists(archive& ar, const herdLists& lists) const
{
    for (chunk_array<agent*>* list : {&lists.bought, &lists.kept, &lists.incoming})
        animalPen::loadList(ar, *list, className());
}

void herd_keeper::dropStrangers(const herdLists& lists, const char* animal,
                                const std::function<bool(const base*)>& isKept) const
{
    animalPen::dropStrangers(lists.kept, isKept, animal, className(), "herd");
    animalPen::dropStrangers(lists.bought, isKept, animal, className(), "bought");
    animalPen::dropStrangers(lists.incoming, isKept, animal, className(), "incoming");
}

void herd_keeper::dropFromLists(const herdLists& lists, const base* e)
{
    for (chunk_array<agent*>* list : {&lists.kept, &lists.bought, &lists.incoming}) dropAnimal(*list, e);
}

// Leaves the on-foot and by-cart choices alone, unlike the constructor, so calling it after a load
// does not overwrite them.
void herd_keeper::keepWorkPlaces(int32_t maxWorkers)
{
    m_iMaxWorkers = maxWorkers;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
}

// The places are local and go through m_matWorld, so the building must already have its final
// transform. Nodes that exist are kept, which makes a second call harmless for these two.
void herd_keeper::createHerdNodes(const vec3& entrance, const vec3& cartNode)
{
    if (!m_pEntrance) m_pEntrance = addNode(m_matWorld.transformPoint(entrance), true, false, false, true);
    if (!m_pCartNode) m_pCartNode = addNode(m_matWorld.transformPoint(cartNode), true, false, false, true);
    building::createNodes();
}

bool herd_keeper::canDemolishKeeping(bool keepsAnimals, wstr& reason)
{
    if (keepsAnimals) {
        reason = translateWord(str("Need to relocate livestock first"));
        return false;
    }
    return building::canDemolish(reason);
}

void herd_keeper::refreshPanel() { burnWorks::rebuildPanelOf(*this); }

// Compares by identity and goes backwards through the whole list, so an animal listed twice is
// removed twice and one not listed changes nothing.
void herd_keeper::dropAnimal(chunk_array<agent*>& list, const base* e)
{
    for (int i = list.size() - 1; i >= 0; --i)
        if (static_cast<const base*>(list[i]) == e) list.erase(i);
}

// Animals of equal age keep their order, so repeated sorting does not shuffle the herd.
void herd_keeper::sortOldestFirst(chunk_array<agent*>& animals)
{
    std::stable_sort(animals.begin(), animals.end(),
                     [](const agent* a, const agent* b) { return a->m_flAge > b->m_flAge; });
}

// The animal is only flagged as trash here, not deleted, and it leaves the list before the panel
// is rebuilt so that the panel no longer shows it.
void herd_keeper::killKept(chunk_array<agent*>& kept, agent* animal, const wstr& message)
{
    animal->m_bTrash = true;
    dropAnimal(kept, animal);
    refreshPanel();
    seams::frontEnd().postMessage(MESSAGE_WARNING, message, this, NO_TOWN);
}

bool herd_keeper::takeBought(chunk_array<agent*>& bought, chunk_array<agent*>& kept, deal* d, bool atHome)
{
    // All or nothing: one animal not yet idle stops the step before money is paid or a list
    // changed, so the caller can simply try again.
    for (const agent* animal : bought)
        if (animal->m_eMode != agent::MODE_IDLE) return false;
    // The price is per head, so five animals at 40 book -200. The count comes from the bought
    // list, which must therefore not be cleared before this. Without a deal nothing is paid and no
    // trip is counted.
    if (gpWorld && d)
        gpWorld->addMoneyFlow(-static_cast<float>(bought.size()) * d->m_flPrice, animalPen::MONEY_LIVESTOCK);
    // The drover's one trip is over once paid: the map lets the deal go.
    if (d) seams::frontEnd().countDealTrip(d);
    for (agent* animal : bought) {
        animal->m_bResident = true;
        if (auto* beast = dynamic_cast<livestock_animal*>(animal)) beast->m_pHome = this;
        if (atHome) animal->m_eMode = ANIMAL_MODE_AT_HOME;
        // Guards against a double entry, which would make one animal count as two.
        if (!kept.contains(animal)) kept.push(animal);
    }
    bought.clear();
    sortOldestFirst(kept);
    refreshPanel();
    return true;
}

// The animal leaves the incoming list even when it is refused, so nothing goes on waiting for it.
// The kept list is not sorted again here.
bool herd_keeper::takeIn(chunk_array<agent*>& incoming, chunk_array<agent*>& kept, agent* animal, bool ofKeptKind)
{
    dropAnimal(incoming, animal);
    if (!ofKeptKind) {
        logLine("WARNING: %s: a %s cannot live here", className(), animal->m_sTypeName.c_str());
        return false;
    }
    if (!kept.contains(animal)) kept.push(animal);
    if (auto* beast = dynamic_cast<livestock_animal*>(animal)) {
        beast->m_pHome = this;
        beast->m_pDestination = nullptr;
        beast->m_bOnTheWay = false;
    }
    return true;
}

// Goes by list order. Peeking answers whether there is one without claiming it; a real call sets
// the flag that makes later calls skip this animal, until giveBackUnslaughtered clears it.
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

// True also when the animal was expected already; it is then not listed a second time.
bool herd_keeper::expectBack(const chunk_array<agent*>& kept, chunk_array<agent*>& incoming, agent* animal,
                             bool ofKeptKind)
{
    if (kept.contains(animal) || !ofKeptKind) return false;
    if (!incoming.contains(animal)) incoming.push(animal);
    return true;
}

} // namespace ent
