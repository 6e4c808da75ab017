/*
 * Gives the endless stone deposit the same layout as the finite one for its variant, and builds
 * one rectangular yard beside it in world space.
 */
#include "buildings/production/building_infinite_deposit_stone.h"

#include "buildings/production/building_finite_deposit_stone.h"
#include "ent/building_part.h"
#include "world/world_state.h"

namespace ent {

building_infinite_deposit_stone::building_infinite_deposit_stone() { m_bCanEmpty = false; }

depositLayout building_infinite_deposit_stone::layout() const
{
    return building_finite_deposit_stone::stoneLayout(m_iVariant);
}

chunk_array<chunk_array<vec3>> building_infinite_deposit_stone::getYardPolygons()
{
    chunk_array<chunk_array<vec3>> yards;
    if (m_aParts.isEmpty()) return yards;
    // The four corners share one height, 35 above the ground at the deposit's own position,
    // whatever the slope below them.
    const float h = (gpWorld ? gpWorld->getTerrainHeight(m_vPos, false) : 0.0f) + 35.0f;
    const mat4& frame = m_aParts[0]->m_matWorld;
    chunk_array<vec3> yard;
    for (const vec3& p :
         {vec3(150.0f, 0.0f, -80.0f), vec3(150.0f, 0.0f, 70.0f), vec3(0.0f, 0.0f, 70.0f), vec3(0.0f, 0.0f, -80.0f)}) {
        vec3 at = frame.transformPoint(p);
        at.y = h;
        yard.push(at);
    }
    // Clockwise in the ground plane, as every yard is kept.
    float twiceArea = 0.0f;
    // Sums the cross products of neighbouring corners. Unturned, the 150 by 150 yard gives +45000,
    // so it is reversed; a mirrored frame flips the sign and keeps the order.
    for (int i = 0; i < yard.size(); ++i) {
        const vec3& a = yard[i];
        const vec3& b = yard[(i + 1) % yard.size()];
        twiceArea += a.x * b.z - b.x * a.z;
    }
    if (twiceArea > 0.0f) {
        chunk_array<vec3> reversed;
        for (int i = yard.size() - 1; i >= 0; --i) reversed.push(yard[i]);
        yard = reversed;
    }
    yards.push(yard);
    return yards;
}

} // namespace ent
