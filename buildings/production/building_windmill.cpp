/*
 * Turns wind and wheat into flour through a frame update and workers' action steps that share the
 * mill's state. The update eases the wing speed toward what wind and heading allow, and grindStep
 * turns that speed into batch progress. getNextTask hands out plans to turn the body, toggle the
 * sails or grind; two flags, set with the plan and cleared by its step, keep a second worker off
 * the same job. Walls and nodes are changed by requests to the world's navigation queue. The ring
 * nodes must stay last in the node list, because demolition removes them from its end.
 */
#include "buildings/production/building_windmill.h"

#include <algorithm>
#include <cmath>

#include "assets/nav_posting.h"
#include "buildings/building_geometry.h"
#include "buildings/production/carried_steps.h"
#include "buildings/record_fields.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/transforms.h"
#include "ent/agent.h"
#include "ent/building_part.h"
#include "ent/door_instance.h"
#include "ent/nav_node.h"
#include "ent/nav_wall.h"
#include "ent/plan_type.h"
#include "ent/task.h"
#include "world/nav/path_cache.h"
#include "world/terrain/tall_structures.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr const char* kWindmillLoop = "sounds/windmill_loop.wav";
constexpr float kMillRadians = 3.14159265358979f / 180.0f;

// Base-part points.
const vec3 kWindmillTailNode(77.0f, 0.0f, 0.0f);
// These points all lie inside the ring walls at radius 80, the tail node at 77 being the farthest
// out, so no heading carries one of them across the ring.
const vec3 kWindmillStairsNode(22.0f, 0.0f, 36.0f);
const vec3 kWindmillSailNode(0.0f, 0.0f, 45.0f);
const vec3 kWindmillCartNode(22.0f, 0.0f, 50.0f);
const vec3 kWindmillEntrance(6.0f, 0.0f, 6.0f);

float millFrameStep() { return gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f; }

// v moved toward t by the step, at most `most` either way, never past t.
float approachMill(float v, float t, float step, float most)
{
    // The step must carry the sign of t - v. From 28 toward 30 a step of 5 gives 33, which the
    // next line cuts to 30; a step pointing away from t leaves v where it is.
    const float moved = v + std::clamp(step, -most, most);
    return (step >= 0.0f) ? std::min(moved, std::max(v, t)) : std::max(moved, std::min(v, t));
}

mat4 millTurnAboutY(float degrees) { return rotationMatrix(0.0f, degrees, 0.0f); }

// Sets both matrices together so that the inverse never lags behind the world matrix.
mat4 setPartWithInverse(buildingPart& part, const mat4& world)
{
    part.m_matWorld = world;
    part.m_matInverse = world;
    part.m_matInverse.invert();
    return world;
}

// Real time of the world's frame: the blend of the wings follows it even
// paused. The blend is saved, so it is the frame the world was given.
float millRealFrameTime()
{
    return gpWorld && gpWorld->m_pInput ? static_cast<float>(gpWorld->m_pInput->frameSeconds()) : 0.0f;
}

// True when the value was already finite, false when the fallback had to replace it.
bool finiteMillValue(float& value, float fallback)
{
    if (std::isfinite(value)) return true;
    value = fallback;
    return false;
}

// The mill's record after the building's, up to its turning walls, in file order.
auto millFields(building_windmill& m)
{
    // The tie holds references, so this one list serves both saving and loading. Its order is the
    // layout in the file: moving, adding or removing an entry makes existing saves read wrongly.
    return std::tie(m.m_flWingSpeed, m.m_flWingAngle, m.m_flCapAngle, m.m_flTurnStartAngle, m.m_flBatchProgress,
                    m.m_flWingSharpness, m.m_flWingSharpnessTarget, m.m_flWingSnow, m.m_bSailTogglePending,
                    m.m_bSailsSet, m.m_bTurning, m.m_pSailNode, m.m_pStairsNode, m.m_pTailNode);
}

} // namespace

building_windmill::building_windmill() { m_bWorkerByHands = true; }

building_windmill::~building_windmill()
{
    m_LoopSound.stop();
    m_aTurningWalls.clear();
}

