#include "render/camera.h"

#include <algorithm>
#include <cmath>

#include "app/debug_forwarding.h"
#include "ent/base.h"
#include "render/terrain/terrain_maps.h"
#include "world/frustum.h"
#include "world/map_view.h"
#include "world/terrain/terrain_grid.h"
#include "world/terrain/view_matrices.h"

vec3 gvLightDir{0.5f, 0.866f, 0.7071f};
float gflShadowMapSize = 1500.0f;
float gflShadowMapDepth = 1500.0f;
bool gbAllowPitch = false;

namespace camera {

namespace {

constexpr float TILT_TO_PITCH = 87.0f;
constexpr float FLAT_PITCH = 1.0f;
constexpr float BASE_PAN_SPEED = 280.0f;
constexpr float FAR_PAN_FACTOR = 10.0f;
constexpr float PAN_DISTANCE_RANGE = 399.2f;
constexpr float ORBIT_HEIGHT = 5.0f;
constexpr float WHOLE_MAP = 10000.0f;

mat4 lookAt(const vec3& eye, const vec3& centre, const vec3& up)
{
    mat4 m;
    makeLookAt(&m, eye, centre, up);
    return m;
}

mat4 diagonal(float x, float y, float z)
{
    mat4 m;
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// Rounds toward zero to a multiple of the step, as the remainder of fmod
// keeps the sign of the value.
float snapDown(float value, float step) { return value - std::fmod(value, step); }

} // namespace

float ease(float value, float goal, float rate, float maxStep)
{
    const float next = value + std::clamp((goal - value) * rate, -maxStep, maxStep);
    return value <= goal ? std::min(next, goal) : std::max(next, goal);
}

float maxTilt(float distance) { return (1.0f - (distance - MIN_DISTANCE) / MAX_DISTANCE) * FULL_TILT; }

float clampTilt(float tilt, float distanceGoal)
{
    return std::clamp(tilt, 0.0f, std::max(0.0f, maxTilt(distanceGoal)));
}

float clampDistance(float distance) { return std::clamp(distance, MIN_DISTANCE, MAX_DISTANCE); }

float pitchOfTilt(float tilt) { return tilt * TILT_TO_PITCH + FLAT_PITCH; }

float panSpeed(float frameSeconds, float distance)
{
    const float u = std::clamp((distance - MIN_DISTANCE) / PAN_DISTANCE_RANGE, 0.0f, 1.0f);
    const float smooth = u * u * (3.0f - 2.0f * u);
    return frameSeconds * BASE_PAN_SPEED * (1.0f + FAR_PAN_FACTOR * smooth);
}

vec3 orbitEye(const vec3& angles, float distance, const vec3& target)
{
    mat4 r;
    r.setRotation(angles.x, angles.y, angles.z);
    return r.transformPoint(vec3(0.0f, ORBIT_HEIGHT * distance, distance)) + target;
}

mat4 lightProjection(float size, float depth) { return diagonal(1.0f / size, 1.0f / size, -1.0f / depth); }

mat4 snappedLightView(const vec3& lightDir, const vec3& target, float size)
{
    const vec3 up(0.0f, 1.0f, 0.0f);
    const mat4 sunView = lookAt(lightDir, vec3(), up);
    vec3 p = sunView.transformPoint(target);
    // A box narrower than eight units has no whole step: it follows freely
    // rather than dividing by zero.
    const float texel = std::trunc(size * 0.125f);
    if (texel >= 1.0f) p = vec3(snapDown(p.x, texel), snapDown(p.y, texel), snapDown(p.z, texel));
    mat4 back = sunView;
    back.invert();
    const vec3 centre = back.transformPoint(p);
    return lookAt(lightDir + centre, centre, up);
}

mat4 wholeMapLightViewProjection(const vec3& lightDir)
{
    const float s = 1.0f / WHOLE_MAP;
    return diagonal(s, s, -s) * lookAt(lightDir, vec3(), vec3(0.0f, 1.0f, 0.0f));
}

mat4 shadowBias(const mat4& lightViewProjection)
{
    mat4 bias = diagonal(0.5f, 0.5f, 0.5f);
    bias.setTranslation(vec3(0.5f, 0.5f, 0.5f));
    return bias * lightViewProjection;
}

mat4 reflectionOf(const mat4& viewProjection) { return viewProjection * diagonal(1.0f, -1.0f, 1.0f); }

mat4 perspective(float fieldOfView, float aspect)
{
    mat4 m;
    makePerspective(&m, fieldOfView, aspect, NEAR_PLANE, FAR_PLANE);
    return m;
}

} // namespace camera

namespace {

constexpr float ANGLE_RATE = 10.0f;
constexpr float ANGLE_MAX_STEP = 100.0f;
constexpr float TARGET_RATE = 10.0f;
constexpr float TARGET_MAX_STEP = 500.0f;
constexpr float DISTANCE_RATE = 7.0f;
constexpr float DISTANCE_MAX_STEP = 100.0f;
constexpr float GHOST_RATE = 10.0f;
constexpr float GHOST_MAX_STEP = 500.0f;
constexpr float GHOST_TURN_SPEED = 100.0f;
constexpr float GHOST_SLOW_FACTOR = 0.05f;
constexpr float TURN_FACTOR = 0.05f;
constexpr float ZOOM_FACTOR = 0.25f;
constexpr float TARGET_ABOVE_GROUND = 120.0f;
constexpr float TARGET_HEIGHT_FLAT = 150.0f;
constexpr int TRIANGLES_PER_CHUNK = 2048;
constexpr float LEVEL_START_TILT = 0.6f;
constexpr float LEVEL_START_DISTANCE = 100.0f;
const vec3 VIEW_UP(-0.000001f, 1.0f, 0.0f);

// Either of two inputs gives the full amount; they never add up.
float either(bool a, bool b, float amount) { return a || b ? amount : 0.0f; }

struct cameraMove {
    float m_flForward = 0.0f;
    float m_flSideways = 0.0f;
};

// Keys and screen edges into movement, turning and zooming (the tilt goal
// follows the distance goal's limit).
cameraMove applyCameraKeys(uiMapView& w, float ft)
{
    const float v = camera::panSpeed(ft, w.m_flZoom);
    cameraMove move;
    move.m_flForward = either(w.m_bKeyBack, w.m_bEdgeBottom, v) - either(w.m_bKeyForward, w.m_bEdgeTop, v);
    move.m_flSideways = either(w.m_bKeyRight, w.m_bEdgeRight, v) - either(w.m_bKeyLeft, w.m_bEdgeLeft, v);
    if (w.m_bKeyTurnLeft) w.m_vCameraAnglesGoal.y += v * TURN_FACTOR;
    if (w.m_bKeyTurnRight) w.m_vCameraAnglesGoal.y -= v * TURN_FACTOR;
    const float zoom = (w.m_bKeyZoomOut ? v * ZOOM_FACTOR : 0.0f) - (w.m_bKeyZoomIn ? v * ZOOM_FACTOR : 0.0f);
    w.m_flZoomGoal = camera::clampDistance(w.m_flZoomGoal + zoom);
    if (zoom < 0.0f) w.m_flPitchGoal = camera::clampTilt(w.m_flManualPitch, w.m_flZoomGoal);
    if (!gbAllowPitch) w.m_flPitchGoal = camera::clampTilt(w.m_flPitchGoal, w.m_flZoomGoal);
    return move;
}

// The ghost turns while a rotate key is held, and is placed again under the
// pointer as it turns.
void easeGhostTurning(uiMapView& w, float ft)
{
    w.m_flGhostTurnSpeedGoal = 0.0f;
    if (w.m_iHoverStage == 1) {
        if (w.m_bKeyRotateCW) w.m_flGhostTurnSpeedGoal = -GHOST_TURN_SPEED;
        if (w.m_bKeyRotateCCW) w.m_flGhostTurnSpeedGoal = GHOST_TURN_SPEED;
        if (w.m_bCtrlDown) w.m_flGhostTurnSpeedGoal *= GHOST_SLOW_FACTOR;
        if (w.m_bKeyRotateCW || w.m_bKeyRotateCCW) w.onMouseMove(w.m_pInput->pointer());
    }
    w.m_flHoverTurnSpeed =
        camera::ease(w.m_flHoverTurnSpeed, w.m_flGhostTurnSpeedGoal, ft * GHOST_RATE, GHOST_MAX_STEP);
}

// Movement is along the ground in the view's own directions.
void moveTargetGoal(uiMapView& w, const cameraMove& move)
{
    mat4 yaw;
    yaw.setRotation(0.0f, w.m_vCameraAngles.y, 0.0f);
    vec3& goal = w.m_vCameraTargetGoal;
    goal = goal + yaw.transformPoint(vec3(move.m_flSideways, 0.0f, move.m_flForward));
    goal.x = std::clamp(goal.x, -camera::GOAL_LIMIT, camera::GOAL_LIMIT);
    goal.z = std::clamp(goal.z, -camera::GOAL_LIMIT, camera::GOAL_LIMIT);
    // The view slides under a still pointer, so the ghost must follow it.
    if (!(goal == w.m_vCameraTarget)) w.onMouseMove(w.m_pInput->pointer());
    const float ground = std::max(0.0f, w.getTerrainHeight(goal, false));
    goal.y = w.m_bViewTargetElevation ? ground + TARGET_ABOVE_GROUND : TARGET_HEIGHT_FLAT;
}

void easeTargetAndDistance(uiMapView& w, float ft)
{
    vec3& t = w.m_vCameraTarget;
    const vec3& goal = w.m_vCameraTargetGoal;
    t.x = camera::ease(t.x, goal.x, ft * TARGET_RATE, TARGET_MAX_STEP);
    t.z = camera::ease(t.z, goal.z, ft * TARGET_RATE, TARGET_MAX_STEP);
    t.y = camera::ease(t.y, goal.y, ft * TARGET_RATE, TARGET_MAX_STEP);
    w.m_flZoom = camera::ease(w.m_flZoom, w.m_flZoomGoal, ft * DISTANCE_RATE, DISTANCE_MAX_STEP);
}

void buildView(uiMapView& w)
{
    w.m_vCameraAngles.x = camera::pitchOfTilt(w.m_flPitch);
    w.m_vEyePos = camera::orbitEye(w.m_vCameraAngles, w.m_flZoom, w.m_vCameraTarget);
    w.m_vViewDir = (w.m_vCameraTarget - w.m_vEyePos).normalized();
    makeLookAt(&w.m_mView, w.m_vEyePos, w.m_vCameraTarget, VIEW_UP);
}

void buildLightMatrices(uiMapView& w)
{
    w.m_mLightProjection = camera::lightProjection(gflShadowMapSize, gflShadowMapDepth);
    w.m_mLightView = camera::snappedLightView(gvLightDir, w.m_vCameraTarget, gflShadowMapSize);
    w.m_mLightViewProjection = w.m_mLightProjection * w.m_mLightView;
    w.m_mLowLightViewProjection = camera::wholeMapLightViewProjection(gvLightDir);
    // Every pass of the frame samples the shadow maps through these; the
    // light matrices change nowhere else, so they are made with them.
    w.m_mShadowBias = camera::shadowBias(w.m_mLightViewProjection);
    w.m_mLowShadowBias = camera::shadowBias(w.m_mLowLightViewProjection);
}

float renderAspect(const uiMapView& w)
{
    const vec2 screen = w.m_pInput->screenSize();
    return screen.x > 0.0f && screen.y > 0.0f ? screen.x / screen.y : 1.0f;
}

void buildFrustums(uiMapView& w)
{
    w.m_matViewProj = w.m_mProjection * w.m_mView;
    extractFrustumPlanes(w.m_aViewFrustum, w.m_matViewProj);
    extractFrustumPlanes(w.m_aReflectionFrustumPlanes, w.m_mReflectionViewProjection);
    const mat4 wide = camera::perspective(camera::WIDE_FIELD_OF_VIEW, renderAspect(w)) * w.m_mView;
    extractFrustumPlanes(w.m_aWideFrustumPlanes, wide);
}

// The planes of a view with its near and far planes passing everything: a
// shadow map's light clamps nothing, but what lies beside its square is lost.
void sidePlanesOnly(vec4 (&planes)[6]) { planes[4] = planes[5] = vec4(0.0f, 0.0f, 0.0f, 1.0f); }

// The chunk's box widened on every side by the margin, so that a crown or a
// roof leaning over the chunk's edge keeps it seen.
void widenedChunkBox(const terrainChunk& chunk, float x0, float z0, vec3 (&corners)[8])
{
    const float m = CHUNK_BOX_MARGIN;
    const float x1 = x0 + terrain::CHUNK_SIZE + m, z1 = z0 + terrain::CHUNK_SIZE + m;
    const float y0 = chunk.m_flMinHeight - m, y1 = chunk.m_flMaxHeight + m;
    x0 -= m, z0 -= m;
    const vec3 box[8] = {{x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}};
    std::copy(std::begin(box), std::end(box), corners);
}

// Every chunk gets both answers, seen or not: the terrain draw sorts and
// picks its detail by the distance. The box reaches well above and below the
// ground, so a chunk whose trees and houses rise into view counts as seen
// though its ground lies just outside. Each chunk in view also learns
// whether the near light and the mirror see it.
void cullChunk(terrainChunk& chunk, const vec3& eye, const vec4 (&viewPlanes)[6], const vec4 (&lightPlanes)[6],
               const vec4 (&mirrorPlanes)[6])
{
    const float x0 = terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * static_cast<float>(chunk.m_iCellX);
    const float z0 = terrain::GRID_ORIGIN + terrain::CHUNK_SIZE * static_cast<float>(chunk.m_iCellZ);
    const float x1 = x0 + terrain::CHUNK_SIZE, z1 = z0 + terrain::CHUNK_SIZE;
    const float y0 = chunk.m_flMinHeight - CHUNK_BOX_MARGIN, y1 = chunk.m_flMaxHeight + CHUNK_BOX_MARGIN;
    const vec3 corners[8] = {{x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0},
                             {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}};
    chunk.m_bVisible = arePointsInFrustum(corners, 8, viewPlanes);
    chunk.m_flCameraDist = eye.distance(vec3((x0 + x1) * 0.5f, (y0 + y1) * 0.5f, (z0 + z1) * 0.5f));
    chunk.m_bInNearLight = chunk.m_bInMirror = false;
    if (!chunk.m_bVisible) return;
    vec3 wide[8];
    widenedChunkBox(chunk, x0, z0, wide);
    chunk.m_bInNearLight = arePointsInFrustum(wide, 8, lightPlanes);
    chunk.m_bInMirror = arePointsInFrustum(wide, 8, mirrorPlanes);
}

// A still camera leaves a chunk whose box and answers are as it left them.
void cullChunks(uiMapView& w)
{
    chunkCullCache& cache = w.m_chunkCull;
    const bool still = cache.sameCamera(w.m_aViewFrustum, w.m_matViewProj, w.m_mLightViewProjection, w.m_vEyePos);
    cache.fitTo(w.m_aChunks.size());
    vec4 lightPlanes[6], mirrorPlanes[6];
    extractFrustumPlanes(lightPlanes, w.m_mLightViewProjection);
    sidePlanesOnly(lightPlanes);
    extractFrustumPlanes(mirrorPlanes, camera::reflectionOf(w.m_matViewProj));
    w.m_iVisibleChunks = 0;
    for (int i = 0; i < w.m_aChunks.size(); ++i) {
        terrainChunk& chunk = w.m_aChunks[i];
        if (!still || !cache.stillCulled(i, chunk)) {
            cullChunk(chunk, w.m_vEyePos, w.m_aViewFrustum, lightPlanes, mirrorPlanes);
            cache.remember(i, chunk);
        }
        if (chunk.m_bVisible) ++w.m_iVisibleChunks;
    }
    w.m_iVisibleTriangles = w.m_iVisibleChunks * TRIANGLES_PER_CHUNK;
}

void offerDebugValues(uiMapView& w)
{
    debugVar(wstr("bAllowPitch"), &gbAllowPitch);
    debugWatch(wstr("shadowmap size"), &gflShadowMapSize, 20.0f, 10000.0f);
    debugWatch(wstr("shadowmap depth"), &gflShadowMapDepth, 500.0f, 50000.0f);
    debugText(wstr("passed boxes"), &w.m_iVisibleChunks);
    debugText(wstr("triangles"), &w.m_iVisibleTriangles);
}

} // namespace

void uiMapView::updateCamera()
{
    const float ft = static_cast<float>(m_pInput->frameSeconds());
    // A selection that has gone is null here, so it is simply not followed.
    if (m_bFollowSelected && m_pSelected) m_vCameraTargetGoal = m_pSelected->m_vPos;
    m_vCameraAngles.y = camera::ease(m_vCameraAngles.y, m_vCameraAnglesGoal.y, ft * ANGLE_RATE, ANGLE_MAX_STEP);
    m_flPitch = camera::ease(m_flPitch, m_flPitchGoal, ft * ANGLE_RATE, ANGLE_MAX_STEP);
    const cameraMove move = applyCameraKeys(*this, ft);
    easeGhostTurning(*this, ft);
    moveTargetGoal(*this, move);
    easeTargetAndDistance(*this, ft);
    buildView(*this);
    buildLightMatrices(*this);
    buildFrustums(*this);
    cullChunks(*this);
    offerDebugValues(*this);
}

void uiMapView::placeCameraForLevel(const vec3& start)
{
    m_vCameraTarget = m_vCameraTargetGoal = start;
    m_flPitch = m_flPitchGoal = LEVEL_START_TILT;
    m_flZoom = m_flZoomGoal = LEVEL_START_DISTANCE;
}

// A saved file may hold anything: values out of their ranges are brought
// back in rather than left for the easing to chase.
void uiMapView::restoreCamera(const vec3& target, const vec3& rotation, float tilt, float distance)
{
    const auto finite = [](float f, float fallback) { return std::isfinite(f) ? f : fallback; };
    vec3 point(finite(target.x, 0.0f), finite(target.y, 0.0f), finite(target.z, 0.0f));
    point.x = std::clamp(point.x, -camera::GOAL_LIMIT, camera::GOAL_LIMIT);
    point.z = std::clamp(point.z, -camera::GOAL_LIMIT, camera::GOAL_LIMIT);
    m_vCameraTarget = m_vCameraTargetGoal = point;
    const vec3 angles(finite(rotation.x, 0.0f), finite(rotation.y, 0.0f), finite(rotation.z, 0.0f));
    m_vCameraAngles = m_vCameraAnglesGoal = angles;
    m_flZoom = m_flZoomGoal = camera::clampDistance(finite(distance, LEVEL_START_DISTANCE));
    m_flPitch = m_flPitchGoal = std::clamp(finite(tilt, LEVEL_START_TILT), 0.0f, camera::FULL_TILT);
}

void uiMapView::updateReflectionViewProjection() { m_mReflectionViewProjection = camera::reflectionOf(m_matViewProj); }

vec3& uiMapView::getCameraEyePosition(vec3& eye) const
{
    eye = camera::orbitEye(m_vCameraAngles, m_flZoom, m_vCameraTargetGoal);
    return eye;
}
