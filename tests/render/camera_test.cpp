/*
 * Pins down the camera from its arithmetic up to a running world. The CameraRules tests call the
 * camera functions directly, mostly with tables of inputs and results, while the CameraWorld tests
 * set goals, keys or saved values on a headless map view and then run updateCamera or a whole
 * tick. Goals move first, the current values ease toward them, and the eye, matrices, frustum
 * planes and visibility flags follow from the current values. State carries over between steps of
 * a test, so the tables reset the fields their expectations depend on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/morvena.h"
#include "render/camera.h"
#include "tests/support/headless_map_view.h"
#include "world/frustum.h"
#include "world/terrain/view_matrices.h"

namespace {

constexpr float FT = 1.0f / 60.0f;

// An entity seen through a small box around it, so the camera's planes decide.
class boxedEntity : public testEntity {
public:
    // Rebuilds the box from the present position on each call, so a moved entity is judged where
    // it stands now. The corners are recomputed after both bounds are set, before the box is
    // tested.
    bool isInFrustum() override
    {
        m_BoundingVolume.m_vMin = m_vPos - vec3(1, 1, 1);
        m_BoundingVolume.m_vMax = m_vPos + vec3(1, 1, 1);
        m_BoundingVolume.computeCorners(0.0f);
        return isBoxInFrustum(m_BoundingVolume, gpMap->m_aViewFrustum);
    }
};

// Compares axis by axis, so the allowed region is a cube and not a ball. A NaN in either vector
// fails the comparison and with it the test.
bool near(const vec3& a, const vec3& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::string text(const vec3& v) { return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z); }

// A world at rest over flat ground at height 0 with the game's projection,
// looking north from the origin.
class CameraWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiMapView& w = world();
        w.m_mProjection = camera::perspective(camera::FIELD_OF_VIEW, 1280.0f / 720.0f);
        // Each current value starts equal to its goal, so nothing drifts until a test changes one
        // of them. The x angle is the exception: a tick derives it from the tilt, 0.6 * 87 + 1 =
        // 53.2.
        w.m_vCameraTarget = w.m_vCameraTargetGoal = vec3(0, 120, 0);
        w.m_vCameraAngles = w.m_vCameraAnglesGoal = vec3(1, 0, 0);
        w.m_flPitch = w.m_flPitchGoal = 0.6f;
        w.m_flZoom = w.m_flZoomGoal = 100.0f;
    }
    uiMapView& world() { return hw.world(); }

    headlessMapView hw;
};

} // namespace

TEST(CameraRules, EasingStepsTowardTheGoalAndNeverPastIt)
{
    const struct {
        float value, goal, rate, maxStep, expected;
    } cases[] = {
        {0, 10, 0.5f, 100, 5},                                       // a share of the way
        {0, 10, 0.5f, 2, 2},                                         // no more than the largest step
        {0, 10, 3, 100, 10},                                         // a long frame lands on the goal
        {10, 0, 0.5f, 100, 5},                                       // downward alike
        {10, 0, 0.5f, 1, 9},   {10, 0, 40, 100, 0}, {3, 3, 1, 1, 3}, // at the goal it stays
        {-5, 5, 0, 100, -5},                                         // no time, no change
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(camera::ease(c.value, c.goal, c.rate, c.maxStep), c.expected)
            << c.value << " toward " << c.goal << " at rate " << c.rate << ", step " << c.maxStep;

    // Whatever the frame time, a value eased over and over only closes in.
    for (float ft : {0.001f, 0.016f, 0.1f, 0.25f, 1.0f, 5.0f}) {
        // With a frame of 0.1 or longer the share of the way is capped at one and the largest step
        // decides: -300, -200, -100, 0, then 40. Short frames creep closer by a shrinking amount
        // instead.
        float v = -300.0f;
        for (int i = 0; i < 50; ++i) {
            const float next = camera::ease(v, 40.0f, ft * 10.0f, 100.0f);
            ASSERT_GE(next, v) << "frame " << ft;
            ASSERT_LE(next, 40.0f) << "frame " << ft;
            v = next;
        }
    }
}

TEST(CameraRules, DistanceSetsTheTiltLimitAndThePanSpeed)
{
    EXPECT_FLOAT_EQ(camera::maxTilt(0.8f), 0.83f);
    EXPECT_NEAR(camera::maxTilt(800.0f), 0.00083f, 1e-7f);
    // The pitch in degrees is 87 times the tilt plus 1: 0.83 * 87 + 1 = 73.21.
    EXPECT_NEAR(camera::pitchOfTilt(0.83f), 73.21f, 1e-4f);
    const struct {
        float tilt, distanceGoal, expected;
    } tilts[] = {{0.9f, 0.8f, 0.83f}, {-0.1f, 100.0f, 0.0f}, {0.6f, 800.0f, 0.00083f}, {0.4f, 100.0f, 0.4f}};
    for (const auto& c : tilts)
        EXPECT_NEAR(camera::clampTilt(c.tilt, c.distanceGoal), c.expected, 1e-6f) << c.tilt << " at " << c.distanceGoal;
    EXPECT_FLOAT_EQ(camera::clampDistance(0.1f), 0.8f);
    EXPECT_FLOAT_EQ(camera::clampDistance(900.0f), 800.0f);

    // Close in the camera pans at 280 a second; from 400 on eleven times that.
    const struct {
        // 200.4 is halfway between 0.8 and 400, and its speed of 1680 is halfway between 280 and
        // 3080, so the rise is linear. Distances outside that span take the speed of the nearer
        // end.
        float distance, perSecond;
    } speeds[] = {{0.8f, 280.0f}, {0.0f, 280.0f}, {200.4f, 1680.0f}, {400.0f, 3080.0f}, {800.0f, 3080.0f}};
    for (const auto& c : speeds)
        EXPECT_NEAR(camera::panSpeed(0.5f, c.distance), 0.5f * c.perSecond, 0.01f) << c.distance;
}

TEST(CameraRules, TheEyeOrbitsAboveAndBehindTheTarget)
{
    const vec3 target(10, 120, -20);
    const struct {
        vec3 angles;
        vec3 offset;
    } cases[] = {
        {{0, 0, 0}, {0, 500, 100}},
        {{0, 90, 0}, {100, 500, 0}},
        {{0, 180, 0}, {0, 500, -100}},
        {{90, 0, 0}, {0, -100, 500}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(near(camera::orbitEye(c.angles, 100.0f, target), target + c.offset, 1e-3f))
            << text(c.angles) << " gave " << text(camera::orbitEye(c.angles, 100.0f, target));
}

TEST(CameraRules, FrustumPlanesKeepWhatTheMatrixShows)
{
    mat4 identity;
    vec4 box[6];
    extractFrustumPlanes(box, identity);
    // Right, left, bottom, top, far, near of the unit cube.
    const vec4 expected[6] = {{-1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], expected[i]) << "plane " << i;

    mat4 view;
    makeLookAt(&view, vec3(0, 0, 0), vec3(0, 0, -100), vec3(0, 1, 0));
    vec4 planes[6];
    // Multiplying the projection by the view first gives planes in world space, so the points
    // below need no transform of their own. At 67 degrees and aspect 1 the edge lies at 100 *
    // tan(33.5), about 66, for a point 100 ahead; 60 is inside and 500 is not.
    extractFrustumPlanes(planes, camera::perspective(67.0f, 1.0f) * view);
    const struct {
        const char* name;
        vec3 point;
        bool inside;
        // clang-format off
    } points[] = {
        {"ahead", {0, 0, -100}, true},     {"behind", {0, 0, 100}, false},
        // clang-format on
        {"nearer than near", {0, 0, -5}, false},
        {"past far", {0, 0, -25000}, false},
        {"far off to the right", {500, 0, -100}, false},
        {"just inside the edge", {60, 0, -100}, true},
    };
    for (const auto& p : points) EXPECT_EQ(arePointsInFrustum(&p.point, 1, planes), p.inside) << p.name;
}

TEST(CameraRules, TheNearShadowMapFollowsInWholeSteps)
{
    const float size = 1500.0f;
    // The grid step the light is expected to move in, about an eighth of the box's size.
    const float texel = 187.0f;
    mat4 sunView;
    // The light's view without any snapping. Measuring both the snapped centre and the true target
    // in its axes makes the grid visible, since the steps run along the light's axes and not the
    // world's.
    makeLookAt(&sunView, gvLightDir, vec3(), vec3(0, 1, 0));
    std::set<std::string> views;
    for (const vec3& target : {vec3(0, 120, 0), vec3(40, 120, 0), vec3(-873, 120, 1318), vec3(4000, 250, -3500)}) {
        mat4 eyeOf = camera::snappedLightView(gvLightDir, target, size);
        ASSERT_TRUE(eyeOf.invert());
        // The inverted view takes the origin to the light's eye in the world. The eye stands off
        // its centre by gvLightDir, so subtracting that gives the point the light is aimed at.
        const vec3 centre = eyeOf.transformPoint(vec3()) - gvLightDir;
        const vec3 snapped = sunView.transformPoint(centre);
        const vec3 exact = sunView.transformPoint(target);
        for (float c : {snapped.x, snapped.y, snapped.z}) {
            const float steps = c / texel;
            EXPECT_NEAR(steps, std::round(steps), 1e-3f) << text(target) << ": off the step grid";
        }
        EXPECT_TRUE(near(snapped, exact, texel)) << text(target) << ": more than a step away";
    }
    // Small moves inside one step leave the light where it was.
    for (float x = 1.0f; x < 30.0f; x += 1.0f) {
        const mat4 m = camera::snappedLightView(gvLightDir, vec3(x, 0, 0), size);
        // Keyed on the raw bytes of the matrix, so a single entry in the set means all 29 matrices
        // were identical to the last bit, not just close.
        views.insert(std::string(reinterpret_cast<const char*>(m.m), sizeof(m.m)));
    }
    EXPECT_EQ(views.size(), 1u);
    // A box too small for a whole step still gives a usable matrix.
    const mat4 tiny = camera::snappedLightView(gvLightDir, vec3(3, 4, 5), 4.0f);
    // A step that rounds down to zero would show up here as NaN or infinity.
    for (float f : tiny.m) EXPECT_TRUE(std::isfinite(f));
}

TEST(CameraRules, HalvedFrameTimeReachesTheTick)
{
    morvena ui;
    // The global is pointed at a local object, so it has to be put back before the test ends or it
    // would dangle for whatever runs next.
    morvena* previous = gpMorvena;
    gpMorvena = &ui;
    ui.m_dFrameTime = 0.04;
    const tickInput input;
    EXPECT_DOUBLE_EQ(input.frameSeconds(), 0.04);
    // The input object was made before this switch is set, so the halving must be looked up when
    // frameSeconds is called and not when the input is built.
    ui.m_bHalveFrameTime = true;
    EXPECT_DOUBLE_EQ(input.frameSeconds(), 0.02);
    gpMorvena = previous;
}

TEST_F(CameraWorld, ATickEasesTheCameraTowardItsGoals)
{
    uiMapView& w = world();
    w.m_vCameraTargetGoal = vec3(1000, 0, 0);
    w.m_flZoomGoal = 300.0f;
    w.m_vCameraAnglesGoal.y = 30.0f;
    hw.tick(1, FT);
    // One tick covers 10/60 of the way to the target, so x goes from 0 to about 166.7. The
    // distance uses a rate of 7 and reaches about 123.3; the yaw goes from 0 to 5.
    EXPECT_NEAR(w.m_vCameraTarget.x, 1000.0f * 10.0f * FT, 1e-3f);
    EXPECT_FLOAT_EQ(w.m_vCameraTargetGoal.y, 120.0f) << "over flat ground the goal stays 120 above it";
    EXPECT_NEAR(w.m_flZoom, 100.0f + 200.0f * 7.0f * FT, 1e-3f);
    EXPECT_NEAR(w.m_vCameraAngles.y, 30.0f * 10.0f * FT, 1e-4f);
    // The x angle was 1 and is already 53.2 after a single tick: it is computed from the tilt, not
    // eased toward its own goal.
    EXPECT_NEAR(w.m_vCameraAngles.x, 0.6f * 87.0f + 1.0f, 1e-4f);
    EXPECT_TRUE(near(w.m_vEyePos, camera::orbitEye(w.m_vCameraAngles, w.m_flZoom, w.m_vCameraTarget), 1e-3f));
    const vec3 toTarget = w.m_vCameraTarget - w.m_vEyePos;
    EXPECT_TRUE(near(w.m_vViewDir, toTarget.normalized(), 1e-5f));
    // The view puts the eye at the origin and the target straight ahead.
    EXPECT_TRUE(near(w.m_mView.transformPoint(w.m_vEyePos), vec3(), 1e-2f));
    // The view looks down its negative z axis, so the target appears at minus its distance from
    // the eye.
    EXPECT_TRUE(near(w.m_mView.transformPoint(w.m_vCameraTarget), vec3(0, 0, -toTarget.length()), 1e-2f));
    EXPECT_EQ(w.m_matViewProj, w.m_mProjection * w.m_mView);
    EXPECT_EQ(w.m_mLightViewProjection, w.m_mLightProjection * w.m_mLightView);

    hw.tick(600, FT);
    EXPECT_TRUE(near(w.m_vCameraTarget, vec3(1000, 120, 0), 1e-2f)) << text(w.m_vCameraTarget);
    EXPECT_FLOAT_EQ(w.m_flZoom, 300.0f);
    vec3 eye;
    // getCameraEyePosition works from the goals, which is why it can be compared with the real eye
    // only once the easing has settled.
    EXPECT_TRUE(near(w.getCameraEyePosition(eye), w.m_vEyePos, 1e-2f)) << "at rest the goal's eye is the eye";
}

TEST_F(CameraWorld, KeysAndEdgesMoveTheGoalAlongTheView)
{
    uiMapView& w = world();
    w.m_flZoom = w.m_flZoomGoal = 0.8f;
    // At distance 0.8 the pan speed is 280 a second, so one frame moves the goal by about 4.67.
    const float v = FT * 280.0f;
    const struct {
        const char* name;
        bool forward, back, left, right, edgeTop, edgeLeft;
        float yaw;
        vec3 moved;
    } cases[] = {
        {"forward", true, false, false, false, false, false, 0, {0, 0, -v}},
        {"forward and back cancel", true, true, false, false, false, false, 0, {0, 0, 0}},
        {"key and same edge count once", true, false, false, false, true, false, 0, {0, 0, -v}},
        {"top edge against back key", false, true, false, false, true, false, 0, {0, 0, 0}},
        {"left", false, false, true, false, false, true, 0, {-v, 0, 0}},
        {"forward turned a quarter", true, false, false, false, false, false, 90, {-v, 0, 0}},
    };
    for (const auto& c : cases) {
        // The target and its goal are both put back, so the movement of one case does not add to
        // that of the next.
        w.m_vCameraTargetGoal = w.m_vCameraTarget = vec3(0, 120, 0);
        w.m_vCameraAngles.y = w.m_vCameraAnglesGoal.y = c.yaw;
        w.m_bKeyForward = c.forward;
        w.m_bKeyBack = c.back;
        w.m_bKeyLeft = c.left;
        w.m_bKeyRight = c.right;
        w.m_bEdgeTop = c.edgeTop;
        w.m_bEdgeLeft = c.edgeLeft;
        w.updateCamera();
        const vec3 moved = w.m_vCameraTargetGoal - vec3(0, 120, 0);
        EXPECT_TRUE(near(moved, c.moved, 1e-4f)) << c.name << ": " << text(moved);
    }
    // Far out the same key moves eleven times as far, and never off the map.
    w.m_flZoom = 400.0f;
    w.m_vCameraAngles.y = w.m_vCameraAnglesGoal.y = 0.0f;
    w.m_bKeyLeft = w.m_bEdgeLeft = false;
    w.m_bKeyForward = true;
    w.m_vCameraTargetGoal = w.m_vCameraTarget = vec3(0, 120, 0);
    w.updateCamera();
    EXPECT_NEAR(w.m_vCameraTargetGoal.z, -FT * 3080.0f, 1e-3f);
    // Ten units from the edge, less than the next step at this distance, so the update would
    // overshoot and has to stop at exactly -5000.
    w.m_vCameraTargetGoal = vec3(0, 120, -4990);
    w.updateCamera();
    EXPECT_FLOAT_EQ(w.m_vCameraTargetGoal.z, -5000.0f);
}

TEST_F(CameraWorld, ZoomKeysKeepTheTiltWithinTheDistancesLimit)
{
    uiMapView& w = world();
    const struct {
        const char* name;
        bool zoomIn, zoomOut, allowPitch;
        float distanceGoal, tiltGoal, preferred;
        // A negative value stands for the tilt limit at the distance goal the update ends with,
        // which is not known until the zoom key has moved that goal.
        float expectedTiltGoal;
    } cases[] = {
        {"zooming in returns to the preferred tilt", true, false, false, 100, 0.2f, 0.6f, 0.6f},
        {"the preferred tilt is capped", true, false, false, 700, 0.2f, 0.6f, -1},
        {"zooming out keeps a tilt within the limit", false, true, false, 100, 0.2f, 0.6f, 0.2f},
        {"zooming out lowers a tilt past the limit", false, true, false, 799, 0.5f, 0.6f, -1},
        {"debug pitch lifts the cap", false, true, true, 799, 0.5f, 0.6f, 0.5f},
    };
    for (const auto& c : cases) {
        w.m_bKeyZoomIn = c.zoomIn;
        w.m_bKeyZoomOut = c.zoomOut;
        gbAllowPitch = c.allowPitch;
        w.m_flZoomGoal = c.distanceGoal;
        w.m_flPitchGoal = c.tiltGoal;
        w.m_flManualPitch = c.preferred;
        w.updateCamera();
        // Worked out after updateCamera on purpose: the limit belongs to the new distance goal,
        // not to the one the case started from.
        const float expected = c.expectedTiltGoal >= 0 ? c.expectedTiltGoal : camera::maxTilt(w.m_flZoomGoal);
        EXPECT_NEAR(w.m_flPitchGoal, expected, 1e-6f) << c.name;
        EXPECT_NE(w.m_flZoomGoal, c.distanceGoal) << c.name << ": the distance goal moved";
    }
    gbAllowPitch = false;
    w.m_bKeyZoomIn = false;
    w.m_bKeyZoomOut = true;
    // One hundredth short of the farthest distance, so a single zoom step would pass it and must
    // be held at 800.
    w.m_flZoomGoal = 799.99f;
    w.updateCamera();
    EXPECT_FLOAT_EQ(w.m_flZoomGoal, 800.0f);
}

TEST_F(CameraWorld, RotateKeysTurnOnlyAPlacedGhost)
{
    uiMapView& w = world();
    const struct {
        int stage;
        bool cw, ccw, ctrl;
        float goal;
    } cases[] = {
        {1, true, false, false, -100}, {1, false, true, false, 100}, {1, true, true, false, 100},
        {1, true, false, true, -5},    {0, true, false, false, 0},   {2, false, true, false, 0},
    };
    for (const auto& c : cases) {
        w.m_iHoverStage = c.stage;
        w.m_bKeyRotateCW = c.cw;
        w.m_bKeyRotateCCW = c.ccw;
        w.m_bCtrlDown = c.ctrl;
        // The check below eases from zero, so the speed left by the previous case must go first.
        // For a goal of -100 the first frame then gives about -16.7.
        w.m_flHoverTurnSpeed = 0.0f;
        w.updateCamera();
        EXPECT_FLOAT_EQ(w.m_flGhostTurnSpeedGoal, c.goal) << c.stage << c.cw << c.ccw << c.ctrl;
        EXPECT_FLOAT_EQ(w.m_flHoverTurnSpeed, camera::ease(0.0f, c.goal, FT * 10.0f, 500.0f));
    }
    w.m_iHoverStage = 0;
}

TEST_F(CameraWorld, FollowingKeepsTheGoalOnTheSelection)
{
    uiMapView& w = world();
    auto* walker = hw.spawn(new testEntity(testEntity::AGENT));
    walker->setPosition(vec3(300, 0, -40));
    w.m_pSelected = walker;
    w.updateCamera();
    EXPECT_FLOAT_EQ(w.m_vCameraTargetGoal.x, 0.0f) << "not followed unless asked";
    w.m_bFollowSelected = true;
    w.updateCamera();
    EXPECT_FLOAT_EQ(w.m_vCameraTargetGoal.x, 300.0f);
    EXPECT_FLOAT_EQ(w.m_vCameraTargetGoal.z, -40.0f);
    w.onSelectionChanged();
    EXPECT_FALSE(w.m_bFollowSelected) << "a new selection ends following";
    // Following is switched on again because the selection change has just ended it. With nothing
    // selected, the goal must stay where it was put and the missing selection must not be read.
    w.m_bFollowSelected = true;
    w.m_pSelected = nullptr;
    w.m_vCameraTargetGoal = vec3(5, 120, 5);
    w.updateCamera();
    EXPECT_FLOAT_EQ(w.m_vCameraTargetGoal.x, 5.0f);
}

TEST_F(CameraWorld, TheCamerasPlanesDecideWhatEntitiesAndChunksAreSeen)
{
    uiMapView& w = world();
    hw.buildChunks();
    auto* ahead = hw.spawn(new boxedEntity());
    ahead->setPosition(vec3(0, 0, -50)); // the camera looks north at the origin
    auto* behind = hw.spawn(new boxedEntity());
    behind->setPosition(vec3(0, 0, 3000));
    // Just above the top of the view: outside its 67 degrees, inside the
    // wide view's 75.
    const vec3 eye = camera::orbitEye(vec3(0.6f * 87.0f + 1.0f, 0, 0), 100.0f, w.m_vCameraTarget);
    mat4 view;
    makeLookAt(&view, eye, w.m_vCameraTarget, vec3(0, 1, 0));
    // The second row of the view matrix is the camera's up axis in world space. Tilting the line
    // of sight toward it by a known angle puts the entity off the top edge, whatever the camera's
    // pitch.
    const vec3 up(view[1], view[5], view[9]);
    // 35.5 degrees lies between half of 67 and half of 75, 33.5 and 37.5, which leaves two degrees
    // on either side for the size of the entity's box.
    const float above = 35.5f * 3.14159265f / 180.0f;
    auto* aside = hw.spawn(new boxedEntity());
    aside->setPosition(eye +
                       ((w.m_vCameraTarget - eye).normalized() * std::cos(above) + up * std::sin(above)) * 500.0f);
    w.m_mReflectionViewProjection = camera::perspective(67.0f, 1.0f); // the frame render's, seen from the origin
    hw.tick(2, FT); // the flags of a tick use the planes of the one before

    EXPECT_TRUE(ahead->m_bVisible);
    EXPECT_FALSE(behind->m_bVisible);
    EXPECT_FALSE(aside->m_bVisible);
    EXPECT_TRUE(aside->m_bInShadow) << "the wide view reaches further";
    EXPECT_FALSE(behind->m_bInShadow);
    EXPECT_TRUE(ahead->m_bInLowShadow) << "the reflection view sees what lies north of the origin";
    EXPECT_GT(ahead->m_flCameraDistance, 0.0f);

    const int under = w.getTerrainChunkIndex(vec3(0, 0, -50));
    const int south = w.getTerrainChunkIndex(vec3(0, 0, 6000));
    ASSERT_GE(under, 0);
    ASSERT_GE(south, 0);
    EXPECT_TRUE(w.m_aChunks[under].m_bVisible);
    EXPECT_FALSE(w.m_aChunks[south].m_bVisible);
    // The cells are 625 wide and start at -10000: x 0 falls in cell 16 with its centre at 312.5,
    // and z 6000 in cell 25 with its centre at 5937.5.
    const vec3 southCentre(312.5f, 125.0f, 5937.5f);
    EXPECT_NEAR(w.m_aChunks[south].m_flCameraDist, w.m_vEyePos.distance(southCentre), 0.01f);
    int seen = 0;
    for (const terrainChunk& c : w.m_aChunks) seen += c.m_bVisible ? 1 : 0;
    // The view keeps a running count of visible chunks, and this recount from the flags catches
    // the two drifting apart.
    EXPECT_EQ(w.m_iVisibleChunks, seen);
    EXPECT_EQ(w.m_iVisibleTriangles, seen * 2048);
    EXPECT_LT(seen, 1024);
    // The near shadow map's light sees the ground around the target but not
    // the whole view, and neither it nor the mirror reaches past the view.
    EXPECT_TRUE(w.m_aChunks[under].m_bInNearLight);
    EXPECT_TRUE(w.m_aChunks[under].m_bInMirror);
    int lit = 0, mirrored = 0, beyondView = 0;
    for (const terrainChunk& c : w.m_aChunks) {
        lit += c.m_bInNearLight ? 1 : 0;
        mirrored += c.m_bInMirror ? 1 : 0;
        // Counts chunks that are outside the view yet marked for the near light or the mirror. The
        // zero expected below means both flags are limited to visible chunks.
        beyondView += !c.m_bVisible && (c.m_bInNearLight || c.m_bInMirror) ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, seen);
    EXPECT_GT(mirrored, 0);
    EXPECT_EQ(beyondView, 0);

    // The far shadow map stays put as the camera moves; the near one follows.
    const mat4 far = w.m_mLowLightViewProjection, nearLight = w.m_mLightView;
    w.m_vCameraTargetGoal = vec3(2000, 0, 2000);
    hw.tick(60, FT);
    EXPECT_EQ(w.m_mLowLightViewProjection, far);
    EXPECT_FALSE(w.m_mLightView == nearLight);
}

namespace {

// Each chunk's answers as one row, to compare whole frames.
std::vector<std::string> chunkAnswers(const uiMapView& w)
{
    // Each row holds three flag digits and the distance with six decimals, so two frames match
    // only if every chunk gives the same answers in the same order.
    std::vector<std::string> rows;
    for (const terrainChunk& c : w.m_aChunks)
        rows.push_back(std::to_string(c.m_bVisible) + std::to_string(c.m_bInNearLight) + std::to_string(c.m_bInMirror) +
                       " " + std::to_string(c.m_flCameraDist));
    return rows;
}

// The distance a fresh cull gives the chunk: from the eye to its box's centre.
float freshCameraDistance(const uiMapView& w, const terrainChunk& c)
{
    // The middle of cell 16 is -10000 + 625 * 16.5 = 312.5. The height is the middle of the
    // chunk's own bounds, so the result changes when the ground is measured again.
    const vec3 centre(-10000.0f + 625.0f * (static_cast<float>(c.m_iCellX) + 0.5f),
                      (c.m_flMinHeight + c.m_flMaxHeight) * 0.5f,
                      -10000.0f + 625.0f * (static_cast<float>(c.m_iCellZ) + 0.5f));
    return w.m_vEyePos.distance(centre);
}

} // namespace

// A still camera keeps its last answers; none of them may outlive what they
// were made from.
TEST_F(CameraWorld, AStillCameraAnswersAsAFreshCullWould)
{
    uiMapView& w = world();
    hw.buildChunks();
    w.updateCamera();
    const std::vector<std::string> first = chunkAnswers(w);
    const int seen = w.m_iVisibleChunks;
    ASSERT_GT(seen, 0);

    // Answers set by hand since are answered again.
    for (terrainChunk& c : w.m_aChunks) {
        // Flipping the flag makes every chunk wrong, both seen and unseen. The camera has not
        // moved, so an update that trusted its previous answers without checking them would leave
        // these in place.
        c.m_bVisible = !c.m_bVisible;
        c.m_bInNearLight = c.m_bInMirror = false;
        c.m_flCameraDist = 0.0f;
    }
    w.updateCamera();
    EXPECT_EQ(chunkAnswers(w), first);
    EXPECT_EQ(w.m_iVisibleChunks, seen);

    // Ground measured again moves the chunk's box.
    terrainChunk& under = w.m_aChunks[w.getTerrainChunkIndex(vec3(0, 0, -50))];
    // The middle of the box is now at height 65, so the distance must be worked out again although
    // the camera stands still.
    under.m_flMinHeight = 40.0f;
    under.m_flMaxHeight = 90.0f;
    w.updateCamera();
    EXPECT_FLOAT_EQ(under.m_flCameraDist, freshCameraDistance(w, under));

    // A camera that moved answers every chunk from where it is now.
    w.m_vCameraTarget = w.m_vCameraTargetGoal = vec3(0, 120, -4000);
    w.updateCamera();
    EXPECT_TRUE(w.m_aChunks[w.getTerrainChunkIndex(vec3(0, 0, -4050))].m_bVisible);
    EXPECT_FALSE(under.m_bVisible) << "the origin lies behind the camera moved north";
    for (const terrainChunk& c : w.m_aChunks)
        ASSERT_FLOAT_EQ(c.m_flCameraDist, freshCameraDistance(w, c)) << c.m_iCellX << "," << c.m_iCellZ;
}

TEST_F(CameraWorld, ALevelOrALoadedGameStartsTheCameraAtRest)
{
    uiMapView& w = world();
    // The current angles differ from their goals here, so a camera turned halfway shows which of
    // the two survives the placing.
    w.m_vCameraAngles = vec3(53, 20, 0);
    w.m_vCameraAnglesGoal = vec3(1, 30, 0);
    w.placeCameraForLevel(vec3(-800, 0, 1300));
    EXPECT_EQ(w.m_vCameraTarget, vec3(-800, 0, 1300));
    EXPECT_EQ(w.m_vCameraTargetGoal, w.m_vCameraTarget);
    EXPECT_TRUE(w.m_flPitch == 0.6f && w.m_flPitchGoal == 0.6f && w.m_flZoom == 100.0f && w.m_flZoomGoal == 100.0f);
    EXPECT_FLOAT_EQ(w.m_vCameraAnglesGoal.y, 30.0f) << "a new level keeps the way the camera was turned";

    const float nan = std::nanf("");
    const struct {
        const char* name;
        vec3 target, rotation;
        float tilt, distance;
        vec3 expectedTarget, expectedRotation;
        float expectedTilt, expectedDistance;
    } saved[] = {
        {"as saved", {-872, 120, 1318}, {53, -167, 0}, 0.7f, 250, {-872, 120, 1318}, {53, -167, 0}, 0.7f, 250},
        {"off the map", {9000, 120, -7000}, {53, 10, 0}, 0.5f, 100, {5000, 120, -5000}, {53, 10, 0}, 0.5f, 100},
        {"out of range", {0, 0, 0}, {0, 0, 0}, -2.0f, 5000, {0, 0, 0}, {0, 0, 0}, 0.0f, 800},
        {"not numbers", {nan, 1, nan}, {nan, 45, 0}, nan, nan, {0, 1, 0}, {0, 45, 0}, 0.6f, 100},
    };
    for (const auto& c : saved) {
        w.restoreCamera(c.target, c.rotation, c.tilt, c.distance);
        // NaN is not equal even to itself, so one that slipped through restoreCamera would fail
        // these comparisons.
        EXPECT_EQ(w.m_vCameraTarget, c.expectedTarget) << c.name;
        EXPECT_EQ(w.m_vCameraTargetGoal, c.expectedTarget) << c.name;
        EXPECT_EQ(w.m_vCameraAngles, c.expectedRotation) << c.name;
        EXPECT_EQ(w.m_vCameraAnglesGoal, c.expectedRotation) << c.name;
        EXPECT_FLOAT_EQ(w.m_flPitch, c.expectedTilt) << c.name;
        EXPECT_FLOAT_EQ(w.m_flPitchGoal, c.expectedTilt) << c.name;
        EXPECT_FLOAT_EQ(w.m_flZoom, c.expectedDistance) << c.name;
        EXPECT_FLOAT_EQ(w.m_flZoomGoal, c.expectedDistance) << c.name;
    }
    // A tick later the view is made of numbers.
    hw.tick(1, FT);
    // A NaN in any camera field would spread through the easing into the view, so this catches one
    // in a field not compared above.
    for (float f : w.m_matViewProj.m) EXPECT_TRUE(std::isfinite(f));
}

TEST_F(CameraWorld, ShadowAndReflectionMatricesCarryTheCamerasViews)
{
    uiMapView& w = world();
    hw.tick(1, FT);
    const vec3 points[] = {{0, 120, 0}, {300, 0, -200}, {-1500, 40, 900}};
    const auto biased = [](const mat4& m, const vec3& p) {
        const vec4 c = m.transform(p);
        // Moves clip coordinates from -w..w to 0..w, the range a texture lookup needs. With w at
        // 1, an x of -1 becomes 0, 0 becomes 0.5 and 1 becomes 1.
        return vec3(0.5f * c.x + 0.5f * c.w, 0.5f * c.y + 0.5f * c.w, 0.5f * c.z + 0.5f * c.w);
    };
    for (const vec3& p : points) {
        const vec4 nearMap = w.m_mShadowBias.transform(p);
        const vec4 farMap = w.m_mLowShadowBias.transform(p);
        EXPECT_TRUE(near(vec3(nearMap.x, nearMap.y, nearMap.z), biased(w.m_mLightViewProjection, p), 1e-5f)) << text(p);
        EXPECT_TRUE(near(vec3(farMap.x, farMap.y, farMap.z), biased(w.m_mLowLightViewProjection, p), 1e-5f)) << text(p);
    }
    // The view target sits in the middle of the near shadow map, within a step.
    const vec4 centre = w.m_mShadowBias.transform(w.m_vCameraTarget);
    // Snapping can shift the light by up to one step, and 187 of the box's 1500 is about 0.125 of
    // the map.
    EXPECT_NEAR(centre.x, 0.5f, 187.0f / 1500.0f);
    EXPECT_NEAR(centre.y, 0.5f, 187.0f / 1500.0f);

    // Built from the current view-projection, so it has to come after the tick that made it.
    w.updateReflectionViewProjection();
    for (const vec3& p : points) {
        const vec4 seen = w.m_mReflectionViewProjection.transform(p);
        // Reflecting in the plane y = 0 must be the same as viewing the point with its height
        // negated: (0, 120, 0) is seen where (0, -120, 0) would be, and a point at height 0 stays
        // put.
        const vec4 mirrored = w.m_matViewProj.transform(vec3(p.x, -p.y, p.z));
        EXPECT_TRUE(seen == mirrored) << text(p);
    }
}
