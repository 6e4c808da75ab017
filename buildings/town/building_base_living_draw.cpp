/*
 * Gathers the home's centre and a raised point for each member, or only for the one asked for,
 * into a reused list and passes it to the renderer.
 */
#include "buildings/town/building_base_living.h"

#include "buildings/building_draw.h"
#include "ent/citizen.h"
#include "ent/family.h"

namespace ent {

namespace {

// Family links start this high above each member.
constexpr float kFamilyLinkLift = 20.0f;

} // namespace

void building_base_living::drawFamilyLinks(const mat4&, citizen* only)
{
    if (!m_pFamily || m_pFamily->m_aMembers.isEmpty()) return;
    m_aLinkPoints.clear();
    m_aLinkPoints.push(getCenter());
    for (citizen* c : m_pFamily->m_aMembers)
        if (c && (!only || c == only)) m_aLinkPoints.push(c->m_vPos + vec3(0.0f, kFamilyLinkLift, 0.0f));
    // The centre alone makes no link.
    if (m_aLinkPoints.size() >= 2) currentBuildingRenderer().drawGroundLinks(m_aLinkPoints);
}

} // namespace ent
