/*
 * Runs a well that refills itself and serves one user at a time, with a sweep that lowers and
 * raises the bucket. An agent calls drawWaterStep repeatedly: the first call claims the well,
 * later ones move the sweep, and the one that brings the bucket up frees it. Update refills the
 * water, frees the well from a user who has left, and poses the moving parts from the sweep angle.
 * That angle outlives a user, so the next one carries on from wherever the bucket hangs.
 */
#include "buildings/production/building_well.h"

#include <algorithm>
#include <cmath>

#include "buildings/building_geometry.h"
#include "buildings/record_fields.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "ent/agent.h"
#include "ent/building_part.h"
#include "ent/task.h"
#include "world/construction_management.h"
#include "world/world_state.h"

// While set, save and load handle only the common building record. It must have the same value for
// reading as it had for writing, or the stream goes out of step.
bool gbStandInWellSave = false;

namespace ent {

namespace {

// Where the sweep turns on the post, and where the rope hangs from its end,
// each in the frame of the part it hangs from.
const vec3 kSweepPivot(33.75f, 35.75f, 0.0f);
const vec3 kRopePivot(-30.0f, 18.0f, 0.0f);

void setWellDefaults(building& b)
{
    b.m_iMaxWorkers = 0;
    b.m_iMaxLaborers = 0;
    b.m_bShowHiring = false;
    // The water may go with a demolished well; there is nothing to empty.
    b.m_bCanEmpty = false;
    b.m_bNoStorage = true;
}

// Turns about the part's own origin first and then moves it to the pivot, so the pivot itself
// stays put at any angle.
mat4 pivotAt(const vec3& at, float angle)
{
    mat4 move;
    move.setTranslation(at);
    mat4 turn;
    turn.setRotation(0.0f, 0.0f, angle);
    return move * turn;
}

} // namespace

building_well::building_well() { setWellDefaults(*this); }

void building_well::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        // moveSweep finds these parts by index, so the order of the calls matters.
        addTownPart(*this, "well02_base.tst", "building_well.build");
        addTownPart(*this, "well02_rudder.tst", nullptr, kSweepPivot);
        addTownPart(*this, "well02_rope.tst", nullptr);
        addTownPart(*this, "well02_fence.tst", nullptr);
        addTownPart(*this, "well02_bucket.tst", nullptr);
        // The shadow is baked into the ground under the well.
        if (buildingPart* shadow = addTownPart(*this, "well02_shadow.tst", nullptr)) shadow->m_bVisible = false;
    }
    setWellDefaults(*this);
}

namespace {

// The well's record after the building's, in file order; a flag of a later
// version follows it.
auto wellFields(building_well& w)
{
    // The tuple holds references, so one list serves both writing and reading. Changing its order
    // or length changes the save format.
    return std::tie(w.m_bBucketLowering, w.m_bInUse, w.m_flSweepAngle, w.m_pUser, w.m_bForCitizens, w.m_bForProduction);
}

} // namespace

void building_well::save(archive& ar)
{
    building::save(ar);
    if (gbStandInWellSave) return;
    recordFields::save(ar, wellFields(*this));
    if (ar.m_iVersion >= VERSION_LOW_QUALITY) ar.writeBool(m_bLowQuality);
}

void building_well::load(archive& ar)
{
    building::load(ar);
    // Cleared before the early return, so a well read without its own record has no user.
    m_pUser = nullptr;
    if (gbStandInWellSave) return;
    recordFields::load(ar, wellFields(*this));
    m_bLowQuality = false;
    if (ar.m_iVersion >= VERSION_LOW_QUALITY) ar.readBool(m_bLowQuality);
    // Written as a negated range test so that a NaN angle, which fails every comparison, is caught
    // as well.
    if (!(m_flSweepAngle >= 0.0f && m_flSweepAngle <= BUCKET_DOWN_ANGLE)) {
        logLine("WARNING: %s: sweep angle %g is out of its range; the bucket is put up", className(),
                static_cast<double>(m_flSweepAngle));
        m_flSweepAngle = 0.0f;
        m_bBucketLowering = false;
    }
}

void building_well::update()
{
    if (m_eState == ACTIVE) refill();
    building::update();
    if (m_pUser && userLeft()) release();
    // Comes after the common update and the release check, so the parts are posed from this
    // frame's final state.
    moveSweep();
}

float building_well::heldWater() const { return getResourceAmount(waterKind(), true, false); }

