/*
 * Sets up the barrow's two parts on the terrain and keeps them posed as it moves. setupVisuals
 * builds the body first and the wheel second, and pose relies on that order when it hands out the
 * matrices. update picks the handle angle that pose then eases towards.
 */
#include "ent/stone_cart.h"

#include "ent/building_part.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float PUSHED_HANDLE = 0.0f;
constexpr float PARKED_HANDLE = -17.0f;
constexpr float SNOW_RATE = 0.05f;

} // namespace

void stone_cart::init()
{
    // A copy, because setupVisuals moves m_vPos to the terrain height; a restored barrow gets its
    // saved height back below.
    const vec3 at = m_vPos;
    setupVisuals(at, m_bRestored ? m_pHomeNode : nullptr);
    if (m_bRestored) setPosition(at);
}

void stone_cart::setupVisuals(const vec3& at, NavNode* home)
{
    vec3 ground = at;
    if (gpWorld) ground.y = gpWorld->getTerrainHeight(at, true);
    setPosition(ground);
    for (buildingPart* part : m_aParts) delete part;
    m_aParts.clear();
    for (const char* name : {"stone_cart.tst", "stone_cart_wheel.tst"}) {
        const int model = gpWorld ? gpWorld->m_assets.getModelIndex(str(name)) : -1;
        m_aParts.push(new buildingPart(model, -1, 1, vec3(), 0.0f, -1));
        m_aParts.last()->m_matWorld = m_matWorld;
    }
    m_pHomeNode = home;
    startRollingSound();
}

void stone_cart::followMaster() { followMasterWith(WHEEL_RATE); }

void stone_cart::pose()
{
    easeHandle();
    float h = m_vPos.y;
    if (!bridgeHeight(h) && gpWorld)
        h = gpWorld->getTerrainHeight(m_vPos + rotateOnly(rotationMatrix(0.0f, m_flAngle, 0.0f), vec3(0, 0, AXLE_Z)),
                                      true);
    // The slope between handles and wheel gives the pitch: with the wheel's ground 1.57 higher,
    // -1.57 / -15.7 is 0.1, and the pitch about -5.7 degrees.
    const float pitch = -asinDegrees((m_vPos.y - h) / -AXLE_Z);
    mat4 b = rotationMatrix(pitch, m_flAngle, 0.0f);
    b.setTranslation(m_vPos);
    const vec3 axle(0.0f, AXLE_Y, AXLE_Z);
    // Turning about the axle instead of the origin keeps the wheel in place while the handles
    // sink.
    m_matWorld = b * translationMatrix(axle) * rotationMatrix(m_flHandleAngle, 0.0f, 0.0f) * translationMatrix(-axle);
    if (m_aParts.size() < 2) return;
    m_aParts[0]->m_matWorld = m_matWorld;
    m_aParts[1]->m_matWorld = m_matWorld * translationMatrix(axle) * rotationMatrix(m_flWheelAngle, 0.0f, 0.0f);
}

void stone_cart::update()
{
    checkMasterLink("stone_cart");
    // Snow never settles on a barrow.
    easeSnow(0.0f, SNOW_RATE);
    m_flTargetHandleAngle = m_eState == IN_USE ? PUSHED_HANDLE : PARKED_HANDLE;
    if (needsPose()) pose();
    wear();
    updateSound();
    base_cart::update();
}

} // namespace ent
