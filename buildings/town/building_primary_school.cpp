/*
 * Keeps a school's pupil list and its teacher's work. Pupils and school point at each other,
 * through m_aPupils here and m_pSchool on the citizen, so expelPupils undoes both sides together;
 * firing a worker and starting demolition both go through it. The list is saved as entity
 * references, and postLoad drops the null ones. While the school is active, getNextTask hands out
 * the teaching task.
 */
#include "buildings/town/building_primary_school.h"
#include "buildings/building_geometry.h"

#include "buildings/town/town_kit.h"
#include "core/archive.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

struct windowPlace {
    vec3 at;
    float heading;
};

// The windows sit in the walls of the main model, facing out.
const windowPlace kWindows[] = {
    {{-40.87f, 4.82f, -55.32f}, 0.0f},  {{-40.87f, 4.82f, 48.88f}, 0.0f},  {{-20.22f, 4.82f, 78.2f}, 90.0f},
    {{13.78f, 4.82f, 78.2f}, 90.0f},    {{40.87f, 4.82f, 55.32f}, 180.0f}, {{40.87f, 4.82f, 3.22f}, 180.0f},
    {{40.87f, 4.82f, -48.88f}, 180.0f}, {{20.22f, 4.82f, -78.2f}, 270.0f}, {{-13.78f, 4.82f, -78.2f}, 270.0f},
};

constexpr float TEACHING_WAIT = 10.0f;
constexpr float WINDOW_DRAW_DISTANCE = 3500.0f;

} // namespace

void building_primary_school::init()
{
    m_bShowHiring = false;
    m_bHasManager = true;
    if (!m_aParts.isEmpty()) return;
    townKit::addPart(*this, "building_primary_school.tst", "building_primary_school.build");
    // Windows are small: beyond WINDOW_DRAW_DISTANCE they are not drawn.
    for (const windowPlace& w : kWindows)
        townKit::addPart(*this, "building_hata_window_m_015.tst", nullptr, w.at, w.heading)->m_flLodDistance =
            WINDOW_DRAW_DISTANCE;
}

void building_primary_school::save(archive& ar)
{
    building::save(ar);
    ar.writeEntRefArray(m_aPupils);
}

void building_primary_school::load(archive& ar)
{
    building::load(ar);
    ar.readEntRefArray(m_aPupils);
}

void building_primary_school::postLoad()
{
    building::postLoad();
    // A pupil the save no longer names is no pupil: nothing may meet a gap.
    m_aPupils.removeAll(nullptr);
}

// Only a pupil whose current task is PLAN_GO_TO_SCHOOL has it cancelled; one busy with something
// else carries on. The back pointers are reset before the list is cleared, since afterwards
// nothing here could reach the pupils.
void building_primary_school::expelPupils()
{
    for (citizen* pupil : m_aPupils) {
        if (!pupil) continue;
        std::shared_ptr<ai::task> current = pupil->getTask();
        if (current && current->m_iType == ai::PLAN_GO_TO_SCHOOL) pupil->setTask(nullptr, true);
        pupil->m_pSchool = nullptr;
    }
    m_aPupils.clear();
    if (gpWorld && gpWorld->isSelected(this)) gpWorld->m_seams.frontEnd().refreshSelection();
}

// No check is made on who the worker is: a dismissal that comes through here empties the class.
void building_primary_school::fireWorker(citizen* worker)
{
    building::fireWorker(worker);
    expelPupils();
}

void building_primary_school::startDemolish()
{
    expelPupils();
    building::startDemolish();
}

chunk_array<chunk_array<vec3>> building_primary_school::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-70, 0, -85), vec3(45, 0, -85), vec3(45, 0, 85), vec3(-70, 0, 85)});
}

// Each request to an active school builds a fresh task: walk to the entrance and wait there for
// TEACHING_WAIT. In other states the base class supplies the work.
std::shared_ptr<ai::task> building_primary_school::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    auto teaching = std::make_shared<ai::task>();
    teaching->addWalkAndWait(getEntranceNode(), TEACHING_WAIT, -1);
    return teaching;
}

} // namespace ent