void building_windmill::init()
{
    building::init();
    if (m_aParts.isEmpty()) {
        // The parts are found by index later, so they must be added in the order of the part enum:
        // base, body, then the three wing models.
        addTownPart(*this, "windmill02_base.tst", nullptr);
        addTownPart(*this, "building_windmill.tst", "building_windmill.build")->m_iHeightSource = PART_BASE;
        for (const char* wings :
             {"windmill02_wings.tst", "windmill02_wings_more.tst", "windmill02_wings_blurred.tst"}) {
            buildingPart* p = addTownPart(*this, wings, nullptr);
            // The mill draws its wings itself.
            p->m_bVisible = false;
            p->m_iHeightSource = PART_BODY;
        }
    }
    m_iMaxWorkers = 2;
    m_iVacancySex = 1;
    m_bHireWomen = false;
    m_flStorageCapacity = 1000.0f;
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
    // Only an empty list gets the default request, so one that is already there is kept.
    if (m_aSupplyRequests.isEmpty()) m_aSupplyRequests.push(supply_request{resource::WHEAT, 500.0f, 0.0f, 0.0f});
    if (m_bRestored) {
        // Turning walls whose reference came back null are dropped; going backwards keeps the
        // remaining indices right while erasing.
        for (int i = m_aTurningWalls.size() - 1; i >= 0; --i)
            if (!m_aTurningWalls[i]) m_aTurningWalls.erase(i);
        // onConstructionFinished registers a newly built mill as a tall structure; a restored one
        // that is already working is registered here.
        if (m_eState == ACTIVE && gpWorld) gpWorld->addTallStructure(m_vPos + vec3(0.0f, TALL_STRUCTURE_HEIGHT, 0.0f));
    }
}

void building_windmill::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, millFields(*this));
    recordFields::saveRefList(ar, m_aTurningWalls);
}

void building_windmill::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, millFields(*this));
    recordFields::loadRefList(ar, m_aTurningWalls, className(), "turning wall");
    bool repaired = !finiteMillValue(m_flWingSpeed, 0.0f);
    // The check stands left of the || so that it runs even when an earlier value was already
    // repaired. The other way round, short-circuiting would leave the later values unchecked.
    repaired = !finiteMillValue(m_flWingAngle, 0.0f) || repaired;
    repaired = !finiteMillValue(m_flCapAngle, 0.0f) || repaired;
    // The fallback is the cap angle, which must therefore have been repaired first.
    repaired = !finiteMillValue(m_flTurnStartAngle, m_flCapAngle) || repaired;
    repaired = !finiteMillValue(m_flWingSnow, 0.0f) || repaired;
    // Written as a negated range test because every comparison with NaN is false, so NaN lands
    // here too. NaN then becomes 0, while 1.7 becomes 1 and -0.2 becomes 0.
    if (!(m_flBatchProgress >= 0.0f && m_flBatchProgress <= 1.0f)) {
        m_flBatchProgress = std::isnan(m_flBatchProgress) ? 0.0f : std::clamp(m_flBatchProgress, 0.0f, 1.0f);
        repaired = true;
    }
    for (float* blend : {&m_flWingSharpness, &m_flWingSharpnessTarget})
        if (!(*blend >= 0.0f && *blend <= 1.0f)) {
            *blend = 1.0f;
            repaired = true;
        }
    if (repaired)
        logLine("WARNING: %s: an angle, speed or progress was not a number or out of range; reset", className());
    // turnWings takes off at most one full turn a frame, so a large saved angle is brought into
    // range at once: 725 becomes 5.
    m_flWingAngle = std::fmod(m_flWingAngle, 360.0f);
}

// ---- Measures ---------------------------------------------------------------

float building_windmill::grain() const
{
    // Reserved wheat is promised elsewhere and incoming wheat has not arrived, so neither counts.
    // One unlimited stock answers for the whole sum.
    float sum = 0.0f;
    for (const resource& r : m_aResources) {
        if (r.m_eType != resource::WHEAT || r.m_bReserved || r.m_bIncoming) continue;
        if (r.m_flAmount >= resource::UNLIMITED) return resource::UNLIMITED;
        sum += r.m_flAmount;
    }
    return sum;
}

