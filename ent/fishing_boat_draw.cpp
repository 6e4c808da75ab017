/*
 * Draws the boat with its paddles and catch, and the shape that masks the water. Placement starts
 * from hullBase, which is the boat's own matrix or, while moored, part 1 of what it is moored at.
 * Hull, interior, mask and fish also take the rocking, while the paddles are set from the rower's
 * hands. draw stores the base matrix in m_matWorld, and drawWaterMask builds on that.
 */
#include "ent/fishing_boat.h"

#include "core/geometry.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/wagon_pose.h"
#include "world/world_seams.h"

namespace ent {

namespace {

struct oarlock {
    vec3 m_vAt;
    int m_iHandBone;
    float m_flSide;
};
const oarlock kOarlocks[2] = {{vec3(-8.0f, 3.1f, -2.0f), 14, -1.0f}, {vec3(8.0f, 3.1f, -2.0f), 11, 1.0f}};
const vec3 kFishLoad(-3.4f, 4.0f, 10.0f);

} // namespace

mat4 fishing_boat::hullBase() const
{
    if (m_pMooredAt && m_pMooredAt->m_aParts.size() > 1) return m_pMooredAt->m_aParts[1]->m_matWorld;
    return m_matWorld;
}

mat4 fishing_boat::rocking() const { return m_pMooredAt ? mat4() : rotationMatrix(m_flBobPitch, 0.0f, m_flBobRoll); }

void fishing_boat::paddles(mat4& left, mat4& right) const
{
    left = mat4();
    right = mat4();
    if (!m_pDriver) return;
    mat4 toBoat = hullBase();
    // A matrix that cannot be inverted leaves both paddles at the identity set above.
    if (!toBoat.invert()) return;
    mat4* out[2] = {&left, &right};
    for (int i = 0; i < 2; ++i) {
        const oarlock& o = kOarlocks[i];
        // Taken into the boat's frame because draw multiplies the paddle matrices by the hull
        // matrix again.
        const vec3 hand = toBoat.transformPoint(m_pDriver->getBonePosition(o.m_iHandBone));
        const vec3 d = o.m_vAt - hand;
        const float z = 90.0f - angleOfVector(vec2(d.x, d.y));
        // The side sign mirrors the turn between the oarlocks at x = -8 and x = 8.
        const float y = o.m_flSide * angleOfVector(vec2(d.x, d.z)) - 90.0f;
        *out[i] = translationMatrix(o.m_vAt) * rotationMatrix(0.0f, y, z);
    }
}

bool fishing_boat::showsFish() const
{
    float free = 0.0f;
    for (const resource& r : m_aResources) {
        if (r.m_eType != resource::FISH || !r.isFree()) continue;
        // An unlimited stack settles the answer without being added up.
        if (r.m_flAmount >= resource::UNLIMITED) return true;
        free += r.m_flAmount;
    }
    return free > 0.0f;
}

void fishing_boat::draw(const mat4& view, const mat4& projection)
{
    // Covers index 5, the highest used below.
    if (m_aParts.size() < 6) return;
    drawSeam& d = seams::draw();
    const mat4 w = hullBase();
    m_matWorld = w;
    m_aParts[0]->m_matWorld = w;
    const mat4 rocked = w * rocking();
    d.drawVehiclePart(m_aParts[0]->m_iModel, rocked, -1, 1.0f, view, projection);
    d.drawDeck(m_aParts[4]->m_iModel, rocked, view, projection);
    if (m_flCameraDistance >= NEAR_DETAIL || d.isLowShadowPass()) return;
    mat4 left, right;
    paddles(left, right);
    m_aParts[2]->m_matWorld = w * left;
    m_aParts[3]->m_matWorld = w * right;
    d.drawVehiclePart(m_aParts[2]->m_iModel, m_aParts[2]->m_matWorld, -1, 1.0f, view, projection);
    d.drawVehiclePart(m_aParts[3]->m_iModel, m_aParts[3]->m_matWorld, -1, 1.0f, view, projection);
    if (!showsFish()) return;
    // Built on the rocked matrix, so the load tilts with the hull.
    m_aParts[5]->m_matWorld = rocked * translationMatrix(kFishLoad);
    d.drawVehiclePart(m_aParts[5]->m_iModel, m_aParts[5]->m_matWorld, -1, 1.0f, view, projection);
}

void fishing_boat::drawWaterMask(const mat4& view, const mat4& projection)
{
    if (m_pMooredAt || m_aParts.size() < 2) return;
    m_aParts[1]->m_matWorld = m_matWorld * rocking();
    seams::draw().drawVehiclePart(m_aParts[1]->m_iModel, m_aParts[1]->m_matWorld, -1, 1.0f, view, projection);
}

} // namespace ent
