/*
 * Runs a riverside furnace whose workers carry ore and charcoal in and iron out. The water heights
 * around the bank decide whether it may stand there and how many dam segments it shows. Once it is
 * active, a worker asking for a task gets a take-out first, then a loading, then whatever the
 * building base gives. Finished steps change the three furnace amounts, and each frame's update
 * burns the two charges down into iron. Burning sets the working flag, which drives the sound, the
 * foam and the wheel; the wheel's angle in turn poses the bellows.
 */
#include "buildings/production/building_smeltery.h"

#include <algorithm>
#include <cmath>

#include "assets/animation.h"
#include "buildings/building_geometry.h"
#include "buildings/building_placement.h"
#include "buildings/production/burn_works.h"
#include "buildings/production/carried_steps.h"
#include "buildings/production/production_step.h"
#include "buildings/production/river_bank.h"
#include "buildings/record_fields.h"
#include "buildings/stock_defaults.h"
#include "buildings/town/town_parts.h"
#include "buildings/yard_rules.h"
#include "core/archive.h"
#include "core/calendar.h"
#include "core/log.h"
#include "core/number_text.h"
#include "ent/building_part.h"
#include "ent/particle_emitter.h"
#include "ent/task.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr const char* kSmelteryLoop = "sounds/watermill_loop.wav";
constexpr const char* kSmelteryBellowsAnim = "building_smeltery_bellows.anim";

const vec3 kSmelteryWheelAt(0.0f, 21.5f, -13.5f);
const vec3 kSmelteryShaftAt(14.5f, 32.5f, 0.0f);
const vec3 kSmelteryChimney(-37.0f, 95.0f, -92.0f);
const vec3 kSmelteryWorkNode(-25.0f, 0.0f, -75.0f);
const vec3 kSmelteryFurnaceNode(-36.0f, 0.0f, -60.0f);

// Local points (x, z) where the water must be open, in the order tested.
constexpr vec2 kSmelteryWaterPoints[] = {{60.0f, 66.0f}, {63.0f, -62.0f}, {40.0f, -125.0f}, {60.0f, 0.0f}};
// Points out on the river the dam segments reach for.
constexpr float kSmelteryDamSamples[] = {130.0f, 210.0f, 290.0f};
constexpr float kSmelteryLandHighest = 25.0f;

mat4 smelteryTurn(const vec3& at, float ax, float az)
{
    // The turn applies first and the move after it, so a part spins about its own origin. The
    // other way round it would circle the building's origin.
    mat4 move;
    move.setTranslation(at);
    mat4 turn;
    turn.setRotation(ax, 0.0f, az);
    return move * turn;
}

float smelteryStep() { return gpWorld ? static_cast<float>(gpWorld->m_dFrameTime) : 0.0f; }

bool smelteryWinter() { return gpWorld && isWinterTime(gpWorld->m_dYearTime); }

// A furnace amount read from a record: a number, not below 0.
bool repairFurnaceAmount(float& amount)
{
    // The finite test is needed beside the comparison because positive infinity is also at least
    // 0. The result is true only if the amount was changed, which lets the loader warn once for
    // all three.
    if (std::isfinite(amount) && amount >= 0.0f) return false;
    amount = 0.0f;
    return true;
}

// The smeltery's record after the building's, in file order.
auto smelteryFields(building_smeltery& s)
{
    // Saving and loading share this one tie of references, so their order cannot drift apart.
    // Moving or inserting a field changes the layout of the record.
    return std::tie(s.m_vWallStart, s.m_vWallEnd, s.m_bWorking, s.m_pFurnaceNode, s.m_flIron, s.m_flIronOre,
                    s.m_flCharcoal);
}

} // namespace

building_smeltery::building_smeltery()
{
    m_bWorkerByHands = true;
    m_bWorkerByCart = true;
    m_aflPanelLayout[2] = 315.0f;
    m_aflPanelLayout[4] = 120.0f;
}

building_smeltery::~building_smeltery() { m_LoopSound.stop(); }