// The base part's first instance value serves as the ground height; a mill without parts or
// instances answers 0.
float building_windmill::groundLevel() const
{
    return m_aParts.isEmpty() || m_aParts[PART_BASE]->m_aInstances.isEmpty() ? 0.0f
                                                                             : m_aParts[PART_BASE]->m_aInstances[0];
}

// The fixed base has no offset: its frame is the mill's own, which stands
// set from the moment the mill is placed.
vec3 building_windmill::basePoint(const vec3& local) const { return m_matWorld.transformPoint(local); }

float building_windmill::targetWingSpeed() const
{
    if (!m_bSailsSet || !gpWorld) return 0.0f;
    const float shading = getWindShading(m_vPos + vec3(0.0f, groundLevel() + WIND_POINT_HEIGHT, 0.0f));
    const float c = m_flCapAngle * kMillRadians;
    const vec3& wind = gpWorld->m_vWindDirection;
    // The horizontal wind projected on the mill's heading. At cap angle 0 and wind (1, 0, 0) it is
    // 1, giving speed 30 unshaded; a wind 60 degrees off gives 0.5 and speed 15. Wind from the
    // side or behind gives 0, never a backward turn.
    const float facing = std::cos(c) * wind.x - std::sin(c) * wind.z;
    return shading * WING_SPEED_AT_FULL_WIND * std::max(0.0f, facing);
}

// ---- Planning ---------------------------------------------------------------

std::shared_ptr<ai::task> building_windmill::getNextTask(citizen* c)
{
    // The three planners below use gpWorld or rely on a working mill without checking for
    // themselves, so this test has to come first.
    if (m_eState != ACTIVE || !gpWorld) return building::getNextTask(c);
    // The order is the priority: facing the wind comes before the sails, the sails before
    // grinding, and ordinary building work is what remains.
    if (std::shared_ptr<ai::task> plan = planTurn()) return plan;
    if (std::shared_ptr<ai::task> plan = planSailToggle()) return plan;
    if (std::shared_ptr<ai::task> plan = planGrinding()) return plan;
    return building::getNextTask(c);
}

std::shared_ptr<ai::task> building_windmill::planTurn()
{
    // Exactly 10 degrees off is still accepted. Bare sails need no turn, so a mill without wheat
    // is left at its heading.
    if (!m_bSailsSet || m_bTurning || std::fabs(m_flCapAngle - gpWorld->m_flWindAngle) <= TURN_THRESHOLD)
        return nullptr;
    m_bTurning = true;
    // Kept because the walls and nodes are turned in one go at the end, by the whole angle since
    // this start.
    m_flTurnStartAngle = m_flCapAngle;
    auto plan = std::make_shared<ai::task>();
    plan->m_iType = ai::PLAN_TURN_WINDMILL;
    plan->addAction(m_pTailNode, 0.0f, this, ai::action::WINDMILL_SOUND, false, -1, nullptr, 0.0f);
    plan->addAction(m_pTailNode, 0.0f, this, ai::action::TURN_WINDMILL, false, -1, nullptr, 0.0f);
    return plan;
}

std::shared_ptr<ai::task> building_windmill::planSailToggle()
{
    // Covers both directions: wheat with bare sails asks for setting them, set sails without wheat
    // for taking them in. When the two agree there is nothing to do.
    if (hasGrain() == m_bSailsSet || m_bSailTogglePending) return nullptr;
    // Set when the plan is made, not when its step runs, so that the other worker is not given the
    // same toggle meanwhile.
    m_bSailTogglePending = true;
    auto plan = std::make_shared<ai::task>();
    plan->addWalkAndWait(m_pEntrance, 0.0f, -1);
    plan->addAction(m_pSailNode, 0.0f, this, ai::action::TOGGLE_WINDMILL, false, -1, nullptr, 0.0f);
    plan->addWalkAndWait(m_pSailNode, 0.0f, -1);
    return plan;
}

std::shared_ptr<ai::task> building_windmill::planGrinding()
{
    if (!m_bSailsSet || !hasGrain()) return nullptr;
    auto plan = std::make_shared<ai::task>();
    plan->addAction(m_pEntrance, 0.0f, this, ai::action::GRIND_GRAIN, false, -1, nullptr, 0.0f);
    return plan;
}

