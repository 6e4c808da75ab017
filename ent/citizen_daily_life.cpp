#include <algorithm>

#include "buildings/building.h"
#include "core/calendar.h"
#include "core/random.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "ent/task.h"
#include "world/map_view.h"

namespace ent {

namespace {

// Hospital check-ups come about once a month, spread over a week.
constexpr double HOSPITAL_INTERVAL = 1666.6666666666667;
constexpr float HOSPITAL_SPREAD = 388.8889f;

double now() { return gpMap ? gpMap->getGameTime() : 0.0; }

} // namespace

void citizen::updateHospitalVisits()
{
    const double t = now();
    if (m_flNextHospitalVisit == -1.0f) {
        m_flNextHospitalVisit = static_cast<float>(t + HOSPITAL_INTERVAL + randomFloat(0.0f, HOSPITAL_SPREAD));
        return;
    }
    if (t < m_flNextHospitalVisit) return;
    if (m_flHospitalVisitChance >= randomFloat(0.0f, 1.0f) && gpMap) {
        NavNode* homeEntrance = m_pHome ? m_pHome->getEntranceNode() : nullptr;
        for (base* e : gpMap->m_aEnts) {
            if (!e->isHospital() || !e->isBuilding()) continue;
            auto visit = std::make_shared<ai::task>();
            visit->addWalkAndWait(homeEntrance, 0.0f, -1);
            visit->addWalkAndWait(static_cast<building*>(e)->getEntranceNode(), 1.0f, -1);
            visit->addWalkAndWait(homeEntrance, 5.0f, -1);
            queueTask(visit);
        }
    }
    m_flNextHospitalVisit = static_cast<float>(t + HOSPITAL_INTERVAL + randomFloat(0.0f, HOSPITAL_SPREAD));
}

void citizen::update()
{
    updateHospitalVisits();
    agent::update();
}

void citizen::updateWeekly(const float& elapsed)
{
    const float years = static_cast<float>(elapsed * AGE_PER_TIME_UNIT);
    if (m_pWorkplace) {
        const bool construction = static_cast<base*>(m_pWorkplace) == gpMap->m_pConstructionDepartment ||
                                  m_pWorkplace->isConstructionDepartment() || m_pWorkplace->isConstructionOffice();
        addExperience(construction ? CONSTRUCTION_SKILL : m_pWorkplace->m_iSkill, years);
    }
    m_flAge += years;
}

} // namespace ent