void building_smeltery::init()
{
    building::init();
    // Parts are added only while there are none, so a repeated call does not double them. Their
    // order must match the part enum (main, four dam segments, wheel, shaft), because update and
    // turnWheel index by it.
    if (m_aParts.isEmpty()) {
        addTownPart(*this, "building_smeltery.tst", "building_smeltery.build");
        for (int k = 0; k < MAX_DAM_SEGMENTS; ++k)
            addTownPart(*this, "building_smeltery_dam.tst", nullptr, vec3(DAM_SEGMENT * static_cast<float>(k), 0, 0));
        addTownPart(*this, "building_smeltery_wheel.tst", nullptr, kSmelteryWheelAt);
        addTownPart(*this, "building_smeltery_shaft.tst", nullptr, kSmelteryShaftAt);
    }
    m_bFlatParts = true;
    m_iVacancySex = 1;
    m_bHireWomen = false;
    m_flStorageCapacity = 5000.0f;
    m_iMaxWorkers = 5;
    limitByDefault(*this, {{resource::IRON, 1000.0f}});
    requestByDefault(*this, {{resource::IRON_ORE, 1000.0f}, {resource::CHARCOAL, 1000.0f}});
    m_bHasTransportOptions = true;
    m_bHasSupplyRequests = true;
    setUpBellows();
}

void building_smeltery::setUpBellows()
{
    // Both arrays are emptied first, so setting up again does not append to the old points and
    // bones.
    m_aBellowsPoints.clear();
    m_aBellowsBones.clear();
    for (int i = 0; i < BELLOWS_BONES; ++i) m_aBellowsBones.push(mat4());
    m_iBellowsModel = townParts::modelIndex("building_smeltery_bellows.tst");
    m_iFoamModel = townParts::modelIndex("foam.tst");
    if (!gpWorld) return;
    const chunk_array<chunk_array<vec3>>& skeletons = gpWorld->m_assets.m_aSkeletonBones;
    if (kSkeletonSmelteryBellows < skeletons.size()) m_aBellowsPoints.append(skeletons[kSkeletonSmelteryBellows]);
    m_pBellowsAnim = gpWorld->getAnimSet(str(kSmelteryBellowsAnim));
    // The set's name carries no prefix that would tell its skeleton.
    if (m_pBellowsAnim) m_pBellowsAnim->m_iSkeleton = kSkeletonSmelteryBellows;
}

void building_smeltery::save(archive& ar)
{
    building::save(ar);
    recordFields::save(ar, smelteryFields(*this));
}

void building_smeltery::load(archive& ar)
{
    building::load(ar);
    recordFields::load(ar, smelteryFields(*this));
    bool repaired = repairFurnaceAmount(m_flIron);
    // The call stands to the left of the || so that it runs even when an earlier amount was
    // already repaired. Swapped, short-circuiting would skip it and leave a bad amount in place.
    repaired = repairFurnaceAmount(m_flIronOre) || repaired;
    repaired = repairFurnaceAmount(m_flCharcoal) || repaired;
    if (repaired) logLine("WARNING: %s: a furnace amount was not a number or below 0; reset to 0", className());
    // These three are not in the record. The -1 makes the next update count the segments again,
    // while the wheel and foam start from rest.
    m_iDamSegments = -1;
    m_flWheelAngle = 0.0f;
    m_flFoamAlpha = 0.0f;
}

// ---- Placing ------------------------------------------------------------------

int building_smeltery::countDamSegments() const
{
    // One segment is the least. Each sample at height 0 or lower adds one, and the first above 0
    // ends the count: low at 130 but high at 210 gives 2, even if 290 is low again.
    int segments = 1;
    for (float x : kSmelteryDamSamples) {
        if (riverBank::heightAt(*this, x, 0.0f) > 0.0f) break;
        ++segments;
    }
    return segments;
}

bool building_smeltery::checkPlacement(placementFlags& flags)
{
    // The base's return value is dropped, but its flags count: OCCUPIED and INACCESSIBLE are not
    // set here, yet the result below reads them.
    building::checkPlacement(flags);
    flags[placementFlags::ON_WATER] = false;
    flags[placementFlags::RIVER_TOO_WIDE] = false;
    flags[placementFlags::NEEDS_WATER] = !m_bOnWater;
    if (m_bOnWater) {
        flags[placementFlags::NO_SPACE_ON_WATER] = false;
        for (const vec2& p : kSmelteryWaterPoints)
            if (riverBank::heightAt(*this, p.x, p.y) > 0.0f) {
                flags[placementFlags::NO_SPACE_ON_WATER] = true;
                break;
            }
        flags[placementFlags::NO_WATER_CURRENT] = !m_bHasCurrent;
        // The land side must be low and dry.
        flags[placementFlags::UNEVEN] = riverBank::heightAt(*this, -85.0f, 0.0f) > kSmelteryLandHighest ||
                                        riverBank::heightAt(*this, -85.0f, -100.0f) > kSmelteryLandHighest ||
                                        riverBank::heightAt(*this, -125.0f, 5.0f) <= 0.0f;
        // Water still below 0 at x = 410 makes the river too wide. Without a current this flag
        // stays off, and NO_WATER_CURRENT refuses the place instead.
        flags[placementFlags::RIVER_TOO_WIDE] = m_bHasCurrent && riverBank::heightAt(*this, 410.0f, -20.0f) < 0.0f;
    }
    return m_bOnWater && !flags[placementFlags::UNEVEN] && !flags[placementFlags::OCCUPIED] &&
           !flags[placementFlags::INACCESSIBLE] && !flags[placementFlags::NO_SPACE_ON_WATER] &&
           !flags[placementFlags::RIVER_TOO_WIDE] && !flags[placementFlags::NO_WATER_CURRENT];
}