// Adds water in proportion to the frame time, and books the same amount as produced. A frame of
// zero length adds nothing. The amount is not trimmed to the room left below CAPACITY.
void building_well::refill()
{
    const float held = heldWater();
    if (held >= CAPACITY || held == resource::UNLIMITED || !gpWorld) return;
    const float amount = REFILL_RATE * static_cast<float>(gpWorld->m_dFrameTime);
    if (amount <= 0.0f) return;
    addResource(waterKind(), amount);
    gpWorld->addResourceProduced(waterKind(), amount);
}

void building_well::moveSweep()
{
    if (m_aParts.size() < PART_COUNT) return;
    const mat4 sweep = m_aParts[PART_BASE]->m_matWorld * pivotAt(kSweepPivot, m_flSweepAngle);
    // The rope turns back by the sweep's own angle, so it keeps hanging straight: with the sweep
    // at 30, the rope's turn is 30 - 30 = 0 relative to the base. The bucket shares the rope's
    // transform.
    const mat4 hanging = sweep * pivotAt(kRopePivot, -m_flSweepAngle);
    m_aParts[PART_SWEEP]->m_matWorld = sweep;
    m_aParts[PART_ROPE]->m_matWorld = hanging;
    m_aParts[PART_BUCKET]->m_matWorld = hanging;
}

void building_well::createNodes()
{
    m_bLowQuality = gpWorld && gpWorld->getTerrainHeight(m_vPos, false) < LOW_GROUND;
    if (!m_pEntrance)
        m_pEntrance = addNode(m_matWorld.transformPoint(vec3(0.0f, 0.0f, 10.0f)), true, false, false, true);
    building::createNodes();
}

void building_well::startDemolish()
{
    building::startDemolish();
    clearResources(false);
    cancelPlatformTasks(this);
    release();
}

chunk_array<chunk_array<vec3>> building_well::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-20.0f, 0.0f, 20.0f), vec3(80.0f, 0.0f, 20.0f), vec3(80.0f, 0.0f, -20.0f),
                                   vec3(-20.0f, 0.0f, -20.0f)});
}

// Only compares the pointer and does not read the freed object. Without this, userLeft would later
// read through a dangling m_pUser.
void building_well::forgetFreed(base* freed)
{
    if (freed && freed == m_pUser) release();
}

// A user keeps the well only while the first step of its plan is drawing water from this very
// well. No user at all also counts as left. The local shared pointer keeps the plan alive while
// its step is examined.
bool building_well::userLeft() const
{
    if (!m_pUser || m_pUser->m_bTrash) return true;
    const std::shared_ptr<ai::task> plan = m_pUser->getTask();
    const ai::action* step = plan ? plan->front() : nullptr;
    return !step || step->m_iKind != ai::action::DRAW_WATER || step->_pEnt != this;
}

// Leaves the sweep angle alone, so an abandoned bucket stays where it is until the next user
// lowers it further.
void building_well::release()
{
    m_pUser = nullptr;
    m_bInUse = false;
    m_bBucketLowering = false;
}

// Returns true when the caller is done, and false when it must call again, whether it is waiting
// its turn or moving the bucket. A null agent is done at once.
bool building_well::drawWaterStep(agent* a)
{
    if (!a) return true;
    // A user who walked off leaves the well to the next in line.
    if (m_pUser && m_pUser != a && userLeft()) release();
    if (!m_pUser) {
        // Claiming takes a call of its own; the sweep starts to move with the user's next one.
        m_pUser = a;
        m_bBucketLowering = true;
        m_bInUse = true;
        return false;
    }
    if (m_pUser != a) return false;
    const float step = gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f;
    if (m_bBucketLowering) {
        m_flSweepAngle = std::min(BUCKET_DOWN_ANGLE, m_flSweepAngle + LOWERING_SPEED * step);
        if (m_flSweepAngle >= BUCKET_DOWN_ANGLE) m_bBucketLowering = false;
        return false;
    }
    // The full bucket comes up slowly at first and faster near the top.
    const float speed = std::max(0.2f, 1.0f - m_flSweepAngle / BUCKET_DOWN_ANGLE) * RAISING_SPEED;
    // The speed factor is 0.2 at the bottom, 0.5 halfway and 1 at the top. Without the floor of
    // 0.2 it would be zero at the bottom, and the bucket would never start to rise.
    m_flSweepAngle = std::max(0.0f, m_flSweepAngle - speed * step);
    if (m_flSweepAngle > 0.0f) return false;
    release();
    return true;
}

} // namespace ent
