/*
 * Builds the hand cart from a body and a wheel part and lays it over the ground. Each update picks
 * the handle's target from the use state, and pose turns the eased tilt and the heights under the
 * wheels into the body matrix, from which the wheel matrix follows. Place, heading and wheel angle
 * come from the master through followMaster.
 */
#include "ent/cart.h"

#include "ent/building_part.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float PULLED_HANDLE = -7.0f;
constexpr float PARKED_HANDLE = 20.0f;
constexpr float NEAR_BOTH_WHEELS = 1000.0f;
constexpr float NEAR_FLOORS = 2000.0f;
constexpr float SHELTER_SNOW_RATE = 0.05f;

} // namespace

void cart::init()
{
    if (!m_bRestored) {
        setupVisuals(m_vPos, nullptr);
        return;
    }
    // A loaded cart keeps its place and home; only the models and the
    // loop are made again.
    NavNode* home = m_pHomeNode;
    // Both values are copied because setupVisuals overwrites the home and drops the cart to
    // terrain height; the saved place is put back afterwards.
    const vec3 at = m_vPos;
    setupVisuals(at, home);
    setPosition(at);
}

void cart::setupVisuals(const vec3& at, NavNode* home)
{
    vec3 ground = at;
    if (gpWorld) ground.y = gpWorld->getTerrainHeight(at, true);
    setPosition(ground);
    // The cart owns its parts, so a repeated setup must delete them before the list is cleared.
    for (buildingPart* part : m_aParts) delete part;
    m_aParts.clear();
    const int body = gpWorld ? gpWorld->m_assets.getModelIndex(str("cart.tst")) : -1;
    const int wheels = gpWorld ? gpWorld->m_assets.getModelIndex(str("cart_wheels.tst")) : -1;
    m_aParts.push(new buildingPart(body, -1, 1, vec3(), 0.0f, -1));
    m_aParts.push(new buildingPart(wheels, -1, 1, vec3(), 0.0f, -1));
    for (buildingPart* part : m_aParts) part->m_matWorld = m_matWorld;
    m_pHomeNode = home;
    startRollingSound();
}

void cart::followMaster() { followMasterWith(WHEEL_RATE); }

void cart::pose()
{
    easeHandle();
    const mat4 heading = rotationMatrix(0.0f, m_flAngle, 0.0f);
    float h1 = 0.0f, h2 = 0.0f;
    // A bridge gives both wheels one height, so the cart does not roll sideways there.
    if (bridgeHeight(h1)) {
        h2 = h1;
    } else if (gpWorld) {
        h1 = gpWorld->getTerrainHeight(m_vPos + rotateOnly(heading, vec3(WHEEL_X, 0.0f, AXLE_Z)),
                                       m_flCameraDistance < NEAR_FLOORS && m_bVisible);
        // Far away or hidden, the second wheel borrows the first one's height, which saves a
        // terrain lookup and leaves the cart without roll.
        h2 = m_flCameraDistance < NEAR_BOTH_WHEELS && m_bVisible
                 ? gpWorld->getTerrainHeight(m_vPos + rotateOnly(heading, vec3(-WHEEL_X, 0.0f, AXLE_Z)), true)
                 : h1;
    } else {
        h1 = h2 = m_vPos.y;
    }
    // The origin is at the puller's hands, 14.183 ahead of the axle. Hands at 12 over ground at 10
    // give asin(2 / 14.183), a pitch of about -8.1 degrees.
    const float pitch = -asinDegrees((m_vPos.y - (h1 + h2) * 0.5f) / -AXLE_Z);
    const float roll = asinDegrees((h1 - h2) * 0.0625f);
    mat4 b = rotationMatrix(pitch, m_flAngle, 0.0f);
    b.setTranslation(m_vPos);
    const vec3 axle(0.0f, AXLE_Y, AXLE_Z);
    // Moving to the axle, turning and moving back tilts the body about the axle, which itself
    // stays in place.
    m_matWorld = b * rotationMatrix(0.0f, 0.0f, roll) * translationMatrix(axle) *
                 rotationMatrix(m_flHandleAngle, 0.0f, 0.0f) * translationMatrix(-axle);
    if (m_aParts.size() < 2) return;
    m_aParts[0]->m_matWorld = m_matWorld;
    m_aParts[1]->m_matWorld = m_matWorld * translationMatrix(axle) * rotationMatrix(m_flWheelAngle, 0.0f, 0.0f);
}

void cart::update()
{
    // Comes first because it may set the state to IDLE, which decides the handle target and the
    // wear below.
    checkMasterLink("cart");
    easeSnow(m_bSheltered ? 0.0f : 1.0f, SHELTER_SNOW_RATE);
    m_flTargetHandleAngle = m_eState == IN_USE ? PULLED_HANDLE : PARKED_HANDLE;
    if (needsPose()) pose();
    wear();
    updateSound();
    base_cart::update();
}

} // namespace ent