// ---- Navigation ---------------------------------------------------------------

void building_smeltery::createNodes()
{
    // The two wall ends handed over here are the ones closeBank gets when the nodes are removed,
    // and they are saved with the building.
    riverBank::openBank(*this, {vec2(-20.0f, -130.0f), vec2(20.0f, -130.0f), vec2(20.0f, 60.0f), vec2(-20.0f, 60.0f)},
                        vec3(0.0f, 0.0f, 60.0f), vec3(0.0f, 0.0f, -130.0f), m_vWallStart, m_vWallEnd);
    // Both nodes are added only while their pointers are null, so a second call makes no
    // duplicates.
    if (!m_pWorkNode) m_pWorkNode = addNode(m_matWorld.transformPoint(kSmelteryWorkNode), true, false, false, true);
    if (!m_pFurnaceNode)
        m_pFurnaceNode = addNode(m_matWorld.transformPoint(kSmelteryFurnaceNode), true, false, false, true);
    building::createNodes();
}

// From the start of its building site the dam parts the river for boats.
void building_smeltery::startConstruction()
{
    building::startConstruction();
    if (!gpWorld) return;
    // The count may still be -1 here, and the wall's length depends on it. With 3 segments the
    // wall ends at 3 * 80 + 50 = 290.
    if (m_iDamSegments < 1) m_iDamSegments = countDamSegments();
    const float reach = static_cast<float>(m_iDamSegments) * DAM_SEGMENT + 50.0f;
    addWall(m_matWorld.transformPoint(vec3(50.0f, 0.0f, -20.0f)), m_matWorld.transformPoint(vec3(reach, 0.0f, -20.0f)),
            false, true);
    gpWorld->postRecomputeIslandsRequest();
}

void building_smeltery::removeNodesAndWalls()
{
    building::removeNodesAndWalls();
    riverBank::closeBank(*this, m_vWallStart, m_vWallEnd);
}

chunk_array<chunk_array<vec3>> building_smeltery::getYardPolygons()
{
    const mat4& frame = m_aParts.isEmpty() ? m_matWorld : m_aParts[PART_MAIN]->m_matWorld;
    return yardFromCorners(frame, {vec3(-90, 0, 40), vec3(-60, 0, 40), vec3(-60, 0, -100), vec3(-90, 0, -100)});
}

chunk_array<chunk_array<vec3>> building_smeltery::getGroundOutlines()
{
    chunk_array<chunk_array<vec3>> outlines = building::getGroundOutlines();
    // An uncounted dam (-1) is treated as one segment, so the outline reaches to 140; four
    // segments reach to 380.
    const float reach = static_cast<float>(std::max(1, m_iDamSegments)) * DAM_SEGMENT + 60.0f;
    chunk_array<vec3> dam;
    for (const vec3& p : {vec3(60, 0, -5), vec3(60, 0, -40), vec3(reach, 0, -40), vec3(reach, 0, -5)})
        dam.push(m_matWorld.transformPoint(p));
    // A mirrored works turns the corners round; the ground claims and the
    // placement checks read clockwise outlines only.
    outlines.push(clockwiseOutline(dam));
    return outlines;
}

// ---- Furnace ------------------------------------------------------------------

float building_smeltery::freeIron() const
{
    // Iron held by a planned take-out stays in the furnace amount until that step finishes. With
    // 250 inside and two take-outs of 100 planned, 50 is free.
    return m_flIron - carriedSteps::carriedAmount(*this, ai::action::TAKE_OUT_IRON);
}

