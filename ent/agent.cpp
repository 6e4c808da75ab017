#include "ent/agent.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "buildings/building.h"
#include "core/archive.h"
#include "core/calendar.h"
#include "core/log.h"
#include "ent/building_part.h"
#include "ent/nav_node.h"
#include "ent/task.h"
#include "world/nav/path_cache.h"
#include "world/nav_request.h"
#include "world/world_state.h"

namespace ent {

namespace {

// Modes in which buildings hold the agent still (seated, and two of their own).
constexpr int32_t FROZEN_MODES[] = {agent::MODE_SEATED, 10, 11};
// A step of the walk-to-site kind ends this close to its node.
constexpr float REACH_NEARBY_DISTANCE_SQ = 10000.0f;
// The agent's follower keeps this distance at its leader's speed.
constexpr float FOLLOW_DISTANCE = 40.0f;
// Turning: most agents turn at a fixed rate, vehicles in proportion to the
// angle left, within a limit per frame.
constexpr float TURN_RATE = 150.0f;
constexpr float VEHICLE_TURN_FACTOR = 2.0f;
constexpr float FISHING_BOAT_TURN_FACTOR = 0.5f;
constexpr float VEHICLE_TURN_LIMIT = 100.0f;
constexpr float MIN_ACCELERATION = 0.0001f;
constexpr float MIN_PATH_LENGTH = 0.00001f;
constexpr float BRIDGE_DECK_HEIGHT = 3.5f;
constexpr float LOWEST_HEIGHT = -10.0f;
// A later rounding pass cuts this share of a corner's shorter leg.
constexpr float LATER_PASS_CUT = 0.3f;
// Legs shorter than this keep their corner.
constexpr float SHORTEST_ROUNDED_LEG = 1.0f;
// A saved path point: position, door, entity, t and plant.
constexpr int64_t SAVED_PATH_POINT_BYTES = 12 + 4 + 4 + 4 + 4;

double now() { return gpWorld ? gpWorld->getGameTime() : 0.0; }

float wrapDelta(float delta)
{
    if (delta > 180.0f) return delta - 360.0f;
    if (delta < -180.0f) return delta + 360.0f;
    return delta;
}

bool sameGroundPosition(const vec3& a, const vec3& b) { return a.x == b.x && a.z == b.z; }

float groundDistanceSq(const vec3& a, const vec3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Closer to the camera than this an agent stands on building floors and
// gives way to traffic.
constexpr float DETAIL_DISTANCE = 1200.0f;
// Traffic this near in x and z is in the way.
constexpr float TRAFFIC_DISTANCE = 20.0f;

bool isNearOnGround(const vec3& a, const vec3& b)
{
    return std::fabs(a.x - b.x) < TRAFFIC_DISTANCE && std::fabs(a.z - b.z) < TRAFFIC_DISTANCE &&
           groundDistanceSq(a, b) < TRAFFIC_DISTANCE * TRAFFIC_DISTANCE;
}

vec3 groundUnit(const vec3& from, const vec3& to)
{
    const vec3 d{to.x - from.x, 0.0f, to.z - from.z};
    return (d.x == 0.0f && d.z == 0.0f) ? vec3() : d.normalized();
}

// A moving cart, wagon or boat just ahead of a walker on its way to `next`:
// the walker waits for it to pass.
bool isTransportAheadNear(const vec3& pos, const vec3& next, const agent* self)
{
    if (!gpWorld) return false;
    const vec3 ahead = groundUnit(pos, next);
    for (ent::base* e : gpWorld->m_aAgents) {
        if (e == self || !e->isAgent() || !e->isTransport() || e->isFishingBoat()) continue;
        const auto* vehicle = static_cast<const agent*>(e);
        if (vehicle->getCurSpeed() == 0.0f || !isNearOnGround(pos, vehicle->m_vPos)) continue;
        if (groundUnit(pos, vehicle->m_vPos).dot(ahead) >= 0.0f) return true;
    }
    return false;
}

// The direction of a vector whose length is known, as normalizing it gives.
vec3 unitOf(const vec3& v, float length)
{
    if (length == 0.0f) return vec3();
    return vec3(v.x / length, v.y / length, v.z / length);
}

pathPoint pointAt(const vec3& pos)
{
    pathPoint p;
    p.m_vPos = pos;
    return p;
}

} // namespace

agent::~agent()
{
    // A task keeps node counts and reservations; it gives them back when the
    // last holder lets go.
    m_pTask.reset();
    if (m_pCurrentNode) m_pCurrentNode->release();
}

bool agent::canBeDeleted() { return m_iPendingPaths.load(std::memory_order_acquire) == 0; }

bool agent::isFrozen() const
{
    return std::find(std::begin(FROZEN_MODES), std::end(FROZEN_MODES), m_eMode) != std::end(FROZEN_MODES);
}

void agent::updateWeekly(const float& elapsed) { m_flAge += static_cast<float>(elapsed * AGE_PER_TIME_UNIT); }

void agent::setHeldModel(const int& model) { m_iHeldModel = model; }

float agent::getSmoothRadius() const { return isTransport() ? TRANSPORT_SMOOTH_RADIUS : SMOOTH_RADIUS; }

void agent::setRotation(const float& angle)
{
    const float delta = degToRad(wrapDelta(angle - m_flAngle));
    const float c = std::cos(delta);
    const float s = std::sin(delta);
    // Turning by delta about the vertical axis, with the heading written as
    // (sin a, 0, cos a).
    const vec3 turned{m_vHeading.x * c + m_vHeading.z * s, m_vHeading.y, m_vHeading.z * c - m_vHeading.x * s};
    m_vHeading = turned;
    m_vDirection = turned;
    base::setRotation(90.0f - turned.getHeading());
}

void agent::setCurrentNode(NavNode* node)
{
    if (node == m_pCurrentNode) return;
    if (node) node->addRef();
    // An agent stands on one node at a time: whatever it stood on before is
    // given back, so the count cannot be left too high.
    if (m_pCurrentNode) m_pCurrentNode->release();
    m_pCurrentNode = node;
}

void agent::releaseCurrentNode() { setCurrentNode(nullptr); }

void agent::startFieldPath(base* site, const int& row)
{
    m_pWorkSite = site;
    releaseCurrentNode();
    m_pPendingNode = nullptr;
    chunk_array<pathPoint> path;
    if (site && site->isBuilding()) static_cast<building*>(site)->getFieldPath(row, path);
    path.insert(0, pointAt(m_vPos));
    m_iPathIndex = 0;
    m_flCatchUp = 1.0f;
    // A field without a path has nothing to walk: the plan goes on.
    if (path.size() < 2) {
        m_pWorkSite = nullptr;
        m_aPath.clear();
        return;
    }
    m_aPath = smoothPath(path, getSmoothRadius(), SMOOTH_PASSES);
    measurePath();
}

void agent::placeOnNode(NavNode* node)
{
    setCurrentNode(node);
    if (node) setPosition(node->vPos);
}

void agent::clearPath() { m_aPath.clear(); }

bool agent::pathIsEmpty() const
{
    return m_aPath.isEmpty() || (m_aPath.size() == 2 && m_aPath[0].m_vPos == m_aPath[1].m_vPos);
}

// ---------------------------------------------------------------- paths

void agent::postPathRequest()
{
    auto* request = new PathRequest{m_vPos, nullptr, m_pPendingNode, &m_aPathResult, this, false};
    NavRequest posted;
    posted.m_pPath = request;
    gpWorld->m_iPathRequests.fetch_add(1, std::memory_order_acq_rel);
    // The count goes up before the request is visible, so a worker that
    // answers at once never takes it below 0.
    m_iPendingPaths.fetch_add(1, std::memory_order_acq_rel);
    const std::lock_guard<std::mutex> lock(gpWorld->m_mtxNavQueue);
    gpWorld->m_qNavRequests.push_back(std::move(posted));
    gpWorld->m_cvNavQueue.notify_one();
}

void agent::startPathTo(NavNode* target)
{
    clearPath();
    if (target) m_pPendingNode = target;
    m_iPathIndex = 0;
    if (m_pLeader) {
        m_bPathRequested = false;
        releaseCurrentNode();
        return;
    }
    if (m_iPendingPaths.load(std::memory_order_acquire) > 0) {
        m_bDropPathResult = true;
        m_bRepathAfterAnswer = true;
        return;
    }
    // No answer is on its way: one that was to be thrown away has come, and
    // the answer to this request is wanted.
    m_bDropPathResult = false;
    m_bPathRequested = true;
    m_dPathRequestTime = now();
    if (!m_pPendingNode || m_pCurrentNode == m_pPendingNode || !gpWorld) {
        // Nothing to walk: the answer is an empty path, no thread involved.
        m_aPathResult.clear();
    } else if (m_pCurrentNode) {
        const ai::action* front = m_pTask ? m_pTask->front() : nullptr;
        const bool exact = front && front->m_iKind == ai::action::TRANSPORT_HOME;
        // The count goes up before the cache or a worker can take it down,
        // so it is never seen below 0; a cached answer brings it back at once.
        m_iPendingPaths.fetch_add(1, std::memory_order_acq_rel);
        findCachedPath(*gpWorld, m_pCurrentNode, m_pPendingNode, &m_aPathResult, this, exact);
    } else {
        postPathRequest();
    }
    releaseCurrentNode();
}

chunk_array<pathPoint> agent::smoothPath(const chunk_array<pathPoint>& path, const float& radius, const int& passes)
{
    if (path.size() <= 2 || passes <= 0) return path;
    // Each pass reads the previous one's output; the first reads the path
    // itself, so a fresh answer is copied only once it is rounded.
    chunk_array<pathPoint> current;
    for (int pass = 0; pass < passes; ++pass) {
        const chunk_array<pathPoint>& in = pass == 0 ? path : current;
        chunk_array<pathPoint> out;
        out.push(in[0]);
        for (int32_t i = 1; i + 1 < in.size(); ++i) {
            const pathPoint& a = in[i - 1];
            const pathPoint& p = in[i];
            const pathPoint& b = in[i + 1];
            const vec3 toA = a.m_vPos - p.m_vPos;
            const vec3 toB = b.m_vPos - p.m_vPos;
            const float la = toA.length();
            const float lb = toB.length();
            if (lb < SHORTEST_ROUNDED_LEG) {
                out.push(p);
                continue;
            }
            const float da = pass == 0 ? std::min(radius, la) : LATER_PASS_CUT * std::min(la, lb);
            const float db = pass == 0 ? std::min(radius, lb) : LATER_PASS_CUT * std::min(la, lb);
            pathPoint p1;
            p1.m_vPos = p.m_vPos + unitOf(toA, la) * da;
            p1.m_pDoor = p.m_pDoor;
            p1.m_iPlant = p.m_iPlant;
            pathPoint p2;
            p2.m_vPos = p.m_vPos + unitOf(toB, lb) * db;
            // A bridge spans from its own point to the next one.
            if (p.m_pEnt && b.m_pEnt)
                p2.m_pEnt = p.m_pEnt;
            else
                p1.m_pEnt = p.m_pEnt;
            out.push(p1);
            out.push(p2);
        }
        out.push(in.last());
        current = std::move(out);
    }
    return current;
}

void agent::measurePath()
{
    m_flPathProgress = 0.0f;
    // Each segment's length is kept in its end point's t until the total is
    // known.
    float length = 0.0f;
    for (int32_t i = 1; i < m_aPath.size(); ++i) {
        const float segment = m_aPath[i].m_vPos.xz().distance(m_aPath[i - 1].m_vPos.xz());
        m_aPath[i].t = segment;
        length += segment;
    }
    m_flPathLength = std::max(length, MIN_PATH_LENGTH);
    m_aPath[0].t = 0.0f;
    for (int32_t i = 1; i < m_aPath.size(); ++i) m_aPath[i].t = m_aPath[i - 1].t + m_aPath[i].t / m_flPathLength;
    m_aPath.last().t = 1.0f;
}

vec3 agent::getPathPosition(const float& extra) const
{
    if (m_iPathIndex == 0) return m_vPos;
    if (m_iPathIndex >= m_aPath.size()) return m_aPath.last().m_vPos;
    const pathPoint& a = m_aPath[m_iPathIndex - 1];
    const pathPoint& b = m_aPath[m_iPathIndex];
    const float f = (std::max(0.0f, m_flPathProgress + extra) - a.t) / (b.t - a.t);
    return a.m_vPos + (b.m_vPos - a.m_vPos) * f;
}

void agent::walkStraightTo(NavNode* node)
{
    releaseCurrentNode();
    m_aPath.clear();
    m_aPath.push(pointAt(m_vPos));
    m_aPath.push(pointAt(node ? node->vPos : m_vPos));
    measurePath();
    m_iPathIndex = 0;
    m_flCatchUp = 1.0f;
    m_bPathRequested = false;
    m_pPendingNode = node;
}

void agent::takePathAnswer()
{
    // A dropped answer leaves the path as it was; a taken one is rounded
    // straight from the result list.
    const chunk_array<pathPoint>& answer = m_bDropPathResult ? m_aPath : m_aPathResult;
    m_bDropPathResult = false;
    m_flCatchUp = 1.0f;
    if (answer.size() < 2 || (answer.size() == 2 && answer[0].m_vPos == answer[1].m_vPos)) {
        m_aPath.clear();
        m_bPathRequested = false;
        if (foundNoWayToSite())
            dropWalkWithoutWay();
        else
            onPathEnd();
        return;
    }
    m_aPath = smoothPath(answer, getSmoothRadius(), SMOOTH_PASSES);
    if (agent* follower = getFollower()) {
        follower->m_aPath.clear();
        follower->m_aPath.push(pointAt(follower->m_vPos));
        follower->m_aPath.push(pointAt(m_vPos));
        follower->m_aPath.append(m_aPath);
        follower->m_iPathIndex = 0;
        follower->measurePath();
    }
    measurePath();
    if (gpWorld && gpWorld->m_dGameSpeed > 1.0) {
        const double d = m_flPathLength / (m_flWalkSpeed * BASE_SPEED * m_flSize);
        m_flCatchUp = static_cast<float>((d + (now() - m_dPathRequestTime)) / d);
    }
    m_bPathRequested = false;
}

bool agent::foundNoWayToSite() const
{
    const ai::action* front = m_pTask ? m_pTask->front() : nullptr;
    return front && front->m_iKind == ai::action::GO_TO_SITE && front->m_pNode && front->m_pNode == m_pPendingNode &&
           groundDistanceSq(front->m_pNode->vPos, m_vPos) > REACH_NEARBY_DISTANCE_SQ;
}

// Arriving would put the agent on the site's node while it stands far away:
// every later walk to the site would then start there and end at once, and
// the plan that follows, finding the site still far, would send it again,
// for ever. It stays where it is, between nodes, and lets the plan go; after
// a rest its daily plan sends it again, searching from where it really
// stands.
void agent::dropWalkWithoutWay()
{
    m_pPendingNode = nullptr;
    m_flCurSpeed = 0.0f;
    m_pTask->releaseReservations();
    setTask(nullptr, false);
    onWalkGivenUp();
}

// ---------------------------------------------------------------- update

void agent::startNextStep()
{
    if (!m_pTask->hasActions()) {
        m_pTask.reset();
        m_eMode = m_eIdleMode;
        return;
    }
    if (m_pWorkSite) return;
    const ai::action* front = m_pTask->front();
    NavNode* node = front->m_pNode;
    if (!node) {
        // Only these kinds are planned without a place; any other step has
        // lost its node (a dwelling without an inside door) and would hold
        // the agent for good.
        if (front->m_iKind != ai::action::PLAN_HARVEST_TRANSPORT && front->m_iKind != ai::action::NEXT_CART_TASK)
            logLine("WARNING: step %d of %s has no node; ending it", static_cast<int>(front->m_iKind),
                    getTypeName().c_str());
        m_pPendingNode = nullptr;
        onPathEnd();
        return;
    }
    if (sameGroundPosition(node->vPos, m_vPos)) {
        releaseCurrentNode();
        m_pPendingNode = node;
        onPathEnd();
    } else if (front->m_bWalkStraight) {
        walkStraightTo(node);
    } else if (m_pCurrentNode && m_pCurrentNode->bWater && node->bWater && m_pCurrentNode->iIsland != node->iIsland) {
        // No path joins two water islands: the boat is put across.
        releaseCurrentNode();
        setPosition(node->vPos);
        m_pPendingNode = node;
        onPathEnd();
    } else {
        startPathTo(node);
    }
    if (m_pTask && m_pTask->hasActions()) m_iHeldModel = m_pTask->getFirstHeldModel();
}

void agent::turnTowards(const float& target, const double& dt)
{
    if (isNan(m_flAngle)) m_flAngle = 0.0f;
    const float delta = wrapDelta(target - m_flAngle);
    const float fdt = static_cast<float>(dt);
    float step;
    if (isFishingBoat())
        step = std::clamp(delta * fdt * FISHING_BOAT_TURN_FACTOR, -VEHICLE_TURN_LIMIT, VEHICLE_TURN_LIMIT);
    else if (isTransport() || m_bWithCart)
        step = std::clamp(delta * fdt * VEHICLE_TURN_FACTOR, -VEHICLE_TURN_LIMIT, VEHICLE_TURN_LIMIT);
    else
        step = std::clamp(delta, -std::min(TURN_RATE * fdt, TURN_RATE), std::min(TURN_RATE * fdt, TURN_RATE));
    // Never past the target.
    step = std::clamp(step, -std::fabs(delta), std::fabs(delta));
    float angle = m_flAngle + step;
    if (angle >= 360.0f)
        angle -= 360.0f;
    else if (angle <= -360.0f)
        angle += 360.0f;
    base::setRotation(angle);
    const float a = degToRad(angle);
    m_vHeading = {std::sin(a), 0.0f, std::cos(a)};
}

void agent::steerTowards(const vec3& next, const double& dt)
{
    const float target = m_flWalkSpeed * BASE_SPEED * m_flSize * m_flActionSpeed * m_flCatchUp;
    const vec3 toward{next.x - m_vPos.x, 0.0f, next.z - m_vPos.z};
    m_vDirection = toward.normalized();
    // A zero direction has no heading: the agent turns toward 0.
    float heading = (toward.x == 0.0f && toward.z == 0.0f) ? 0.0f : 90.0f - m_vDirection.getHeading();
    if (isNan(heading)) heading = 0.0f;
    turnTowards(heading, dt);

    const vec3 onPath = getPathPosition(0.0f);
    m_vPos.x = onPath.x;
    m_vPos.z = onPath.z;

    if (m_bVisible && isCitizen() && !m_bWithCart && m_flCameraDistance < DETAIL_DISTANCE &&
        isTransportAheadNear(vec3(m_vPos.x, 0.0f, m_vPos.z), vec3(next.x, 0.0f, next.z), this))
        m_flCurSpeed = 0.0f;

    if (target > m_flCurSpeed)
        m_flCurSpeed =
            std::min(target, m_flCurSpeed + std::max(2.0f * target * static_cast<float>(dt), MIN_ACCELERATION));
    if (m_pLeader)
        m_flCurSpeed =
            m_pLeader->m_flCurSpeed * (std::sqrt(groundDistanceSq(m_vPos, m_pLeader->m_vPos)) / FOLLOW_DISTANCE);
}

void agent::followPath(const double& dt)
{
    m_flPathProgress += static_cast<float>(m_flCurSpeed * dt / m_flPathLength);
    building* site = m_pWorkSite && m_pWorkSite->isBuilding() ? static_cast<building*>(m_pWorkSite) : nullptr;
    if (site) site->ploughContact(*this, std::min(m_flPathProgress, 1.0f));
    while (m_iPathIndex < m_aPath.size() && m_flPathProgress >= m_aPath[m_iPathIndex].t) {
        const pathPoint& passed = m_aPath[m_iPathIndex];
        // A plant on a row's path: the walker stops there until it is done.
        if (site && passed.m_iPlant >= 0) {
            int plant = passed.m_iPlant;
            bool last = m_iPathIndex + 1 == m_aPath.size();
            if (!site->harvestStop(plant, *this, last)) {
                m_flPathProgress = passed.t;
                m_vPos.x = passed.m_vPos.x;
                m_vPos.z = passed.m_vPos.z;
                return;
            }
        }
        m_pLastPathEnt = passed.m_pEnt;
        // Carts and boats never open doors; only walkers go through them.
        if (!isTransport() && passed.m_pDoor) passed.m_pDoor->open();
        ++m_iPathIndex;
    }
    if (m_iPathIndex == m_aPath.size() && m_flPathProgress >= 1.0f) {
        const vec3 last = m_aPath.last().m_vPos;
        m_vPos.x = last.x;
        m_vPos.z = last.z;
        m_aPath.clear();
        onPathEnd();
        return;
    }
    steerTowards(m_aPath[m_iPathIndex].m_vPos, dt);
}

// An idle agent is heighted only once where it stands, but always once: one
// whose first update came out of view would otherwise stand at 0, under any
// plateau, for as long as it idles.
bool agent::needsGroundHeight() const
{
    return m_eMode != MODE_IDLE || m_bFirstUpdate || !m_bHeightTaken || !sameGroundPosition(m_vPos, m_vHeightTakenAt);
}

void agent::updateHeight()
{
    if (isFishingBoat() || isTradingBoat()) {
        m_vPos.y = 0.0f;
    } else if (m_pLastPathEnt) {
        if (m_bVisible && !m_pLastPathEnt->m_aParts.isEmpty() && !m_pLastPathEnt->m_aParts[0]->m_aInstances.isEmpty())
            m_vPos.y = m_pLastPathEnt->m_aParts[0]->m_aInstances[0] + BRIDGE_DECK_HEIGHT;
    } else if (gpWorld && m_bVisible && !isTransport() && needsGroundHeight()) {
        // Floors only matter where someone may look closely.
        const bool floors = m_flCameraDistance < DETAIL_DISTANCE || isChick();
        m_vPos.y = gpWorld->getTerrainHeight(m_vPos, floors);
        m_vHeightTakenAt = m_vPos;
        m_bHeightTaken = true;
    }
    const bool winter = gpWorld && isWinterTime(gpWorld->m_dYearTime);
    // The frozen river carries walkers; in summer nothing sinks below the river bed.
    m_vPos.y = std::max(m_vPos.y, winter ? 0.0f : LOWEST_HEIGHT);
}

// Out of view an agent keeps the height it had; the frame that first shows
// it again comes before its next update, so it takes the ground now.
void agent::onCameIntoView()
{
    if (isFrozen() || !gpWorld) return;
    updateHeight();
    placeBody();
}

void agent::placeBody()
{
    setPosition(m_vPos);
    // A second part (a carried yoke, a rider) moves with the body.
    if (m_aParts.size() > 1 && !isTransport()) m_aParts[1]->m_matWorld = m_matWorld;
}

void agent::update()
{
    if (isFrozen() || !gpWorld) {
        base::update();
        return;
    }
    const double time = now();
    const double dt = gpWorld->getFrameTime();
    if (gpWorld->m_dGameSpeed < 1.5) m_flCatchUp = 1.0f;

    if (const ai::action* front = m_pTask ? m_pTask->front() : nullptr) {
        if (front->m_iKind == ai::action::GO_TO_SITE && front->m_pNode &&
            groundDistanceSq(front->m_pNode->vPos, m_vPos) <= REACH_NEARBY_DISTANCE_SQ) {
            clearPath();
            m_pPendingNode = nullptr;
            onPathEnd();
            return;
        }
    }

    if (m_bPathRequested) {
        // Until the workers are done with the result list it is theirs. The
        // agent waits where it stands, but on the ground: a slow answer must
        // not leave one that just came into view at a stale height.
        if (m_iPendingPaths.load(std::memory_order_acquire) > 0) {
            updateHeight();
            placeBody();
            return;
        }
        if (m_bRepathAfterAnswer) {
            m_bRepathAfterAnswer = false;
            m_bDropPathResult = false;
            startPathTo(m_pPendingNode);
            return;
        }
        takePathAnswer();
    }

    if (!m_pTask && !m_bPathRequested && m_eMode != MODE_QUEUED) takeQueuedPlan();

    if (m_pTask && m_pTask->m_flStartTime != -1.0f && time >= static_cast<double>(m_pTask->m_flStartTime) &&
        pathIsEmpty() && !m_bPathRequested)
        startNextStep();

    if (!m_bPathRequested && !m_aPath.isEmpty()) followPath(dt);

    updateHeight();
    placeBody();
    m_matScale = mat4();
    m_matScale[0] = m_matScale[5] = m_matScale[10] = m_flSize;
    base::update();
}

void agent::onPathEnd()
{
    if (m_pLeader) {
        agent* leader = m_pLeader;
        if (agent* follower = leader->getFollower()) follower->m_pLeader = nullptr;
        leader->setFollower(nullptr);
        leader->m_iHeldModel = -1;
    }
    setCurrentNode(m_pPendingNode);
    m_pPendingNode = nullptr;
    if (m_eMode == MODE_SEATED) return;
    if (!m_pTask) {
        m_flPathProgress = 0.0f;
        m_flCurSpeed = 0.0f;
        return;
    }
    if (m_pWorkSite) {
        m_pWorkSite = nullptr;
    } else {
        // The step may hand this task on or replace it; it stays alive
        // until the call is over.
        const std::shared_ptr<ai::task> running = m_pTask;
        running->finishAction(this);
    }
    if (!m_pTask) {
        m_flCurSpeed = 0.0f;
        return;
    }
    if (!m_pTask->hasActions()) {
        if (!m_aTaskQueue.isEmpty()) {
            m_pTask = m_aTaskQueue[0];
            m_aTaskQueue.erase(0);
        } else {
            m_pTask.reset();
            m_eMode = m_eIdleMode;
        }
        m_iHeldModel = -1;
    } else {
        m_iHeldModel = m_pTask->getFirstHeldModel();
    }
    m_flPathProgress = 0.0f;
    m_flCurSpeed = 0.0f;
}

// ---------------------------------------------------------------- plans

// A plan dropped with its queue kept (a worker sent off his way to work, a
// builder taken off a site) leaves plans waiting behind an empty one.
void agent::takeQueuedPlan()
{
    if (m_aTaskQueue.isEmpty()) return;
    m_pTask = m_aTaskQueue[0];
    m_aTaskQueue.erase(0);
    m_eMode = MODE_WORKING;
    if (m_pTask && m_pTask->hasActions()) m_iHeldModel = m_pTask->getFirstHeldModel();
}

void agent::setTask(std::shared_ptr<ai::task> plan, const bool& keepQueue)
{
    m_eMode = plan ? MODE_WORKING : MODE_IDLE;
    m_pTask = std::move(plan);
    if (!m_bPathRequested || m_pTask) {
        if (const ai::action* front = m_pTask ? m_pTask->front() : nullptr) {
            if (front->m_bWalkStraight)
                walkStraightTo(front->m_pNode);
            else
                startPathTo(front->m_pNode);
        } else {
            clearPath();
        }
    }
    if (m_bPathRequested && !m_pTask) {
        m_bDropPathResult = true;
        clearPath();
        // The agent never sets off: the empty answer must not put it on the
        // node it was heading for.
        m_pPendingNode = nullptr;
    }
    if (m_pTask) m_iHeldModel = m_pTask->getFirstHeldModel();
    if (!keepQueue && !m_pTask && !m_aTaskQueue.isEmpty()) {
        m_pTask = m_aTaskQueue[0];
        m_aTaskQueue.erase(0);
        m_eMode = MODE_WORKING;
    }
}

void agent::queueTask(std::shared_ptr<ai::task> plan)
{
    // An empty plan has nothing to wait for; in the queue it would only be
    // a hole that saving and taking the next plan would trip over.
    if (!plan) {
        if (!m_pTask && m_eMode != MODE_SEATED) setTask(nullptr, false);
        return;
    }
    if (m_pTask) {
        if (!m_pTask->m_bLowPriority || plan->m_bLowPriority)
            m_aTaskQueue.push(std::move(plan));
        else
            setTask(std::move(plan), false);
        return;
    }
    if (m_eMode == MODE_SEATED)
        m_aTaskQueue.push(std::move(plan));
    else
        setTask(std::move(plan), false);
}

void agent::retargetTasks(base* from, base* to, const bool& moveIncoming)
{
    if (m_pTask) m_pTask->redirect(this, from, to, moveIncoming);
    for (const std::shared_ptr<ai::task>& queued : m_aTaskQueue) queued->redirect(this, from, to, moveIncoming);
}

void agent::startWaiting()
{
    setTask(nullptr, false);
    m_eMode = MODE_QUEUED;
}

// ---------------------------------------------------------------- saving

void agent::save(archive& ar)
{
    base::save(ar);
    ar.writeInt(m_flAge);
    if (ar.m_iVersion >= VERSION_EXTRA_AGE_INT_FIRST && ar.m_iVersion <= VERSION_EXTRA_AGE_INT_LAST)
        ar.writeInt(int32_t(0));
    ar.writeInt(m_flLifeSpan);
    ar.writeInt(m_eMode);
    ar.writeInt(m_eIdleMode);
    ar.writeInt(m_iVariant);
    ar.writeInt(m_flSize);
    ar.writeInt(m_flAnimTime);
    ar.writeInt(m_flAnimStart);
    m_iAnimation = m_pAnimation ? m_aAnimations.indexOf(m_pAnimation) : -1;
    ar.writeInt(m_iAnimation);
    ar.writeInt(m_flNextIdleTime);
    ar.writeVec3(m_vHeading);
    ar.writeInt(m_flAngle);
    ar.writeInt(m_flCurSpeed);
    ar.writeInt(m_flWalkSpeed);
    ar.writeInt(m_flActionSpeed);
    ar.writeBool(m_bResident);
    ai::writeNodeRef(ar, m_pCurrentNode);
    ai::writeNodeRef(ar, m_pPendingNode);
    ar.writeEntRef(m_pLeader);
    ar.writeEntRef(m_pWorkSite);
    ar.writeEntRef(m_pLastPathEnt);
    ar.writeInt(m_flPathProgress);
    ar.writeInt(m_flPathLength);
    // An ended path is cleared with its index left past the end; the file
    // holds the index the loader would make of it.
    ar.writeInt(static_cast<int32_t>(std::clamp(m_iPathIndex, 0, m_aPath.size())));
    ar.writeInt(m_aPath.size());
    for (const pathPoint& p : m_aPath) {
        ar.writeVec3(p.m_vPos);
        ar.writeInt(p.m_pDoor ? p.m_pDoor->m_iIndex : int32_t(-1));
        ar.writeEntRef(p.m_pEnt);
        ar.writeInt(p.t);
        ar.writeInt(p.m_iPlant);
    }
    ar.writeBool(m_pTask != nullptr);
    if (m_pTask) m_pTask->save(ar);
}

void agent::load(archive& ar)
{
    base::load(ar);
    ar.readInt(m_flAge);
    if (m_flAge < 0.0f) {
        logLine("WARNING: age was %f. setting 0.0 (%s)", static_cast<double>(m_flAge), getTypeName().c_str());
        m_flAge = 0.0f;
    }
    if (ar.m_iVersion >= VERSION_EXTRA_AGE_INT_FIRST && ar.m_iVersion <= VERSION_EXTRA_AGE_INT_LAST) {
        int32_t unused;
        ar.readInt(unused);
    }
    ar.readInt(m_flLifeSpan);
    ar.readInt(m_eMode);
    ar.readInt(m_eIdleMode);
    ar.readInt(m_iVariant);
    ar.readInt(m_flSize);
    ar.readInt(m_flAnimTime);
    ar.readInt(m_flAnimStart);
    ar.readInt(m_iAnimation);
    // Kinds that take their animation sets in init() have none yet: they
    // check the saved index against their sets there.
    m_iSavedAnimation = m_iAnimation;
    if (m_iAnimation < 0 || m_iAnimation >= m_aAnimations.size()) m_iAnimation = -1;
    m_pAnimation = m_iAnimation >= 0 ? m_aAnimations[m_iAnimation] : nullptr;
    ar.readInt(m_flNextIdleTime);
    ar.readVec3(m_vHeading);
    // The heading and the angle come back as saved: turning to the angle
    // would wrap it and round the heading.
    m_vDirection = m_vHeading;
    float angle;
    ar.readInt(angle);
    base::setRotation(angle);
    ar.readInt(m_flCurSpeed);
    if (isNan(m_flCurSpeed)) {
        logLine("WARNING: m_flCurSpeed was NaN");
        m_flCurSpeed = 0.0f;
    }
    ar.readInt(m_flWalkSpeed);
    ar.readInt(m_flActionSpeed);
    ar.readBool(m_bResident);
    ar.readNodeRef(&m_pCurrentNode);
    ar.readNodeRef(&m_pPendingNode);
    m_pLeader = nullptr;
    ar.readEntRef(&m_pSavedLeader);
    ar.readEntRef(&m_pWorkSite);
    ar.readEntRef(&m_pLastPathEnt);
    ar.readInt(m_flPathProgress);
    if (isNan(m_flPathProgress)) {
        logLine("WARNING: m_flPathProgress was NaN");
        m_flPathProgress = 1.0f;
    }
    ar.readInt(m_flPathLength);
    ar.readInt(m_iPathIndex);
    int32_t count;
    ar.readInt(count);
    ar.checkCount(count, SAVED_PATH_POINT_BYTES);
    m_aPath.resize(count);
    for (pathPoint& p : m_aPath) {
        p = pathPoint();
        ar.readVec3(p.m_vPos);
        ar.readDoorRef(&p.m_pDoor);
        ar.readEntRef(&p.m_pEnt);
        ar.readInt(p.t);
        ar.readInt(p.m_iPlant);
    }
    // The walk goes on from a point the path has.
    m_iPathIndex = std::clamp(m_iPathIndex, 0, m_aPath.size());
    bool hasTask;
    ar.readBool(hasTask);
    if (hasTask) {
        m_pTask = ai::task::load(ar);
        if (m_pTask->hasActions()) m_iHeldModel = m_pTask->getFirstHeldModel();
    }
}

void agent::postLoad()
{
    base::postLoad();
    base* saved = std::exchange(m_pSavedLeader, nullptr);
    if (!saved) return;
    auto* leader = dynamic_cast<agent*>(saved);
    if (!leader || leader == this) {
        logLine("WARNING: %s leader is not another agent; dropped", getTypeName().c_str());
        return;
    }
    m_pLeader = leader;
}

void agent::forgetFreedEntities(const std::function<bool(const base*)>& isFreed)
{
    if (m_pLeader && isFreed(m_pLeader)) m_pLeader = nullptr;
    if (m_pLastPathEnt && isFreed(m_pLastPathEnt)) m_pLastPathEnt = nullptr;
    if (m_pWorkSite && isFreed(m_pWorkSite)) m_pWorkSite = nullptr;
    // A plan with a step at a freed building (a workplace pulled down, the
    // camp dismantled) could only read it when the step comes up: it is
    // dropped while its stock holds can still be given back, and the agent's
    // next plan is made afresh.
    for (int32_t i = m_aTaskQueue.size() - 1; i >= 0; --i)
        if (m_aTaskQueue[i] && m_aTaskQueue[i]->namesAny(isFreed)) {
            m_aTaskQueue[i]->releaseReservations();
            m_aTaskQueue.erase(i);
        }
    if (m_pTask && m_pTask->namesAny(isFreed)) {
        m_pTask->releaseReservations();
        setTask(nullptr, false);
    }
}

} // namespace ent
