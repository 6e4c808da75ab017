/*
 * Runs the town hall's share of town-wide state. Once active, the hall looks for the construction
 * department, moves it to its own position and becomes its parent, then lets go of the pointer
 * when forgetFreed reports that object gone. Adding or firing a worker switches the world's
 * seasonal hiring flag, and checkPlacement refuses a spot while findTownHall finds a hall.
 */
#include "buildings/town/building_rada.h"
#include "buildings/building_geometry.h"

#include "app/localisation.h"
#include "buildings/building_placement.h"
#include "buildings/logistics/building_construction_department.h"
#include "buildings/town/town_kit.h"
#include "core/archive.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

building_rada::building_rada()
{
    m_flWorkerWageFactor = 1.2f;
    m_bSeasonalHiring = false;
    m_bSeasonalHiringAllowed = false;
    m_bNoStorage = true;
}

void building_rada::setTypeName() { m_sTypeName = str("building_rada"); }

void building_rada::init()
{
    if (m_aParts.isEmpty()) townKit::addPart(*this, "building_rada.tst", "building_rada.build");
    m_sModelName = str("building_rada_small");
    m_bHasManager = true;
    m_bJobsNeedEducation = true;
    m_bShowHiring = false;
    m_iMaxWorkers = 1;
    m_iSkill = 1;
}

void building_rada::save(archive& ar)
{
    building::save(ar);
    ar.writeString(m_sModelName);
}

void building_rada::load(archive& ar)
{
    building::load(ar);
    ar.readString(m_sModelName);
}

void building_rada::update()
{
    // The pointer is not saved, so after a load the search runs again, and it repeats on each
    // active update until a department exists.
    if (m_eState == ACTIVE && !m_pConstructionDepartment && gpWorld) {
        if (building* department = gpWorld->getConstructionDepartment()) {
            department->setPosition(m_vPos);
            department->m_matWorld.setTranslation(m_vPos);
            if (auto* own = dynamic_cast<building_construction_department*>(department)) {
                own->m_pParentBuilding = this;
                own->m_pEntrance = nullptr;
            }
            m_pConstructionDepartment = department;
        }
    }
    building::update();
}

// A department that goes leaves the hall free to take up the town's next one.
void building_rada::forgetFreed(base* freed)
{
    if (freed == m_pConstructionDepartment) m_pConstructionDepartment = nullptr;
}

void building_rada::createNodes()
{
    townKit::addEntrance(*this, vec3());
    building::createNodes();
}

bool building_rada::checkPlacement(placementFlags& flags)
{
    building::checkPlacement(flags);
    if (findTownHall()) flags[placementFlags::SECOND_TOWN_HALL] = true;
    // Only these five flags refuse the spot; another flag set by the base class leaves it allowed.
    for (int refusal : {placementFlags::OCCUPIED, placementFlags::INACCESSIBLE, placementFlags::ON_WATER,
                        placementFlags::UNEVEN, placementFlags::SECOND_TOWN_HALL})
        if (flags[refusal]) return false;
    return true;
}

bool building_rada::canDemolish(wstr& reason)
{
    if (m_eState != ACTIVE) return true;
    translate(reason, str("Can't demolish this building (not implemented yet)"), str(""));
    return false;
}

chunk_array<chunk_array<vec3>> building_rada::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-105, 0, -55), vec3(105, 0, -55), vec3(105, 0, 85), vec3(-105, 0, 85)});
}

void building_rada::addWorker(citizen* worker)
{
    building::addWorker(worker);
    // The working flag is restored from the stored choice, which fireWorker leaves alone, so the
    // choice survives a time without a worker.
    if (gpWorld) gpWorld->m_bSeasonalHiring = gpWorld->m_bSeasonalHiringChoice;
    showSeasonalChoice();
}

void building_rada::fireWorker(citizen* worker)
{
    // The manager's leaving changes nothing here. The test comes before the base call, while
    // m_pManager still names the holder of the post.
    if (worker && worker != m_pManager && gpWorld) {
        gpWorld->m_bSeasonalHiring = false;
        showSeasonalChoice();
    }
    building::fireWorker(worker);
}

} // namespace ent
