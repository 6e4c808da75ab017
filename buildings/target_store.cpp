/*
 * Joins the building's fetching and delivery calls to the target choosers. The subclass provides
 * the rows through heldTargets and the search kind through supplySearch; findSupplier then
 * answers, for each row a chooser asks about, whether the good can be had. The same findSupplier
 * is open to callers that need the supplier itself.
 */
#include "buildings/target_store.h"

#include "world/searches.h"

namespace ent {

target_store::target_store(float capacity, int32_t doorKind, float panelHeight)
{
    m_flStorageCapacity = capacity;
    m_iMaxWorkers = 4;
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_bHasTransportOptions = true;
    m_bStraightCartWalk = true;
    m_bStraightCarryWalk = true;
    m_iDoorKind = doorKind;
    m_aflPanelLayout[2] = panelHeight;
}

void target_store::keepWorkPlaces()
{
    m_iMaxWorkers = 4;
    m_bHasTransportOptions = true;
}

bool target_store::canAcceptResource(const int& type, const float& amount)
{
    if (m_eState != ACTIVE || m_bEmptying) return false;
    return fitsUnderTarget(heldTargets(), type, amount);
}

building* target_store::findSupplier(const resource& type, const float& minimum, const bool& firstFound)
{
    // Only the type of the resource is read, so its amount has no effect; the quantity wanted goes
    // in minimum.
    return findNearestSupplier(type.m_eType, m_pEntrance, this, supplySearch(), minimum, firstFound);
}

bool target_store::isSourceOf(const resource::type& type) { return getResourceAmount(type, false, false) > 0.0f; }

float target_store::heldStock(int32_t type) const
{
    // Incoming goods count here but not in isSourceOf: ten units on their way already reduce a
    // shortage by ten, yet cannot be offered to takers.
    return getResourceAmount(static_cast<resource::type>(type), false, true);
}

resource target_store::chooseResourceToFetch()
{
    return targetToFetch(heldTargets(), [this](resource::type type) {
        // Only the existence of a supplier matters here, so the first one found will do and no
        // minimum is set.
        return findSupplier(resource{type, 0.0f, false, false}, 0.0f, true) != nullptr;
    });
}

resource target_store::chooseResourceForCart(const float& minFullness, const bool& forWagon)
{
    // A full store plans no cart trip, whatever its rows still lack.
    if (isStorageFull()) return resource{resource::NONE, 0.0f, false, false};
    return targetForCart(heldTargets(), minFullness, forWagon, [this](resource::type type, float minimum) {
        return findSupplier(resource{type, 0.0f, false, false}, minimum, true) != nullptr;
    });
}

} // namespace ent
