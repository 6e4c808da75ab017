#include "buildings/building_lookups.h"
#include "buildings/building_resource.h"
#include "buildings/farming/animal_herd.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "text/translated.h"
#include "world/world_state.h"

namespace ent {

namespace {

animal_herd* herdOf(building* owner) { return dynamic_cast<animal_herd*>(owner); }

// The herd's former pasture is left without an owner; the field takes its
// place.
void takeOverPasture(building_grain_field& field, building* owner)
{
    animal_herd* herd = herdOf(owner);
    if (!herd) return;
    auto* previous = dynamic_cast<building_grain_field*>(herd->m_pPasture);
    if (previous && previous != &field) previous->m_pCowshed = previous->m_pSheepFarm = nullptr;
    herd->setPasture(&field);
}

} // namespace

// The field leaves its owner's list, and a herd's pointers to it, so that
// no owner keeps a field that is no longer its own.
void building_grain_field::leaveOwners()
{
    if (m_pFarm) m_pFarm->removeField(this);
    for (building* owner : {m_pCowshed, m_pSheepFarm}) {
        animal_herd* herd = herdOf(owner);
        if (!herd) continue;
        if (herd->m_pPasture == this) herd->setPasture(nullptr);
        if (herd->m_pGrazingField == this) herd->m_pGrazingField = nullptr;
    }
    m_pFarm = nullptr;
    m_pCowshed = nullptr;
    m_pSheepFarm = nullptr;
}

void building_grain_field::assignToFarm(building_grain_farm* farm)
{
    leaveOwners();
    m_pFarm = farm;
    if (farm) farm->addField(this);
}

void building_grain_field::becomePasture()
{
    if (m_aRotation.isEmpty()) m_aRotation.push(fieldCrops::FALLOW);
    m_aRotation[m_iRotationIndex % m_aRotation.size()] = fieldCrops::FALLOW;
    m_iCrop = fieldCrops::FALLOW;
    setTypeName();
    resetSeasonCounters();
}

void building_grain_field::assignToCowshed(building* cowshed)
{
    leaveOwners();
    m_pCowshed = cowshed;
    takeOverPasture(*this, cowshed);
    becomePasture();
}

void building_grain_field::assignToSheepFarm(building* sheepFarm)
{
    leaveOwners();
    m_pSheepFarm = sheepFarm;
    takeOverPasture(*this, sheepFarm);
    becomePasture();
}

bool building_grain_field::hasHarvestPiles() const
{
    if (!m_pFarm) return false;
    for (building* stack : m_pFarm->m_aHarvestStacks) {
        const auto* pile = dynamic_cast<const building_resource*>(stack);
        if (pile && pile->m_pSource == this) return true;
    }
    return false;
}

bool building_grain_field::canDemolish(wstr& reason)
{
    if (hasHarvestPiles()) {
        reason = translated("Need to finish gathering harvest first");
        return false;
    }
    const bool grazed = !m_aPastureAnimals.isEmpty();
    if ((m_pCowshed || m_pSheepFarm) && !grazed) return true;
    if (m_ePhase != PHASE_GRAZING && m_iCrop == fieldCrops::FALLOW) return true;
    if (m_ePhase == PHASE_IDLE && !grazed) return true;
    reason = translated("Can't remove during season");
    return false;
}

// The plants' run and the furrows go back only when they are the last ones
// handed out, so no other owner's records are freed; otherwise the furrows
// are hidden and the records wait for the level to end.
void building_grain_field::giveBackRuns()
{
    if (!gpWorld) return;
    if (m_iFirstInstance >= 0 && giveBackFieldRun(*gpWorld, m_iFirstInstance, m_iPlantCount)) m_iFirstInstance = -1;
    if (m_iFirstPlowedLink >= 0 && m_iPlowedLinkCount > 0 &&
        m_iFirstPlowedLink + m_iPlowedLinkCount == gpWorld->m_iPlowedLinksCount) {
        m_flPloughProgress = 0.0f;
        updatePlowedLinks();
        gpWorld->m_iPlowedLinksCount -= m_iPlowedLinkCount;
        m_iFirstPlowedLink = -1;
        m_iPlowedLinkCount = 0;
        return;
    }
    m_flPloughProgress = 0.0f;
    updatePlowedLinks();
}

void building_grain_field::startDemolish()
{
    wstr reason;
    if (!canDemolish(reason)) {
        lookups::postMessage(reason);
        return;
    }
    if (m_iCrop == fieldCrops::REFORESTATION) {
        releaseSeedlings();
    } else {
        leaveOwners();
        giveBackRuns();
        if (gpWorld && (m_vNutrientDeficits.x > 0.0f || m_vNutrientDeficits.y > 0.0f || m_vNutrientDeficits.z > 0.0f))
            gpWorld->rememberFieldSoil(m_aAreaPolygon, m_vNutrientDeficits);
    }
    building::startDemolish();
}

} // namespace ent