// A sail or turn plan dropped before its step ran (its worker fired, gone or
// sent elsewhere) would leave its flag set for ever: the mill would never
// turn or set its sails again.
void building_windmill::forgetDroppedSteps()
{
    if (m_bSailTogglePending && !carriedSteps::anyCarries(*this, ai::action::TOGGLE_WINDMILL))
        m_bSailTogglePending = false;
    if (m_bTurning && !carriedSteps::anyCarries(*this, ai::action::TURN_WINDMILL)) m_bTurning = false;
}

// ---- Steps ------------------------------------------------------------------

void building_windmill::toggleRunning()
{
    // A flip, not a set: running the step twice for one plan would undo it.
    m_bSailsSet = !m_bSailsSet;
    m_bSailTogglePending = false;
}

// One frame of the turn; true ends the action. The body's angle, the door and the worker move
// every frame, but the navigation walls and nodes follow only once, when the turn is done.
bool building_windmill::turnToWindStep(agent* worker)
{
    if (!gpWorld) return true;
    const float a0 = m_flCapAngle;
    const float target = gpWorld->m_flWindAngle;
    const float step = TURN_RATE * millFrameStep() * (target >= a0 ? 1.0f : -1.0f);
    m_flCapAngle = approachMill(a0, target, step, TURN_RATE);
    // Takes the heading before this frame, since the door is moved by the difference and not
    // placed anew.
    updateDoorTransform(a0);
    if (worker) {
        const vec3 pivot = m_vPos;
        // The worker is carried round the mill's centre by this frame's angle, keeping its own
        // height, so it stays at the same spot beside the turning body.
        const mat4 turn = millTurnAboutY(m_flCapAngle - a0);
        const vec3 from = worker->m_vPos;
        const vec3 moved = pivot + turn.transformPoint(vec3(from.x - pivot.x, 0.0f, from.z - pivot.z));
        worker->m_vPos = vec3(moved.x, from.y, moved.z);
        worker->m_matWorld.setTranslation(worker->m_vPos);
    }
    // Done as soon as the body is less than 5 degrees off. From 0 toward a wind at 40 the turn
    // ends just past 35, after about 3.5 time units at 10 degrees each.
    if (std::fabs(m_flCapAngle - target) >= TURN_DONE) return false;
    postTurnRequest(millTurnAboutY(m_flCapAngle - m_flTurnStartAngle));
    // Cached paths near the mill were found with the walls and nodes at the old heading.
    invalidatePathsInRect(*gpWorld, vec2(m_vPos.x - TURN_PATH_MARGIN, m_vPos.z - TURN_PATH_MARGIN),
                          vec2(m_vPos.x + TURN_PATH_MARGIN, m_vPos.z + TURN_PATH_MARGIN), false);
    m_bTurning = false;
    return true;
}

void building_windmill::grind(float amount)
{
    addResource(resource::WHEAT, -amount);
    addResource(resource::FLOUR, amount);
    if (!gpWorld) return;
    gpWorld->addResourceSpent(resource::WHEAT, amount);
    gpWorld->addResourceProduced(resource::FLOUR, amount);
}

// One frame of grinding; true ends the action, after a batch or when grinding cannot go on, and
// lets the worker ask for its next task.
bool building_windmill::grindStep()
{
    if (!gpWorld) return true;
    // Off the wind with nobody turning, the worker stops so that getNextTask can give out the
    // turn. While another worker is already turning the mill, grinding goes on.
    if (std::fabs(m_flCapAngle - gpWorld->m_flWindAngle) > TURN_THRESHOLD && !m_bTurning) return true;
    // At wing speed 30 a time unit adds 0.003, so a batch takes about 333 units. Wings at rest add
    // nothing.
    m_flBatchProgress += m_flWingSpeed * millFrameStep() * GRIND_RATE;
    if (m_flBatchProgress >= 1.0f) {
        // The remainder is carried into the next batch, not lost.
        m_flBatchProgress -= 1.0f;
        grind(BATCH);
        return true;
    }
    const float g = grain();
    // An unlimited stock never runs down to a last small batch.
    if (g >= resource::UNLIMITED) return false;
    // The last of the wheat is ground as a smaller batch, as soon as the
    // progress covers it.
    if (g < BATCH && m_flBatchProgress * BATCH >= g) {
        // With 12 units left this happens at progress 0.4, since 0.4 * 30 = 12. With none left the
        // condition holds at once: nothing is ground, the progress is cleared and the action ends.
        if (g > 0.0f) grind(g);
        m_flBatchProgress = 0.0f;
        return true;
    }
    return false;
}

