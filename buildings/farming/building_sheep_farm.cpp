/*
 * Adds the yearly shearing to the common herd code. Two flags carry the year: planShearing sets
 * the first when a worker takes the job, the second is set once the flock is shorn and lets it
 * graze, and update clears both in January. The rest of the work, in every state, is left to
 * animal_herd.
 */
#include "buildings/farming/building_sheep_farm.h"

#include "core/archive.h"
#include "core/random.h"
#include "ent/livestock_animal.h"
#include "ent/plan_type.h"
#include "ent/task.h"

namespace ent {

// clang-format off
const herdRules building_sheep_farm::RULES = {
    "sheep", 0.5f, 15.0f * 0.0006f, false, 30, 8.0f, 4.0f,
    "A sheep died of old age", "A sheep died of starvation", "A sheep died of thirst",
    "ERROR: found broken sheep pointer", "trashing sheep",
    ai::PLAN_SHEEP_TO_PASTURE, ai::PLAN_SHEEP_TO_SHEEP_FARM, ai::PLAN_RELOCATE_SHEEP, ai::PLAN_MILK_SHEEP,
    "building_sheep_farm.tst", "building_sheep_farm.build"};
// clang-format on

building_sheep_farm::building_sheep_farm() : animal_herd(RULES) {}

livestock_animal* building_sheep_farm::makeYoung() const { return new sheep(); }

// The two flags are written in the order in which loadOwnFlags reads them; change both together.
void building_sheep_farm::saveOwnFlags(archive& ar)
{
    ar.writeBool(m_bShearingPlanned);
    ar.writeBool(m_bShorn);
}

void building_sheep_farm::loadOwnFlags(archive& ar)
{
    ar.readBool(m_bShearingPlanned);
    ar.readBool(m_bShorn);
}

// January starts a new shearing year, in every state of the building.
void building_sheep_farm::update()
{
    // Month 0 is January. Clearing the planned flag makes this run once a year, and an empty farm
    // keeps its flags until it has sheep again.
    if (m_bShearingPlanned && !m_aAnimals.isEmpty() && currentMonth() == 0) {
        m_bShearingPlanned = false;
        m_bShorn = false;
    }
    animal_herd::update();
}

void building_sheep_farm::arriveAnimal(base* animal)
{
    if (animal && animal->isAgent()) receiveAnimal(static_cast<agent*>(animal));
}

bool building_sheep_farm::buySheep(deal* d)
{
    if (!buyAnimals(d)) return false;
    // From month 4 (May) both flags are set, so no shearing is planned this year and the bought
    // flock may graze at once.
    if (currentMonth() >= SHORN_PURCHASE_MONTH) {
        m_bShearingPlanned = true;
        m_bShorn = true;
    }
    return true;
}

std::shared_ptr<ai::task> building_sheep_farm::getNextTask(citizen* c)
{
    // Shearing goes before the herd's daily work, but only in an active farm.
    if (m_eState == ACTIVE)
        if (std::shared_ptr<ai::task> plan = planShearing()) return plan;
    return animal_herd::getNextTask(c);
}

std::shared_ptr<ai::task> building_sheep_farm::planShearing()
{
    if (m_bShearingPlanned || m_aAnimals.isEmpty() || currentMonth() < FIRST_SHEARING_MONTH) return nullptr;
    // Set while planning, not when the wool is in, so that a second worker asking meanwhile gets
    // no shearing.
    m_bShearingPlanned = true;
    const float r = static_cast<float>(gameRandom() % 1000) / 1000.0f;
    // With r at 0.5, ten sheep give (48 + 4 * 0.5) * 10 = 500 wool, by the headcount at planning
    // time.
    const float wool = (WOOL_PER_SHEEP + WOOL_SPREAD * r) * static_cast<float>(m_aAnimals.size());
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = ai::PLAN_SHEAR_SHEEP;
    plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
    plan->addResourceTransfer(m_pEntrance, SHEARING_TIME, -1, this, resource{resource::WOOL, 0.0f, false, false}, wool,
                              0.0f, ai::action::STAT_PRODUCED);
    // Comes after the wool transfer, so the flock stays off the pasture until the shearing is
    // done.
    plan->addAction(m_pEntrance, 0.0f, this, ai::action::MARK_SHEEP_SHORN, false, -1, nullptr, 0.0f);
    return plan;
}

} // namespace ent
