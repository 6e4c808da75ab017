/*
 * Sets up the settlers' first centre with its barrels and tools, keeps a construction department
 * beside it and passes its manager on to a town hall once one is found. update makes the
 * department whenever the active centre holds none, and forgetFreed clears the pointer so that
 * this can happen again. getManagerTask ends the centre by putting its fade-out into the manager's
 * task.
 */
#include "buildings/town/building_camp_center.h"

#include "buildings/logistics/building_construction_department.h"

#include "buildings/town/town_kit.h"
#include "core/archive.h"
#include "ent/task.h"
#include "world/camp.h"
#include "world/searches.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr int CAMP_BUILDERS = 5;
constexpr float FADE_DELAY = 1.0f;

} // namespace

void building_camp_center::init()
{
    m_bNoConstruction = true;
    m_bHasManager = true;
    m_bShowHiring = false;
    // The flags are set on every call, but the models are added just once.
    if (!m_aParts.isEmpty()) return;
    townKit::addPart(*this, "building_camp_center.tst", nullptr);
    for (const vec3& at : {vec3(17, 0, 31), vec3(16, 0, 22), vec3(1, 0, -6), vec3(-7, 0, -5), vec3(-6, 0, -13)})
        townKit::addBarrel(*this, at);
    townKit::addPart(*this, "camp_center_axe.tst", nullptr, vec3(19, 0, 60));
    townKit::addPart(*this, "namet02_basket2.tst", nullptr, vec3(25, 0, 36));
}

void building_camp_center::save(archive& ar)
{
    building::save(ar);
    ar.writeEntRef(m_pConstructionDepartment);
}

void building_camp_center::load(archive& ar)
{
    building::load(ar);
    // A reference that names no entity leaves the centre without one; it
    // makes a new department on its next working frame.
    ar.readEntRef(&m_pConstructionDepartment);
}

void building_camp_center::update()
{
    if (m_eState == ACTIVE && !m_pConstructionDepartment) createDepartment();
    building::update();
}

// A department that goes while the centre stands is made anew on the
// centre's next working frame.
void building_camp_center::forgetFreed(base* freed)
{
    if (freed == m_pConstructionDepartment) m_pConstructionDepartment = nullptr;
}

void building_camp_center::createDepartment()
{
    // Without a world the pointer stays null, and update tries again on the next frame.
    if (!gpWorld) return;
    building* department = settlers::makeBuilding("building_construction_department");
    if (auto* own = dynamic_cast<building_construction_department*>(department)) own->m_pParentBuilding = this;
    department->setPosition(m_vPos);
    department->m_matWorld.setTranslation(m_vPos);
    department->init();
    department->m_iInSeasonWorkers = CAMP_BUILDERS;
    department->m_iWantedWorkers = CAMP_BUILDERS;
    gpWorld->m_aNewEnts.push(department);
    department->setTypeName();
    // Keeping the pointer is what stops update from making a second department.
    m_pConstructionDepartment = department;
}

bool building_camp_center::isSourceOf(const resource::type& type) { return townKit::holdsPresent(*this, type); }

void building_camp_center::createNodes() { townKit::addEntrance(*this, vec3(-15, 0, 45)); }

std::shared_ptr<ai::task> building_camp_center::getManagerTask(citizen*)
{
    building* hall = m_eState == ACTIVE ? findTownHall() : nullptr;
    if (!hall) return nullptr;
    // From the handover on, the centre asks for no more workers.
    m_iWantedWorkers = 0;
    NavNode* entrance = getEntranceNode();
    auto handOver = std::make_shared<ai::task>();
    // The order matters: the manager takes the hall's post while still at this entrance, then
    // starts the centre's fade-out, and walks to the hall for the work loop last.
    handOver->addAction(entrance, 0.0f, this, ai::action::BECOME_MANAGER, false, -1, hall, 0.0f);
    handOver->addAction(entrance, 0.0f, this, ai::action::BUILDING_START_FADE_OUT, false, -1, nullptr, FADE_DELAY);
    handOver->addAction(hall->getEntranceNode(), 0.0f, hall, ai::action::WORK_LOOP, false, -1, hall, 0.0f);
    return handOver;
}

} // namespace ent