// ---- Frame ------------------------------------------------------------------

void building_windmill::update()
{
    // Taken before turnWings so that easeSharpness can measure this frame's turn. Outside working
    // life the angle does not change and the wings ease back to sharp.
    const float previousWingAngle = m_flWingAngle;
    if (m_eState == ACTIVE && gpWorld) {
        forgetDroppedSteps();
        const float step = millFrameStep();
        const float target = targetWingSpeed();
        // The gap closes in proportion to itself: from 0 toward 30 with a frame of 0.1 the speed
        // gains 3. Sails taken in give a target of 0, so the wings run down gradually instead of
        // stopping dead.
        m_flWingSpeed = approachMill(m_flWingSpeed, target, (target - m_flWingSpeed) * step, MAX_WING_STEP);
        // A smooth curve from 0 at rest to 0.5 at speed 15 and above; 7.5 gives f = 0.5 and a
        // result of 0.25.
        const float f = std::clamp(m_flWingSpeed / 15.0f, 0.0f, 1.0f);
        m_LoopSound.update(kWindmillLoop, m_vPos + vec3(0.0f, groundLevel() + WIND_POINT_HEIGHT, 0.0f), true,
                           (3.0f - 2.0f * f) * f * f * 0.5f);
        turnWings();
        poseBodyAndWings();
        // Snow gathers on the wings while the sails are in and fades once they are set, easing the
        // same way as the speed.
        const float snowTarget = m_bSailsSet ? 0.0f : 1.0f;
        m_flWingSnow = approachMill(m_flWingSnow, snowTarget, (snowTarget - m_flWingSnow) * step, 1.0f);
    } else if (m_eState != ACTIVE) {
        // Outside its working life the mill makes no sound at all.
        m_LoopSound.stop();
    }
    easeSharpness(previousWingAngle);
    building::update();
}

void building_windmill::turnWings()
{
    m_flWingAngle += m_flWingSpeed * millFrameStep();
    if (m_flWingAngle > 360.0f) m_flWingAngle -= 360.0f;
}

void building_windmill::easeSharpness(float previousWingAngle)
{
    float turned = std::fabs(m_flWingAngle - previousWingAngle);
    // From 359 to 1 the plain difference is 358; this makes it the 2 degrees really turned.
    if (turned > 180.0f) turned = std::fabs(turned - 360.0f); // the wrap does not count
    m_flWingSharpnessTarget = turned <= SHARP_TURN ? 1.0f : 0.0f;
    const float r = millRealFrameTime();
    // The step needs its sign from the direction of the blend, as approachMill expects. At rate 5
    // a full change takes a fifth of a second.
    const float step = r * (m_flWingSharpnessTarget > m_flWingSharpness ? SHARPNESS_RATE : -SHARPNESS_RATE);
    m_flWingSharpness = approachMill(m_flWingSharpness, m_flWingSharpnessTarget, step, SHARPNESS_RATE);
}

void building_windmill::poseBodyAndWings()
{
    if (m_aParts.size() < PART_COUNT) return;
    // The body turns on the base, and the wings below are placed relative to the body, so they
    // follow the heading and spin on their own axis as well.
    const mat4 body =
        setPartWithInverse(*m_aParts[PART_BODY], m_aParts[PART_BASE]->m_matWorld * millTurnAboutY(m_flCapAngle));
    mat4 spin;
    spin.setRotation(-m_flWingAngle, 0.0f, 0.0f);
    const mat4 hub =
        translationMatrix(m_aParts[PART_WINGS]->m_vPos + vec3(0.0f, groundLevel() + HUB_HEIGHT, 0.0f)) * spin;
    for (int i : {PART_WINGS, PART_SAILS, PART_BLURRED}) {
        setPartWithInverse(*m_aParts[i], body * hub);
        // The hub's translation already holds the ground height, so the wings' own instance value
        // is cleared to keep it from counting twice.
        if (!m_aParts[i]->m_aInstances.isEmpty()) m_aParts[i]->m_aInstances[0] = 0.0f;
    }
}