void building_smeltery::takeOutIron()
{
    const ai::action* step = carriedSteps::frontStep(*this, ai::action::TAKE_OUT_IRON);
    // Takes the amount planTakeOut fixed on the step, so the furnace loses what the plan held.
    // Without such a step it takes at most 100.
    const float amount = step ? step->m_flParam : std::min(m_flIron, TAKE_OUT);
    m_flIron = std::max(0.0f, m_flIron - amount);
}

std::shared_ptr<ai::task> building_smeltery::getNextTask(citizen* c)
{
    if (m_eState != ACTIVE) return building::getNextTask(c);
    if (std::shared_ptr<ai::task> plan = planTakeOut()) return plan;
    if (std::shared_ptr<ai::task> plan = planLoading(c)) return plan;
    return building::getNextTask(c);
}

// Each take-out holds the iron it was planned for: no two workers carry one
// iron, and iron smelted meanwhile stays for the next.
std::shared_ptr<ai::task> building_smeltery::planTakeOut()
{
    // A full 100 is taken out whenever it is free. Less goes only when nothing is left to burn: 40
    // iron waits while the smaller charge or either held input is above 0. The exact comparison
    // with 0 works for the charge because smelt burns the smaller one down to exactly 0.
    const float free = freeIron();
    const float charge = std::min(m_flCharcoal, m_flIronOre);
    const bool spent =
        charge + production::heldStock(*this, resource::CHARCOAL) + production::heldStock(*this, resource::IRON_ORE) ==
        0.0f;
    if (!(free >= TAKE_OUT || (free > 0.0f && spent))) return nullptr;
    const float amount = std::min(free, TAKE_OUT);
    // The amount rides on the furnace step as its parameter, where takeOutIron finds it, and the
    // same amount then goes into stock at the entrance.
    auto plan = std::make_shared<ai::task>();
    plan->addAction(m_pFurnaceNode, 0.0f, this, ai::action::TAKE_OUT_IRON, false, -1, nullptr, amount);
    plan->addResourceTransfer(getEntranceNode(), 0.5f, resource::getCarryModel(resource::IRON), this,
                              resource{resource::IRON, 0.0f, false, false}, amount, 0.0f, ai::action::STAT_PRODUCED);
    return plan;
}

std::shared_ptr<ai::task> building_smeltery::planLoading(citizen* c)
{
    // Counts the iron the present charge will still make. With 500 of each input that is 500 * 0.2
    // = 100, so at 900 held and a limit of 1000 nothing more is loaded.
    const float charge = std::min(m_flCharcoal, m_flIronOre);
    const float heldIron = production::heldStock(*this, resource::IRON);
    if (charge >= FULL_CHARGE || getStockLimit(resource::IRON) <= charge * IRON_PER_UNIT + heldIron ||
        m_aResources.isEmpty())
        return nullptr;
    // Tops up the smaller charge, which keeps the two level, as the furnace burns equal amounts of
    // both. On a tie ore goes first.
    const resource::type input = m_flIronOre > m_flCharcoal ? resource::CHARCOAL : resource::IRON_ORE;
    if (!production::hasAvailable(*this, input, LOAD)) return building::getNextTask(c);
    auto plan = std::make_shared<ai::task>();
    // The stock gives up 100 at the entrance before the loading step at the work node, matching
    // the 100 that loadCharcoal and loadIronOre add.
    plan->addResourceTransfer(getEntranceNode(), 0.0f, -1, this, resource{input, 0.0f, false, false}, -LOAD, 0.0f,
                              ai::action::STAT_SPENT);
    const int kind = input == resource::CHARCOAL ? ai::action::LOAD_CHARCOAL : ai::action::LOAD_IRON_ORE;
    plan->addAction(m_pWorkNode, 0.0f, this, kind, false, resource::getCarryModel(input), nullptr, 0.0f);
    plan->addWalkAndWait(getEntranceNode(), 0.0f, -1);
    return plan;
}

wstr building_smeltery::getStatusText()
{
    // The first reason that applies wins: winter, then ore, then charcoal. With no workers, or
    // with iron at its limit, the base's text is used.
    if (m_eState == ACTIVE && !m_aWorkers.isEmpty() && production::isBelowLimit(*this, resource::IRON)) {
        if (smelteryWinter()) return translateWord(str("Can't work in winter"));
        if (!production::hasAvailable(*this, resource::IRON_ORE, LOAD))
            return translateWord(str("Not enough iron ore"));
        if (!production::hasAvailable(*this, resource::CHARCOAL, LOAD))
            return translateWord(str("Not enough charcoal"));
    }
    return building::getStatusText();
}

// ---- Frame --------------------------------------------------------------------

