/*
 * Copies a kind's settings onto a building; the model part is added only when the building has no
 * parts, while posts and supply flags are rewritten on every call.
 */
#include "buildings/production/works_setup.h"

#include "buildings/building.h"
#include "buildings/town/town_parts.h"

namespace ent::worksSetup {

void apply(building& b, const kind& k)
{
    if (b.m_aParts.isEmpty()) addTownPart(b, k.model, k.construction);
    b.m_iVacancySex = 1;
    b.m_bHireWomen = false;
    b.m_iMaxWorkers = k.workers;
    // Skill 0 keeps the value already there.
    if (k.skill != 0) b.m_iSkill = k.skill;
    limitByDefault(b, k.limits);
    requestByDefault(b, k.requests);
    b.m_bHasTransportOptions = k.supplyOptions;
    b.m_bHasSupplyRequests = k.supplyOptions;
}

} // namespace ent::worksSetup