void building_windmill::updateTransforms()
{
    building::updateTransforms();
    if (m_aParts.size() < PART_COUNT) return;
    // The body is placed here without its cap angle; on a working mill the next update puts the
    // heading back through poseBodyAndWings.
    setPartWithInverse(*m_aParts[PART_BODY], m_aParts[PART_BASE]->m_matWorld);
    m_aParts[PART_BODY]->m_aInstances = m_aParts[PART_BASE]->m_aInstances;
    mat4 spin;
    spin.setRotation(-m_flWingAngle, 0.0f, 0.0f);
    const mat4 hub =
        translationMatrix(m_aParts[PART_WINGS]->m_vPos + vec3(0.0f, groundLevel() + HUB_HEIGHT, 0.0f)) * spin;
    for (int i : {PART_WINGS, PART_SAILS, PART_BLURRED}) {
        setPartWithInverse(*m_aParts[i], m_aParts[PART_BODY]->m_matWorld * hub);
        if (!m_aParts[i]->m_aInstances.isEmpty()) m_aParts[i]->m_aInstances[0] = 0.0f;
    }
}

void building_windmill::updateDoorTransform(float previousCap)
{
    if (!m_pDoor) return;
    const float turned = m_flCapAngle - previousCap;
    const vec3 from = m_pDoor->m_vPos;
    // Turned about the mill's centre in plan only; the door's height is put back on the next line.
    const vec3 moved = m_vPos + millTurnAboutY(turned).transformPoint(vec3(from.x - m_vPos.x, 0.0f, from.z - m_vPos.z));
    m_pDoor->m_vPos = vec3(moved.x, from.y, moved.z);
    const float radians = turned * kMillRadians;
    // Closed, open and current angle shift together, so a door caught half open stays half open.
    // They are in radians and run against the cap angle.
    m_pDoor->m_flClosedAngle -= radians;
    m_pDoor->m_flOpenAngle -= radians;
    m_pDoor->m_flAngle -= radians;
    m_pDoor->upload();
}

// ---- Navigation -------------------------------------------------------------

void building_windmill::createNodes()
{
    auto node = [&](const vec3& local) { return addNode(basePoint(local), true, false, false, true); };
    m_pTailNode = node(kWindmillTailNode);
    m_pStairsNode = node(kWindmillStairsNode);
    m_pSailNode = node(kWindmillSailNode);
    m_pCartNode = node(kWindmillCartNode);
    m_pEntrance = node(kWindmillEntrance);
    building::createNodes();
}

void building_windmill::postTurnRequest(const mat4& rotation)
{
    if (!gpWorld) return;
    NavRequest request;
    request.m_pWindmillUpdate = std::make_unique<windmillUpdateRequest>();
    windmillUpdateRequest& turn = *request.m_pWindmillUpdate;
    turn.m_aNodes = m_aNodes;
    turn.m_aWalls = m_aTurningWalls;
    turn.m_mRotation = rotation;
    turn.m_vPivot = m_vPos;
    turn.m_pNodeA = m_pCartNode;
    turn.m_pNodeB = m_pStairsNode;
    // The queue is shared, so the request is filled in first and the lock held just for the push.
    std::lock_guard<std::mutex> lock(gpWorld->m_mtxNavQueue);
    gpWorld->m_qNavRequests.push_back(std::move(request));
}

