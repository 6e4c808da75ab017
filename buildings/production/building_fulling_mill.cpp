/*
 * Places and runs a mill that stands in the river at a bank. While it is being placed, update()
 * snaps it to the bank and stores whether it found water and a current, which checkPlacement()
 * then judges. Once it is active, getNextTask() starts the wheel and releases the brake, and the
 * step's last action sets the brake again. animate() turns the wheel by the frame time, lets a
 * braked wheel run to the end of its turn, moves the hammers by the cam angles and poses the
 * parts.
 */
#include "buildings/production/building_fulling_mill.h"

#include <cmath>

#include "buildings/building_placement.h"
#include "buildings/production/carried_steps.h"
#include "buildings/production/production_step.h"
#include "buildings/production/river_bank.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "core/archive.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/number_text.h"
#include "ent/building_part.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr const char* kFullingLoop = "sounds/watermill_loop.wav";

// Positions in the main part's space, used by init() to add the parts and by poseParts() to turn
// them about the same points.
const vec3 kFullingShaftAt(56.0f, 15.0f, 0.0f);
const vec3 kFullingWheelAt(0.0f, 15.0f, -5.0f);
const vec3 kFullingHammersAt[building_fulling_mill::HAMMERS] = {
    {35.5f, 29.0f, -34.5f}, {35.5f, 29.0f, -30.5f}, {35.5f, 29.0f, -26.5f}, {35.5f, 29.0f, -22.5f}};
const vec3 kFullingBrakeAt(67.8f, 0.0f, 19.4f);

// Local points (x, z) where the water must be open, in the order tested.
constexpr vec2 kFullingWaterPoints[] = {
    {175.0f, -85.0f}, {180.0f, 80.0f}, {100.0f, 130.0f}, {100.0f, -100.0f}, {180.0f, 0.0f}};
constexpr vec2 kFullingCoastPoint(-46.0f, 219.0f);

constexpr production::input kFullingWool[] = {
    {resource::WOOL, building_fulling_mill::WOOL_PER_STEP, building_fulling_mill::WOOL_NEEDED}};
constexpr production::recipe kFulling = {resource::BROADCLOTH, building_fulling_mill::CLOTH_PER_STEP, kFullingWool,
                                         building_fulling_mill::STEP_TIME};

// The turn comes first and the move second, so a part spins about its own origin instead of
// swinging round the main part's.
mat4 fullingTurn(const vec3& at, float ax, float ay, float az)
{
    mat4 move;
    move.setTranslation(at);
    mat4 turn;
    turn.setRotation(ax, ay, az);
    return move * turn;
}

// Whether the wheel passed the angle c this frame, turning from `from` by
// `moved` degrees (wrapping at 360).
bool camPassed(float from, float moved, float c)
{
    if (moved <= 0.0f) return false;
    // A cam level with or behind the wheel gets a full turn added: from 350 with c = 5, -345
    // becomes 15, so a move of 20 passes it. A cam exactly at `from` was counted by the frame that
    // ended there.
    float ahead = std::fmod(c - from, 360.0f);
    if (ahead <= 0.0f) ahead += 360.0f;
    return ahead <= moved;
}

// The mill's record after the building's, in file order.
auto fullingFields(building_fulling_mill& m)
{
    return std::tie(m.m_vWallStart, m.m_vWallEnd, m.m_bWheelRunning, m.m_bBrake);
}

} // namespace

building_fulling_mill::building_fulling_mill()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_bHideWorkersAtEntrance = false;
}

building_fulling_mill::~building_fulling_mill() { m_LoopSound.stop(); }

void building_fulling_mill::init()
{
    building::init();
    // The order must follow the part enum, as parts are found by index: the hammers take 5 to 8,
    // the brake 10. A list that is already filled is kept.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_fulling_mill.tst", "building_fulling_mill.build");
        // The stencil and the interior stay hidden because drawWaterMask() and draw() draw them
        // separately.
        addTownPart(*this, "building_fulling_mill_stencil.tst", nullptr)->m_bVisible = false;
        addTownPart(*this, "building_fulling_mill_interior.tst", nullptr)->m_bVisible = false;
        addTownPart(*this, "building_fulling_mill_shaft.tst", nullptr, kFullingShaftAt);
        addTownPart(*this, "building_fulling_mill_wheel.tst", nullptr, kFullingWheelAt);
        for (const vec3& at : kFullingHammersAt) addTownPart(*this, "building_fulling_mill_hammers.tst", nullptr, at);
        addTownPart(*this, "building_fulling_mill_transparent.tst", nullptr);
        addTownPart(*this, "building_fulling_mill_brake.tst", nullptr, kFullingBrakeAt);
    }
    for (int i = 0; i < HAMMERS; ++i) {
        m_aflHammerAngles[i] = 0.0f;
        m_abHammerFalling[i] = false;
    }
    m_iMaxWorkers = 2;
    m_bFlatParts = true;
    limitByDefault(*this, {{resource::BROADCLOTH, 500.0f}});
    requestByDefault(*this, {{resource::WOOL, 500.0f}});
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
}

