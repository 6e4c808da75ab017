/*
 * Keeps the state that pulled carts share: the master, the use state, wear, snow, body tilt,
 * rolling sound and bounding box. The master's side drags the cart along through followMasterWith,
 * while the cart's own update checks the link, eases and wears, and ends in finishUpdate, which
 * builds the box from the final position. The link has two ends, m_pMaster here and m_pCart in the
 * master, and is dropped when they disagree. Loading takes two steps: load sets the saved master
 * aside, and postLoad accepts him only if he is a citizen.
 */
#include "ent/base_cart.h"

#include <algorithm>
#include <cmath>

#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/stock.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float RAD_TO_DEG = 57.29577951308232f;
constexpr float BRIDGE_DECK_HEIGHT = 3.5f;
constexpr float BOX_HALF_WIDTH = 10.0f;
constexpr float BOX_HEIGHT = 10.0f;
constexpr float LOUD_SPEED = 1.0f;
constexpr float ROLLING_LEVEL = 0.5f;
constexpr float HANDLE_RATE = 10.0f;
constexpr float HANDLE_STEP_LIMIT = 100.0f;

double frameStep() { return gpWorld ? gpWorld->getFrameTime() : 0.0; }

} // namespace

// From 20 towards -7 with factor 0.16 the step is -4.32, giving 15.68. With factor 1.5 the step of
// -40.5 would reach -20.5; the two differences then have opposite signs, so the target itself is
// returned.
float easeTowards(const float& value, const float& target, const float& factor, const float& limit)
{
    const float step = std::clamp((target - value) * factor, -limit, limit);
    const float next = value + step;
    return (target - value) * (target - next) <= 0.0f ? target : next;
}

float asinDegrees(const float& ratio)
{
    // NaN fails both comparisons in std::clamp and would come out unchanged, so it is caught
    // first.
    if (std::isnan(ratio)) return 0.0f;
    return std::asin(std::clamp(ratio, -1.0f, 1.0f)) * RAD_TO_DEG;
}

base_cart* asCart(base* e) { return e && (e->isCart() || e->isStoneCart()) ? dynamic_cast<base_cart*>(e) : nullptr; }

base_cart::~base_cart() { seams::audio().stopLoop(m_pLoopSound); }

base* base_cart::getDriver() const { return m_pMaster; }

void base_cart::setCartMaster(agent* master, const int& newState)
{
    // Only the cart's end of the link is set here. The master's m_pCart must point back before the
    // next checkMasterLink, or the cart drops him. A master who is no citizen counts as none.
    m_pMaster = master && master->isCitizen() ? static_cast<citizen*>(master) : nullptr;
    m_eState = newState;
}

bool base_cart::carries(const resource::type& type, float& amount) const
{
    // Reserved cargo is still aboard; incoming rows are only promised.
    amount = stock::amountOf(m_aResources, type, true, false);
    // The amount is written even when the answer is false, so a caller may read it either way.
    return amount > 0.0f;
}

void base_cart::checkMasterLink(const char* kindName)
{
    if (!m_pMaster || m_pMaster->m_pCart == this) return;
    logLine("ERROR: %s master not linked back! unlinking.", kindName);
    m_pMaster = nullptr;
    m_eState = IDLE;
}

void base_cart::easeSnow(const float& target, const float& rate)
{
    // The factor is frame time times rate: a frame of 0.02 at rate 0.05 closes a thousandth of the
    // remaining gap. Without a world the step is 0 and nothing moves.
    m_flSnowCover = easeTowards(m_flSnowCover, target, static_cast<float>(frameStep()) * rate, 1.0f);
}

void base_cart::easeHandle()
{
    m_flHandleAngle = easeTowards(m_flHandleAngle, m_flTargetHandleAngle, static_cast<float>(frameStep()) * HANDLE_RATE,
                                  HANDLE_STEP_LIMIT);
}

bool base_cart::needsPose() const
{
    // A parked cart whose tilt has settled keeps its last matrix; the first update must pose it
    // once so that it has one.
    return m_eState == IN_USE || m_flHandleAngle != m_flTargetHandleAngle || m_bFirstUpdate;
}

void base_cart::wear()
{
    // The clamp stops at exactly 0, which makes the equality test below reliable. A cart worn out
    // while pulled stays in use and turns BROKEN only once it is idle, so it never breaks under
    // its master. From 1.0 the wear takes 10000 time units.
    if (m_eState == IN_USE)
        m_flCondition = std::max(0.0f, m_flCondition - static_cast<float>(frameStep()) * WEAR_PER_TIME);
    else if (m_eState == IDLE && m_flCondition == 0.0f)
        m_eState = BROKEN;
}

void base_cart::updateSound()
{
    // Standing still or pausing sets the level to 0 instead of stopping the loop, so the same
    // handle serves when the cart rolls again.
    const bool rolling = m_pMaster && m_pMaster->getCurSpeed() > LOUD_SPEED && gpWorld && !gpWorld->m_bPaused;
    seams::audio().setLoop(m_pLoopSound, m_vPos, rolling ? ROLLING_LEVEL : 0.0f);
}

void base_cart::startRollingSound()
{
    // Visuals can be set up more than once; a second loop would overwrite the only handle to the
    // first.
    if (m_pLoopSound) return;
    char name[64];
    std::snprintf(name, sizeof name, "sounds/cart_loop_%i.wav", soundRandom() % 3 + 1);
    const float offset = soundFraction() * 4.0f;
    m_pLoopSound = seams::audio().startLoop(str(name), vec3(), offset, 400.0f);
}