void building_windmill::onConstructionFinished()
{
    if (!gpWorld) return;
    gpWorld->addTallStructure(m_vPos + vec3(0.0f, TALL_STRUCTURE_HEIGHT, 0.0f));
    // The site's temporary walls go, as with every finished building; they
    // must not turn with the body.
    chunk_array<NavWall*> temporary;
    // Backwards, because erasing moves the later entries down.
    for (int32_t i = m_aWalls.size() - 1; i >= 0; --i)
        if (m_aWalls[i] && m_aWalls[i]->bGroupWall) {
            temporary.push(m_aWalls[i]);
            m_aWalls.erase(i);
        }
    if (!temporary.isEmpty()) postWallsDeleteRequest(worldNavQueue(), temporary);
    addWalls(-1);
    // Must stand between addWalls and the ring loop: the list then holds the body's walls and not
    // the ring, which has to stay put when the body turns.
    m_aTurningWalls = m_aWalls;
    for (int i = 0; i < RING_NODES; ++i) {
        const float a = static_cast<float>(30 * i) * kMillRadians;
        // The modulo closes the ring: wall 11 runs from 330 degrees back to 0.
        const float b = static_cast<float>(30 * ((i + 1) % RING_NODES)) * kMillRadians;
        addWall(basePoint(vec3(RING_WALL_RADIUS * std::sin(a), 0.0f, RING_WALL_RADIUS * std::cos(a))),
                basePoint(vec3(RING_WALL_RADIUS * std::sin(b), 0.0f, RING_WALL_RADIUS * std::cos(b))), false, true);
    }
    createDoors();
    // The new door is moved from heading 0 to the cap's. It has to follow createDoors, since
    // without a door the call does nothing.
    updateDoorTransform(0.0f);
    createDoorNodes(false);
    removeConstructionNodes();
    // Builders still on their way to the finished site are sent elsewhere.
    gpWorld->updateBuilders(true);
    // The ring stays the last of the node list: the turn leaves it in place.
    for (int j = 0; j < RING_NODES; ++j) {
        // The nodes stand at radius 90, outside the ring walls at 80.
        const float a = static_cast<float>(30 * j) * kMillRadians;
        addNode(basePoint(vec3(RING_NODE_RADIUS * std::sin(a), 0.0f, RING_NODE_RADIUS * std::cos(a))), true, false,
                false, true);
    }
    // The body has not turned, but the request is also what links the cart node to the ring, so
    // one is needed before the first turn.
    postTurnRequest(mat4());
}

void building_windmill::removeWalls(const int&)
{
    postWallsDeleteRequest(worldNavQueue(), m_aWalls);
    m_aWalls.clear();
    // The turning walls were among them: a save from now on writes none.
    m_aTurningWalls.clear();
}

// However the mill goes, its turning walls go with its wall list.
void building_windmill::removeNodesAndWalls()
{
    building::removeNodesAndWalls();
    m_aTurningWalls.clear();
}

void building_windmill::startDemolish()
{
    wstr reason;
    // Only a working mill has its ring; on a building site the last twelve nodes would be others.
    if (gpWorld && canDemolish(reason) && m_eState == ACTIVE) {
        for (NavNode* node : m_aNodes)
            if (node) node->bManualLinks = false;
        const navRequestQueue queue = worldNavQueue();
        for (int i = 0; i < RING_NODES && !m_aNodes.isEmpty(); ++i) {
            // Relies on the ring being the tail of the list, and so must run before the base class
            // starts its own demolition.
            NavNode* ring = m_aNodes.last();
            m_aNodes.erase(m_aNodes.size() - 1);
            if (ring) removeNavNode(queue, ring);
        }
    }
    m_LoopSound.stop();
    building::startDemolish();
}

chunk_array<chunk_array<vec3>> building_windmill::getYardPolygons()
{
    return yardFromCorners(*this, {vec3(-40.0f, 0.0f, 40.0f), vec3(40.0f, 0.0f, 40.0f), vec3(40.0f, 0.0f, -40.0f),
                                   vec3(-40.0f, 0.0f, -40.0f)});
}

chunk_array<chunk_array<vec3>> building_windmill::getGroundOutlines()
{
    chunk_array<vec3> circle;
    // 24 points 15 degrees apart on a circle of radius 100, wide enough to take in the ring nodes
    // at 90.
    for (int j = 0; j < 24; ++j) {
        const float a = static_cast<float>(15 * j) * kMillRadians;
        circle.push(basePoint(vec3(100.0f * std::cos(a), 0.0f, 100.0f * std::sin(a))));
    }
    chunk_array<chunk_array<vec3>> outlines;
    outlines.push(circle);
    return outlines;
}

} // namespace ent
