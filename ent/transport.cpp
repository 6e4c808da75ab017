/*
 * Keeps what vehicles share: boarding and parking, seats, the pose over the ground, the driving
 * sound, wear and saving. An update refreshes the bounding box, lets the agent move, and then
 * seats the people on board by the matrices of that moment. Driver and passengers are plain
 * pointers to citizens who live elsewhere, so forgetFreedEntities must clear them when those
 * citizens are freed. Loading takes two steps: load reads the references into waiting fields, and
 * postLoad turns them into citizens.
 */
#include "ent/transport.h"

#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/log.h"
#include "core/random.h"
#include "core/sound_random.h"
#include "ent/building_part.h"
#include "ent/citizen.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "ent/wagon_pose.h"
#include "world/world_state.h"

namespace ent {

namespace {

constexpr float BOX_HALF_WIDTH = 15.0f;
constexpr float BOX_HEIGHT = 20.0f;
constexpr float LOUD_SPEED = 1.0f;
constexpr float TODDLER_AGE = 3.0f;
// A passenger record: the reference and the seat.
constexpr int32_t kPassengerBytes = 16;

citizen* asCitizen(base* e) { return e && e->isCitizen() ? dynamic_cast<citizen*>(e) : nullptr; }

} // namespace

transport::transport() { m_vDirection = vec3(0.0f, 0.0f, 1.0f); }

transport::~transport() { seams::audio().stopLoop(m_pLoopSound); }

agent* transport::getDriver() const { return m_pDriver; }

void transport::setDriver(agent* driver)
{
    // Anything but a citizen clears the driver instead of leaving the former one in place.
    m_pDriver = driver && driver->isCitizen() ? static_cast<citizen*>(driver) : nullptr;
}

void transport::addPassenger(agent* passenger, const vec3& seat)
{
    if (!passenger || !passenger->isCitizen()) return;
    m_aPassengers.push(passengerSlot{static_cast<citizen*>(passenger), seat});
}

// Ends a trip by parking on the node. Parking away leaves m_pHomeNode as it was, so the vehicle
// still knows where it belongs. The driver is put on the node, cut loose from the vehicle and
// given the rest of the plan.
void transport::assignToBuilding(NavNode* node, const bool& bHome)
{
    setCurrentNode(node);
    if (bHome) {
        m_pHomeNode = node;
        m_eMode = MODE_IDLE;
    } else {
        m_eMode = MODE_PARKED_AWAY;
    }
    if (m_pDriver) {
        citizen* driver = m_pDriver;
        if (node) driver->placeOnNode(node);
        driver->m_pVehicle = nullptr;
        // The plan must go to the driver before m_pTask is reset below, or he would get an empty
        // one.
        driver->setTask(m_pTask, false);
    }
    clearPath();
    m_pTask.reset();
    m_pDriver = nullptr;
}

void transport::releasePassengers()
{
    for (passengerSlot& slot : m_aPassengers) {
        citizen* c = slot.m_pPassenger;
        // Slots can be empty, because postLoad and forgetFreedEntities leave a null in place
        // instead of removing the slot.
        if (!c) continue;
        if (m_pCurrentNode) c->placeOnNode(m_pCurrentNode);
        c->m_pVehicle = nullptr;
        // Unlike the driver, passengers get no plan from the vehicle.
        c->setTask(nullptr, false);
        building* home = c->m_pHome ? dynamic_cast<building*>(c->m_pHome) : nullptr;
        NavNode* door = home ? home->getEntranceNode() : nullptr;
        // Small children are put at their home door.
        if (c->m_flAge < TODDLER_AGE && door) c->setPosition(door->vPos);
    }
    m_aPassengers.clear();
}

// The driver's seat is measured from the front's matrix, the passengers' seats from the trailer's,
// which can point another way.
void transport::placeDriver()
{
    if (m_pDriver) {
        m_pDriver->setPosition(m_vPos + rotateSeat(m_matWorld, m_vDriverSeat));
        m_pDriver->setRotation(getDriverAngle());
    }
    // A vehicle with fewer than three parts has no trailer, so its own matrix carries the
    // passengers.
    const mat4& trailer = m_aParts.size() > 2 ? m_aParts[2]->m_matWorld : m_matWorld;
    for (passengerSlot& slot : m_aPassengers) {
        if (!slot.m_pPassenger) continue;
        const vec3 at = trailer.transformPoint(slot.m_vSeat);
        // The matrix goes first, since it brings the trailer's own translation and not that of the
        // seat.
        slot.m_pPassenger->m_matWorld = trailer;
        slot.m_pPassenger->setPosition(at);
    }
}

// Applies just the 3x3 rotation; the caller adds the vehicle's position, so the matrix's
// translation must not count a second time.
vec3 transport::rotateSeat(const mat4& m, const vec3& seat)
{
    return vec3(m.at(0, 0) * seat.x + m.at(0, 1) * seat.y + m.at(0, 2) * seat.z,
                m.at(1, 0) * seat.x + m.at(1, 1) * seat.y + m.at(1, 2) * seat.z,
                m.at(2, 0) * seat.x + m.at(2, 1) * seat.y + m.at(2, 2) * seat.z);
}

// Packs the vehicle into a wagonPoseState, lets poseWagon change it, and copies position, matrix,
// wheel angles and part matrices back.
void transport::poseOverGround(const wagonPoseKind& kind, bool harnessed, float& frontWheel, float& backWheel)
{
    constexpr float NEAR_ROLL = 1000.0f;
    constexpr float BRIDGE_DECK_HEIGHT = 3.5f;
    wagonPoseState s;
    s.m_vPos = m_vPos;
    s.m_flHeading = m_flAngle;
    s.m_flSpeed = m_flCurSpeed;
    // Without a world the step is 0, and the wheels stand still.
    s.m_flStep = gpWorld ? static_cast<float>(gpWorld->getFrameTime()) : 0.0f;
    s.m_flTrailerAngle = m_flTrailerAngle;
    s.m_bHarnessed = harnessed;
    s.m_bNear = m_bVisible && m_flCameraDistance < NEAR_ROLL;
    s.m_flFrontWheelAngle = frontWheel;
    s.m_flBackWheelAngle = backWheel;
    s.m_matWorld = m_matWorld;
    const base* bridge = m_pLastPathEnt;
    const bool onBridge = bridge && !bridge->m_aParts.isEmpty() && !bridge->m_aParts[0]->m_aInstances.isEmpty();
    // On a bridge one height answers all samples: an instance value of 10 gives 13.5 everywhere,
    // so the wagon neither pitches nor rolls.
    const float deck = onBridge ? bridge->m_aParts[0]->m_aInstances[0] + BRIDGE_DECK_HEIGHT : 0.0f;
    // A copy of the height at the start, which lets a wagon without a world stay level.
    const float flat = m_vPos.y;
    poseWagon(kind, s, [&](const vec3& at, bool floors) {
        if (onBridge) return deck;
        return gpWorld ? gpWorld->getTerrainHeight(at, floors) : flat;
    });
    m_vPos = s.m_vPos;
    m_matWorld = s.m_matWorld;
    frontWheel = s.m_flFrontWheelAngle;
    backWheel = s.m_flBackWheelAngle;
    // The pose holds four matrices, so further parts keep theirs.
    for (int i = 0; i < 4 && i < m_aParts.size(); ++i) m_aParts[i]->m_matWorld = s.m_aParts[i];
}

void transport::update()
{
    // The box is 30 wide and 20 high: at x = 100 it reaches from 85 to 115, whatever the heading.
    m_BoundingVolume.m_vMin = vec3(m_vPos.x - BOX_HALF_WIDTH, m_vPos.y, m_vPos.z - BOX_HALF_WIDTH);
    m_BoundingVolume.m_vMax = vec3(m_vPos.x + BOX_HALF_WIDTH, m_vPos.y + BOX_HEIGHT, m_vPos.z + BOX_HALF_WIDTH);
    m_BoundingVolume.computeCorners(0.0f);
    // The exact comparison works because wearWhileWorking clamps at 0. A vehicle that wears out on
    // a trip breaks once it is idle, not on the road.
    if (m_eMode == MODE_IDLE && m_flCondition == 0.0f) m_eMode = MODE_BROKEN;
    agent::update();
    // Seats come last, so they follow the position agent::update has left.
    placeDriver();
}

void transport::startLoop(const char* file, float offsetSpan, float range)
{
    m_sLoopFile = str(file);
    m_flLoopOffset = soundFraction() * offsetSpan;
    m_flLoopRange = range;
}

void transport::setLoopLevel(float levelWhileDriving)
{
    // Tried again on later calls for as long as the handle is null.
    if (!m_pLoopSound && !m_sLoopFile.isEmpty())
        m_pLoopSound = seams::audio().startLoop(m_sLoopFile, vec3(), m_flLoopOffset, m_flLoopRange);
    // A paused vehicle may keep its speed, so the pause is tested too. The loop is turned down to
    // 0, not stopped.
    const bool driving = m_flCurSpeed > LOUD_SPEED && gpWorld && !gpWorld->m_bPaused;
    seams::audio().setLoop(m_pLoopSound, m_vPos, driving ? levelWhileDriving : 0.0f);
}

void transport::wearWhileWorking(float lossPerTime)
{
    if (m_eMode != MODE_WORKING || !gpWorld) return;
    // A loss of 0.01 per time unit and a frame of 0.5 take 0.005 off the condition.
    m_flCondition = std::max(0.0f, m_flCondition - static_cast<float>(gpWorld->getFrameTime()) * lossPerTime);
}

// The order of the calls fixes the part indexes, and placeDriver and poseOverGround count on part
// 2 being the trailer. Without a world the part gets model -1.
void transport::addPart(const char* model)
{
    const int index = gpWorld ? gpWorld->m_assets.getModelIndex(str(model)) : -1;
    m_aParts.push(new buildingPart(index, -1, 1, vec3(), 0.0f, -1));
}

// The order of the fields must match load exactly; a field added here needs the same place there.
void transport::save(archive& ar)
{
    agent::save(ar);
    ar.writeInt(m_flCondition);
    ai::writeNodeRef(ar, m_pHomeNode);
    ar.writeBool(m_bHomeFlag);
    ar.writeEntRef(static_cast<base*>(m_pDriver));
    ar.writeInt(m_flTrailerAngle);
    ar.writeInt(static_cast<int32_t>(m_aPassengers.size()));
    for (const passengerSlot& slot : m_aPassengers) {
        ar.writeEntRef(static_cast<base*>(slot.m_pPassenger));
        ar.writeVec3(slot.m_vSeat);
    }
}

void transport::load(archive& ar)
{
    agent::load(ar);
    ar.readInt(m_flCondition);
    ar.readNodeRef(&m_pHomeNode);
    ar.readBool(m_bHomeFlag);
    m_pDriver = nullptr;
    ar.readEntRef(&m_pSavedDriver);
    ar.readInt(m_flTrailerAngle);
    int32_t count = 0;
    ar.readInt(count);
    // The count comes from the file, so it is checked before the arrays are sized by it.
    ar.checkCount(count, kPassengerBytes);
    m_aPassengers.clear();
    m_aPassengers.resize(count);
    m_aSavedPassengers.clear();
    // Both arrays get their full size before the loop, since readEntRef is handed the addresses of
    // their elements.
    m_aSavedPassengers.resize(count);
    for (int32_t i = 0; i < count; ++i) {
        ar.readEntRef(&m_aSavedPassengers[i]);
        ar.readVec3(m_aPassengers[i].m_vSeat);
    }
    // NaN fails both comparisons, so it needs the isfinite test.
    if (!std::isfinite(m_flCondition) || m_flCondition < 0.0f || m_flCondition > 1.0f) {
        logLine("WARNING: %s condition out of range; set to 1", className());
        m_flCondition = 1.0f;
    }
    // Comes after the range check, which could have set a broken vehicle to 1.
    if (m_eMode == MODE_BROKEN) m_flCondition = 0.0f;
}

void transport::postLoad()
{
    agent::postLoad();
    m_pDriver = asCitizen(m_pSavedDriver);
    if (m_pSavedDriver && !m_pDriver) logLine("WARNING: %s driver is not a citizen; dropped", className());
    m_pSavedDriver = nullptr;
    // A passenger who is not a citizen leaves an empty slot, so the others keep their index and
    // seat.
    for (int i = 0; i < m_aPassengers.size() && i < m_aSavedPassengers.size(); ++i)
        m_aPassengers[i].m_pPassenger = asCitizen(m_aSavedPassengers[i]);
    m_aSavedPassengers.clear();
}

void transport::forgetFreedEntities(const std::function<bool(const base*)>& isFreed)
{
    agent::forgetFreedEntities(isFreed);
    if (m_pDriver && isFreed(m_pDriver)) m_pDriver = nullptr;
    if (m_pLinkBuilding && isFreed(m_pLinkBuilding)) m_pLinkBuilding = nullptr;
    for (passengerSlot& seat : m_aPassengers)
        if (seat.m_pPassenger && isFreed(seat.m_pPassenger)) seat.m_pPassenger = nullptr;
}

} // namespace ent
