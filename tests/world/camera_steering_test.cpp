/*
 * Checks how held keys and pointer movement steer the map camera. Each test writes input state
 * into a headless map view, runs ticks of a chosen length or calls the steering step directly,
 * then reads back the goals that changed. Cursor changes go to a recording front end, so their
 * exact order can be compared. The expected numbers all start from the fixture's values for zoom,
 * pitch, yaw and target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/camera.h"
#include "tests/support/headless_map_view.h"
#include "tests/support/recording_seams.h"
#include "world/world_seams.h"

namespace {

// Keys and mouse buttons share one index space: hold() uses these codes directly as indices into
// m_abHeld.
constexpr int TILT_UP = 33;
constexpr int TILT_DOWN = 34;
constexpr int ROTATE_VIEW = 2; // the right mouse button
constexpr int PAN_VIEW = 1;    // the left mouse button
constexpr int ROTATE_GHOST_CCW = 82;

class CameraSteering : public ::testing::Test {
protected:
    void SetUp() override
    {
        uiMapView& w = world();
        w.m_bLevelStarted = true;
        hw.input().m_vPointer = vec2(640, 360); // away from the scrolling edges
        w.m_flZoom = w.m_flZoomGoal = 100.0f;
        w.m_flPitch = w.m_flPitchGoal = w.m_flManualPitch = 0.5f;
        w.m_vCameraAnglesGoal.y = w.m_vCameraAngles.y = 0.0f;
        w.m_vCameraTarget = w.m_vCameraTargetGoal = vec3(0, 120, 0);
        hw.tick(); // the pointer's first position moves nothing
    }
    uiMapView& world() { return hw.world(); }
    void hold(int key, bool down = true) { hw.input().m_abHeld[key] = down; }

    // Declaration order matters: the seam is built from hw's world and m_frontEnd, and since
    // members are destroyed in reverse, it goes while both still exist.
    headlessMapView hw;
    recordingFrontEnd m_frontEnd;
    scopedSeam<frontEndSeam> m_useFrontEnd{hw.world().m_seams, m_frontEnd};
    std::vector<std::string>& m_aCursors = m_frontEnd.m_aCursors;
};

} // namespace

TEST_F(CameraSteering, TiltKeysMoveTheGoalAndThePreferredTiltTogether)
{
    uiMapView& w = world();
    hold(TILT_UP);
    // Tilt changes by one unit per second of holding: 0.5 + 0.1 = 0.6 here, then 0.6 - 0.25 = 0.35
    // on the way down.
    hw.tick(1, 0.1);
    EXPECT_FLOAT_EQ(w.m_flPitchGoal, 0.6f);
    EXPECT_FLOAT_EQ(w.m_flManualPitch, 0.6f);
    hold(TILT_UP, false);
    hold(TILT_DOWN);
    hw.tick(1, 0.25);
    EXPECT_FLOAT_EQ(w.m_flPitchGoal, 0.35f);
    // Far out the goal is held to the limit; the preferred tilt keeps the
    // player's wish for when the camera comes close again.
    hold(TILT_DOWN, false);
    hold(TILT_UP);
    // The preferred tilt climbs from 0.35 to 0.85 in half a second, while the goal stops at the
    // limit for this zoom goal.
    w.m_flZoomGoal = 700.0f;
    hw.tick(1, 0.5);
    EXPECT_FLOAT_EQ(w.m_flManualPitch, 0.85f);
    EXPECT_FLOAT_EQ(w.m_flPitchGoal, camera::maxTilt(700.0f));
    // An open menu leaves the camera alone.
    uiBox menu(vec2(0, 0), vec2(10, 10));
    w.m_pMainMenu = &menu;
    hw.tick(1, 0.5);
    w.m_pMainMenu = nullptr;
    EXPECT_FLOAT_EQ(w.m_flManualPitch, 0.85f);
}

TEST_F(CameraSteering, DraggingWithTheRotateButtonTurnsAndTilts)
{
    uiMapView& w = world();
    hold(ROTATE_VIEW);
    w.m_bRightDown = true;
    // The pointer moves by (10, -20) from the fixture's position. Yaw takes -0.3 per pixel of x,
    // giving -3, and pitch takes -0.005 per pixel of y, giving +0.1. The zero-length tick leaves
    // no room for a timed share.
    hw.input().m_vPointer = vec2(650, 340);
    hw.tick(1, 0.0);
    EXPECT_FLOAT_EQ(w.m_vCameraAnglesGoal.y, -3.0f);
    EXPECT_FLOAT_EQ(w.m_flPitchGoal, 0.6f);
    EXPECT_FLOAT_EQ(w.m_flManualPitch, 0.6f);
    EXPECT_TRUE(w.m_bRightDragged) << "the release that ends a turn must not count as a click";
    hw.tick(1, 0.0); // a still pointer turns nothing more
    EXPECT_FLOAT_EQ(w.m_vCameraAnglesGoal.y, -3.0f);
    hold(ROTATE_VIEW, false);
    hw.tick(1, 0.0);
    // The button was held for two ticks, yet "rotate" is recorded once: the cursor is not set
    // again on every tick of a turn.
    EXPECT_EQ(m_aCursors, (std::vector<std::string>{"rotate", "arrow"}));

    // Opening the menu mid-turn leaves no rotate cursor behind either.
    hold(ROTATE_VIEW);
    hw.input().m_vPointer = vec2(660, 340);
    hw.tick(1, 0.0);
    uiBox menu(vec2(0, 0), vec2(10, 10));
    w.m_pMainMenu = &menu;
    hold(ROTATE_VIEW, false);
    hw.tick(1, 0.0);
    w.m_pMainMenu = nullptr;
    EXPECT_EQ(m_aCursors, (std::vector<std::string>{"rotate", "arrow", "rotate", "arrow"}));
}

TEST_F(CameraSteering, PanningDragsTheGroundUnderThePointer)
{
    uiMapView& w = world();
    // Puts the goal back before each call so that the cases do not add up. PAN_VIEW stays held
    // throughout, so the row without a pressed button differs through m_bLeftDown alone.
    const auto pan = [&](vec2 pointer, bool leftDown, bool dragged, bool rayUp = false) {
        w.m_vCameraTargetGoal = vec3(0, 120, 0);
        w.m_bMouseRayUp = rayUp;
        w.m_bLeftDown = leftDown;
        w.m_bLeftDragged = dragged;
        w.m_vPressPoint = vec3(100, 0, 100);
        hw.input().m_vPointer = pointer;
        w.steerCameraGoals(pointer - vec2(640, 360));
        return w.m_vCameraTargetGoal;
    };
    hold(PAN_VIEW);
    // The ground under the pointer is put where the test wants it before
    // each drag; the world has no ground for the ray to find.
    const struct {
        const char* name;
        vec2 pointer;
        bool leftDown, dragged;
        bool pans;
    } cases[] = {
        {"a small wobble stays a click", {643, 362}, true, false, false},
        {"past the slack it pans", {650, 362}, true, false, true},
        {"once dragging every move pans", {641, 360}, true, true, true},
        {"the button must be down", {700, 360}, false, false, false},
    };
    for (const auto& c : cases) {
        w.m_vMouseTerrainPos = vec3(70, 5, 60);
        const vec3 goal = pan(c.pointer, c.leftDown, c.dragged);
        // A pan shifts the goal by the press point minus the ground now under the pointer: 100 -
        // 70 = 30 in x and 100 - 60 = 40 in z. The height stays 120 although the two points differ
        // by 5.
        const vec3 expected = c.pans ? vec3(30, 120, 40) : vec3(0, 120, 0);
        EXPECT_EQ(goal, expected) << c.name;
    }
    w.m_vMouseTerrainPos = vec3(70, 5, 60);
    EXPECT_EQ(pan(vec2(700, 360), true, true, true), vec3(0, 120, 0)) << "a ray into the sky grabs no ground";
}

TEST_F(CameraSteering, RotateKeysTurnTheGhostByTheEasedSpeed)
{
    uiMapView& w = world();
    auto* ghost = new testEntity();
    w.m_pHover = ghost;
    w.m_iHoverStage = 1;
    hold(ROTATE_GHOST_CCW);
    hw.tick(1, 0.1);
    EXPECT_FLOAT_EQ(w.m_flHoverAngle, 0.0f) << "the speed comes from the camera at the end of the tick";
    const float speed = w.m_flHoverTurnSpeed;
    EXPECT_FLOAT_EQ(speed, 100.0f);
    // This tick uses the speed left by the one before it: 0.1 * 100 turns the ghost by 10.
    hw.tick(1, 0.1);
    EXPECT_FLOAT_EQ(w.m_flHoverAngle, 0.1f * speed);
    // The fixture's world outlives this test body, so it must let go of the ghost before the
    // delete.
    w.m_pHover = nullptr;
    w.m_iHoverStage = 0;
    delete ghost;
}
