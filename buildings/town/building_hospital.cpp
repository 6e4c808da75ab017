/*
 * Gives the building a single part and an entrance, and while it is active keeps its workers at
 * that entrance with walk-and-wait tasks.
 */
#include "buildings/town/building_hospital.h"

#include "buildings/town/town_kit.h"
#include "ent/task.h"

namespace ent {

namespace {

constexpr float DUTY_WAIT = 10.0f;

} // namespace

void building_hospital::init()
{
    m_bNoConstruction = true;
    m_iMaxWorkers = 2;
    m_iSkill = 2;
    // Parts already present are kept, so a repeated init() adds no second one.
    if (m_aParts.isEmpty()) townKit::addPart(*this, "hospital01.tst", nullptr);
}

void building_hospital::createNodes()
{
    townKit::addEntrance(*this, vec3());
    building::createNodes();
}

std::shared_ptr<ai::task> building_hospital::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    NavNode* entrance = getEntranceNode();
    auto duty = std::make_shared<ai::task>();
    duty->addWalkAndWait(entrance, 0.0f, -1);
    duty->addWalkAndWait(entrance, DUTY_WAIT, -1);
    return duty;
}

} // namespace ent
