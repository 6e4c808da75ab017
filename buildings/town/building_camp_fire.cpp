/*
 * Gives the fire a smoke emitter when construction starts and stops it in the first update that
 * finds no active tent. The world's list of new entities receives the emitter while m_pEmitter
 * still points to it, so the fade-out marks it as trash and does not delete it.
 */
#include "buildings/town/building_camp_fire.h"

#include "ent/building_part.h"
#include "ent/particle_emitter.h"
#include "world/world_state.h"

namespace ent {

namespace {

bool anyTentStands()
{
    if (!gpWorld) return false;
    for (base* e : gpWorld->m_aBuildings) {
        auto* b = dynamic_cast<building*>(e);
        if (b && b->m_eState == building::ACTIVE && b->isTent()) return true;
    }
    return false;
}

} // namespace

void building_camp_fire::startConstruction()
{
    if (!m_pEmitter && gpWorld) {
        auto* smoke = new particle_emitter();
        // The smoke starts at the height of the first part, or at the building's own height if
        // there are no parts.
        const float rise = m_aParts.isEmpty() ? 0.0f : m_aParts[0]->m_vPos.y;
        smoke->setup(m_vPos + vec3(0.0f, rise, 0.0f), SMOKE_PARTICLES);
        m_pEmitter = smoke;
        gpWorld->m_aNewEnts.push(smoke);
        smoke->setTypeName();
        startEmitter();
    }
    building::startConstruction();
}

void building_camp_fire::update()
{
    auto* smoke = dynamic_cast<particle_emitter*>(m_pEmitter);
    // Once out it stays out: nothing lights it again.
    if (smoke && smoke->m_bActive && !anyTentStands()) stopEmitter();
    building::update();
}

void building_camp_fire::startFadeOut(const float& delay)
{
    if (m_pEmitter) m_pEmitter->m_bTrash = true;
    building::startFadeOut(delay);
}

} // namespace ent