void building_fulling_mill::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, fullingFields(*this));
}

void building_fulling_mill::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, fullingFields(*this));
    // closeBank() is given these ends later, so a bad one is replaced by the mill's position.
    for (vec3* end : {&m_vWallStart, &m_vWallEnd})
        if (!std::isfinite(end->x) || !std::isfinite(end->y) || !std::isfinite(end->z)) {
            logLine("WARNING: %s: a bank wall end is not a number; it is put at the mill", className());
            *end = m_vPos;
        }
    // The angle is not saved: a wheel saved while braking makes a full turn from zero before it
    // stops.
    m_flWheelAngle = 0.0f;
}

// ---- Placing ------------------------------------------------------------------

bool building_fulling_mill::checkPlacement(placementFlags& flags)
{
    // The base call's result is dropped and its flags are used, with those about water and uneven
    // ground replaced for a mill that stands in the river.
    building::checkPlacement(flags);
    flags[placementFlags::ON_WATER] = false;
    flags[placementFlags::UNEVEN] = false;
    flags[placementFlags::NO_SPACE_ON_WATER] = false;
    flags[placementFlags::NEEDS_WATER] = !m_bOnWater;
    if (m_bOnWater) {
        for (const vec2& p : kFullingWaterPoints)
            if (riverBank::heightAt(*this, p.x, p.y) > 0.0f) {
                flags[placementFlags::NO_SPACE_ON_WATER] = true;
                break;
            }
        flags[placementFlags::COAST_NOT_STRAIGHT] =
            riverBank::heightAt(*this, kFullingCoastPoint.x, kFullingCoastPoint.y) < -3.0f;
        flags[placementFlags::NO_WATER_CURRENT] = !m_bHasCurrent;
    }
    // Just these tests decide; other flags set by the base do not block the mill.
    return m_bOnWater && !flags[placementFlags::OCCUPIED] && !flags[placementFlags::INACCESSIBLE] &&
           !flags[placementFlags::NO_SPACE_ON_WATER] && !flags[placementFlags::COAST_NOT_STRAIGHT] &&
           !flags[placementFlags::NO_WATER_CURRENT];
}

void building_fulling_mill::startConstruction()
{
    building::startConstruction();
    if (gpWorld) gpWorld->postRecomputeIslandsRequest();
}

void building_fulling_mill::createNodes()
{
    // The wall ends of the opened bank are kept in members and saved, because
    // removeNodesAndWalls() needs the same ones to close it.
    riverBank::openBank(*this, {vec2(-45.0f, -16.0f), vec2(15.0f, -16.0f), vec2(15.0f, -8.0f), vec2(-45.0f, -8.0f)},
                        vec3(-10.0f, 0.0f, -8.0f), vec3(-10.0f, 0.0f, -16.0f), m_vWallStart, m_vWallEnd);
    building::createNodes();
}

void building_fulling_mill::removeNodesAndWalls()
{
    building::removeNodesAndWalls();
    riverBank::closeBank(*this, m_vWallStart, m_vWallEnd);
}

// ---- Work ---------------------------------------------------------------------

std::shared_ptr<ai::task> building_fulling_mill::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE || !gpWorld || isWinterTime(gpWorld->m_dYearTime) || !production::canMake(*this, kFulling))
        return building::getNextTask(c);
    // The wheel starts as the task is handed out; with the brake still set it would stop at the
    // end of its first turn.
    m_bWheelRunning = true;
    m_bBrake = false;
    NavNode* at = getEntranceNode();
    auto plan = std::make_shared<ai::task>();
    production::addTakes(*plan, *this, kFulling, at);
    plan->addResourceTransfer(at, STEP_TIME, -1, this, resource{resource::BROADCLOTH, 0.0f, false, false},
                              CLOTH_PER_STEP, 0.0f, ai::action::STAT_PRODUCED);
    // This action takes no time and must stay last: it sets the brake, and brakeDroppedStep()
    // looks for it to tell whether a step is still under way.
    plan->addAction(at, 0.0f, this, ai::action::STOP_FULLING_WHEEL, false, -1, nullptr, 0.0f);
    return plan;
}

wstr building_fulling_mill::getStatusText()
{
    if (m_eState == ACTIVE && !m_aWorkers.isEmpty() && production::isBelowLimit(*this, resource::BROADCLOTH)) {
        const float wool = production::availableStock(*this, resource::WOOL);
        if (wool == 0.0f) return translateWord(str("No wool for broadcloth production"));
        // 10 wool is too little, while 24.9995 passes as a full 25. The second test keeps an
        // unlimited stock from being called too small.
        if (wool < WOOL_NEEDED && !production::isUnlimited(wool))
            return translateWord(str("Not enough wool to start production"));
    }
    return building::getStatusText();
}