bool base_cart::bridgeHeight(float& height) const
{
    const base* bridge = m_pMaster ? m_pMaster->m_pLastPathEnt : nullptr;
    // On false the height is left untouched, and the caller must find one elsewhere. Otherwise it
    // is the first instance value of the bridge's first part plus the deck: 12 gives 15.5.
    if (!bridge || bridge->m_aParts.isEmpty() || bridge->m_aParts[0]->m_aInstances.isEmpty()) return false;
    height = bridge->m_aParts[0]->m_aInstances[0] + BRIDGE_DECK_HEIGHT;
    return true;
}

void base_cart::followMasterWith(const float& degreesPerUnit)
{
    if (!m_pMaster) return;
    m_vPos = m_pMaster->m_vPos;
    m_flAngle = m_pMaster->m_flAngle;
    m_flWheelAngle += m_pMaster->getCurSpeed() * static_cast<float>(frameStep()) * degreesPerUnit;
    // One subtraction is enough as long as a frame turns the wheel by less than a full circle.
    if (m_flWheelAngle > 360.0f) m_flWheelAngle -= 360.0f;
    m_matWorld = m_pMaster->m_matWorld;
    // Snow melts at rate 1 while the cart is towed, whether or not it counts as sheltered.
    m_flSnowCover = easeTowards(m_flSnowCover, 0.0f, static_cast<float>(frameStep()), 1.0f);
}

void base_cart::update() { finishUpdate(); }

void base_cart::finishUpdate()
{
    // The box is not turned with the cart. It follows m_vPos, so this has to run after the last
    // change of position in a frame.
    m_BoundingVolume.m_vMin = vec3(m_vPos.x - BOX_HALF_WIDTH, m_vPos.y, m_vPos.z - BOX_HALF_WIDTH);
    m_BoundingVolume.m_vMax = vec3(m_vPos.x + BOX_HALF_WIDTH, m_vPos.y + BOX_HEIGHT, m_vPos.z + BOX_HALF_WIDTH);
    m_BoundingVolume.computeCorners(0.0f);
    if (gpWorld) base::update();
}

// Fields are written in a fixed order that load must repeat exactly; a new one needs a version
// test on both sides, as m_bInShed has.
void base_cart::save(archive& ar)
{
    base::save(ar);
    ar.writeInt(m_eState);
    ar.writeEntRef(m_pMaster);
    ai::writeNodeRef(ar, m_pHomeNode);
    ar.writeInt(m_flWheelAngle);
    ar.writeInt(m_flHandleAngle);
    ar.writeInt(m_flTargetHandleAngle);
    ar.writeInt(m_flSnowCover);
    ar.writeBool(m_bSheltered);
    ar.writeInt(m_flCondition);
    // Written as the reader of the asked version expects it.
    if (ar.m_iVersion >= VERSION_IN_SHED) ar.writeBool(m_bInShed);
}

namespace {

// A damaged record's value outside what the field can hold falls back to
// the field's default, with a warning naming it.
void keepFinite(float& value, const float& fallback, const char* what)
{
    if (std::isfinite(value)) return;
    logLine("WARNING: cart %s is not a number; set to %g", what, static_cast<double>(fallback));
    value = fallback;
}

} // namespace

void base_cart::load(archive& ar)
{
    base::load(ar);
    ar.readInt(m_eState);
    m_pMaster = nullptr;
    ar.readEntRef(&m_pSavedMaster);
    ar.readNodeRef(&m_pHomeNode);
    ar.readInt(m_flWheelAngle);
    ar.readInt(m_flHandleAngle);
    ar.readInt(m_flTargetHandleAngle);
    ar.readInt(m_flSnowCover);
    ar.readBool(m_bSheltered);
    ar.readInt(m_flCondition);
    if (ar.m_iVersion >= VERSION_IN_SHED) ar.readBool(m_bInShed);
    // A state such as 7 would match none of the tests on m_eState and leave the cart stuck, so it
    // becomes IDLE.
    if (m_eState < IDLE || m_eState > BROKEN) {
        logLine("WARNING: cart state %d out of range; parked idle", m_eState);
        m_eState = IDLE;
    }
    keepFinite(m_flWheelAngle, 0.0f, "wheel angle");
    keepFinite(m_flHandleAngle, 20.0f, "handle angle");
    keepFinite(m_flTargetHandleAngle, 20.0f, "handle target");
    keepFinite(m_flSnowCover, 0.0f, "snow cover");
    keepFinite(m_flCondition, 1.0f, "condition");
}

void base_cart::postLoad()
{
    base::postLoad();
    // The master slot may name any entity in a damaged file; a cart that
    // is pulled by nobody would stay in use for good.
    m_pMaster = m_pSavedMaster && m_pSavedMaster->isCitizen() ? dynamic_cast<citizen*>(m_pSavedMaster) : nullptr;
    if (m_pSavedMaster && !m_pMaster) logLine("WARNING: cart master is not a citizen; dropped");
    if (!m_pMaster && m_eState == IN_USE) {
        logLine("WARNING: cart in use without a master; parked idle");
        m_eState = IDLE;
    }
    // forgetFreedEntities looks only at m_pMaster, so a pointer left here could outlive its
    // entity.
    m_pSavedMaster = nullptr;
}

void base_cart::forgetFreedEntities(const std::function<bool(const base*)>& isFreed)
{
    // The master may already be freed: his pointer is only compared and cleared, here and in
    // releaseFromMaster, never followed.
    if (!m_pMaster || !isFreed(m_pMaster)) return;
    releaseFromMaster();
}

// A master who is gone cannot bring his cart back: it is left where it
// stands, emptied, for the next carter to take.
void base_cart::releaseFromMaster()
{
    m_pMaster = nullptr;
    m_eState = IDLE;
    clearResources(false);
}

} // namespace ent