void building_smeltery::smelt(float step)
{
    if (m_flCharcoal > 0.0f && m_flIronOre > 0.0f && !m_aWorkers.isEmpty() && !smelteryWinter()) {
        startEmitter();
        m_bWorking = true;
        // Capping the step by both charges keeps either from being overdrawn. A step of 2 with 1.5
        // charcoal and 300 ore burns 1.5 of each and makes 0.3 iron.
        const float burnt = std::min({step, m_flCharcoal, m_flIronOre});
        m_flCharcoal = std::max(0.0f, m_flCharcoal - burnt);
        m_flIronOre = std::max(0.0f, m_flIronOre - burnt);
        m_flIron += IRON_PER_UNIT * burnt;
    } else {
        m_bWorking = false;
        stopEmitter();
    }
}

void building_smeltery::makeSmoke() { m_pEmitter = burnWorks::makeSmoke(*this, kSmelteryChimney, SMOKE_PARTICLES); }

void building_smeltery::turnWheel(float step)
{
    if (m_bWorking) {
        m_flWheelAngle += WHEEL_SPEED * step;
        // One subtraction is enough for steps up to 12, which add at most 360 degrees. poseBellows
        // relies on the range, since it divides the angle by 360.
        if (m_flWheelAngle > 360.0f) m_flWheelAngle -= 360.0f;
    }
    if (smelteryWinter()) m_flWheelAngle = 0.0f;
    if (m_aParts.size() < PART_COUNT) return;
    // Wheel and shaft take the same angle about different axes, x and z, so they turn in step.
    // Both are rebuilt from the building's matrix each time, so no rounding builds up in them.
    m_aParts[PART_WHEEL]->m_matWorld = m_matWorld * smelteryTurn(kSmelteryWheelAt, m_flWheelAngle, 0.0f);
    m_aParts[PART_SHAFT]->m_matWorld = m_matWorld * smelteryTurn(kSmelteryShaftAt, 0.0f, m_flWheelAngle);
}

// The root bones keep their bind points, so the points pose in place frame
// after frame without a copy.
void building_smeltery::poseBellows()
{
    if (!gpWorld || !m_pBellowsAnim || !m_bVisible || m_flCameraDistance >= BELLOWS_POSE_DISTANCE) return;
    // One wheel turn is one run of the bellows: at 90 degrees the pose is taken at 0.25.
    m_pBellowsAnim->computeBonePose(m_flWheelAngle / 360.0f, m_aBellowsBones, m_aBellowsPoints, 1.0f, 0.0f,
                                    gpWorld->m_assets);
}

void building_smeltery::update()
{
    if (m_eState == PLACING && gpWorld) {
        // Refreshed on each update while placing, because checkPlacement reads both results.
        const riverBank::placing placed = riverBank::snapToBank(*this);
        m_bOnWater = placed.onWater;
        m_bHasCurrent = placed.hasCurrent;
    }
    if (m_eState == ACTIVE && gpWorld) {
        const float step = smelteryStep();
        m_LoopSound.update(kSmelteryLoop, m_vPos, m_bWorking, WHEEL_LEVEL);
        if (!m_pEmitter) makeSmoke();
        // Foam takes 6 time units to fade fully in or out. One frame changes it by at most 1/6, so
        // a long frame cannot make it jump.
        const float foamStep = step / 6.0f;
        m_flFoamAlpha = m_bWorking ? std::min(1.0f, m_flFoamAlpha + std::min(foamStep, 1.0f / 6.0f))
                                   : std::max(0.0f, m_flFoamAlpha - std::min(foamStep, 1.0f / 6.0f));
        // The wheel turns before the bellows are posed, so they use this frame's angle. Smelting
        // comes last, so sound, foam and wheel follow the working flag the previous frame left.
        turnWheel(step);
        poseBellows();
        smelt(step);
    } else if (m_eState != ACTIVE) {
        m_LoopSound.stop();
    }
    building::update();
    // The count depends on where the building stands, so it is renewed on each update while
    // placing and afterwards only when it is -1.
    if ((m_eState == PLACING || m_iDamSegments == -1) && gpWorld) m_iDamSegments = countDamSegments();
    // With a count of 2, segments 0 and 1 are shown and the other two hidden.
    for (int k = 0; k < MAX_DAM_SEGMENTS && PART_DAM_FIRST + k < m_aParts.size(); ++k)
        m_aParts[PART_DAM_FIRST + k]->m_bVisible = m_iDamSegments > k;
}

} // namespace ent