// A step dropped before its end would leave the wheel turning for ever.
void building_fulling_mill::brakeDroppedStep()
{
    if (!m_bBrake && !carriedSteps::anyCarries(*this, ai::action::STOP_FULLING_WHEEL)) m_bBrake = true;
}

// ---- Frame --------------------------------------------------------------------

void building_fulling_mill::update()
{
    if (m_eState == PLACING && gpWorld) {
        const riverBank::placing placed = riverBank::snapToBank(*this);
        m_bOnWater = placed.onWater;
        m_bHasCurrent = placed.hasCurrent;
    }
    if (m_eState == ACTIVE && gpWorld) {
        brakeDroppedStep();
        m_LoopSound.update(kFullingLoop, m_vPos, m_bWheelRunning, WHEEL_LEVEL);
    } else if (m_eState != ACTIVE) {
        m_LoopSound.stop();
    }
    building::update();
    for (buildingPart* p : m_aParts)
        if (p && !p->m_aInstances.isEmpty()) p->m_aInstances[0] = 0.0f;
    // Comes after building::update() because the poses build on the main part's matrix. It also
    // runs while placing, and a zero step still poses the parts.
    if (m_eState == PLACING || m_eState == ACTIVE) animate(gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f);
}

void building_fulling_mill::animate(float step)
{
    const float previous = m_flWheelAngle;
    float moved = 0.0f;
    if (m_bWheelRunning) {
        moved = WHEEL_SPEED * step;
        m_flWheelAngle += moved;
        // At 355 degrees a move of 10 gives 365: a free wheel goes on from 5, a braked one stops
        // at exactly 0, which lies in no cam.
        if (m_flWheelAngle > 360.0f) {
            if (m_bBrake) {
                m_bWheelRunning = false;
                m_flWheelAngle = 0.0f;
            } else {
                m_flWheelAngle -= 360.0f;
            }
        }
    }
    // The cams need the angle from before the move. In the frame where the wheel stops they get no
    // movement, yet hammers in the air keep going.
    for (int i = 0; i < HAMMERS; ++i) moveHammer(i, previous, moved > 0.0f && m_bWheelRunning ? moved : 0.0f);
    poseParts();
}

// A cam lifts its resting hammer when the wheel passes it, however far the
// wheel went this frame; the hammer rises slowly to its top and drops fast.
void building_fulling_mill::moveHammer(int i, float previousWheel, float moved)
{
    float& angle = m_aflHammerAngles[i];
    const float step = gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f;
    bool camHere = false;
    for (float c : CAMS[i])
        camHere =
            camHere || camPassed(previousWheel, moved, c) || (m_flWheelAngle > c && m_flWheelAngle < c + CAM_WIDTH);
    // A resting hammer is set to 0.001, which marks it as rising; at the top it is marked as
    // falling and drops from the next frame on. Lifting 25 degrees at 6 takes about 4.2 time units
    // and the drop about 0.2. The wheel turns some 87 degrees meanwhile, so the hammer rests again
    // before its next cam, 180 degrees on.
    if (m_abHammerFalling[i])
        angle -= HAMMER_DROP * step;
    else if (angle == 0.0f && camHere)
        angle = 0.001f;
    else if (angle > 0.0f && angle < HAMMER_TOP)
        angle += HAMMER_LIFT * step;
    else if (angle != 0.0f)
        m_abHammerFalling[i] = true;
    // The angle must be exactly zero at rest, since the lifting test compares with 0.0f.
    if (angle <= 0.0f) {
        angle = 0.0f;
        m_abHammerFalling[i] = false;
    }
}

void building_fulling_mill::poseParts()
{
    if (m_aParts.size() < PART_COUNT) return;
    const mat4& main = m_aParts[PART_MAIN]->m_matWorld;
    m_aParts[PART_WHEEL]->m_matWorld = main * fullingTurn(kFullingWheelAt, m_flWheelAngle, 0.0f, 0.0f);
    m_aParts[PART_SHAFT]->m_matWorld = main * fullingTurn(kFullingShaftAt, 0.0f, 0.0f, -m_flWheelAngle);
    for (int i = 0; i < HAMMERS; ++i)
        m_aParts[PART_HAMMER_FIRST + i]->m_matWorld =
            main * fullingTurn(kFullingHammersAt[i], 0.0f, 0.0f, m_aflHammerAngles[i]);
    m_aParts[PART_BRAKE]->m_matWorld = main * fullingTurn(kFullingBrakeAt, 0.0f, m_bBrake ? BRAKE_TILT : 0.0f, 0.0f);
}

} // namespace ent
