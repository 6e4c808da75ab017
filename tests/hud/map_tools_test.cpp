/*
 * Drives the minimap panel, its overlays popup and its column of buttons with simulated mouse
 * input, then checks the panel, camera, selection and settings that result. The MapTools fixture
 * makes the minimap visible on top of the world that hudWorld builds, and settle runs enough
 * frames for a slide to end. OverlaysPopup extends it with a temporary user folder, created before
 * the world is set up and deleted after it is torn down, so that a setting written by a click can
 * be read back from disk.
 */
#include "tests/hud/hud_world.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "core/globals.h"
#include "hud/ui_mini_map.h"
#include "hud/ui_overlays_popup.h"
#include "settings/hotkey.h"
#include "settings/settings.h"
#include "settings/settings_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>

namespace {

// A building that answers isRada as the test tells it, so one class can play both the hall and the
// camp in the town hall button's test.
class mapToolsSite : public hudSite {
public:
    mapToolsSite(const char* type, bool hall) : hudSite(type), m_bHall(hall) {}
    bool isRada() const override { return m_bHall; }
    bool m_bHall;
};

class MapTools : public hudWorld {
protected:
    uiMiniMap& miniMap() { return *static_cast<uiMiniMap*>(world().m_pMiniMap); }
    uiOverlaysPopup& overlays() { return *miniMap().m_pOverlaysPopup; }
    void SetUp() override
    {
        hudWorld::SetUp();
        miniMap().setVisible(true);
    }
    void settle()
    {
        // 200 frames of 0.05 add up to 10, ample for the slide; the exact position checks after
        // settle rely on the motion being over.
        for (int i = 0; i < 200; ++i) frame(0.05);
    }
};

TEST_F(MapTools, HidingSlidesThePanelLeftAndThePopupFollows)
{
    uiMiniMap& panel = miniMap();
    EXPECT_EQ(panel.m_vPosition, vec2(0, 720 - 254));
    click(centre(panel.m_pToggleButton));
    EXPECT_EQ(panel.m_iMapState, uiMiniMap::HIDDEN);
    // A single frame catches the panel in mid-slide, strictly between 0 and -250.
    frame(0.05);
    EXPECT_LT(panel.m_vPosition.x, 0.0f);
    EXPECT_GT(panel.m_vPosition.x, -250.0f) << "it eases, not jumps";
    settle();
    EXPECT_EQ(panel.m_vPosition.x, -250.0f) << "the last half pixel snaps";
    // The popup and the map area keep fixed offsets from the panel, so with the panel at -250 they
    // stand at 49 and -237.
    EXPECT_EQ(overlays().m_vPosition.x, -250.0f + 294.0f + 5.0f);
    EXPECT_EQ(panel.m_pMapArea->m_vPosition.x, -250.0f + 13.0f);
    // The centre is worked out afresh, so the click lands on the button wherever the slide has
    // left it.
    click(centre(panel.m_pToggleButton));
    settle();
    EXPECT_EQ(panel.m_vPosition.x, 0.0f);
    EXPECT_EQ(panel.m_iMapState, uiMiniMap::SHOWN);
}

TEST_F(MapTools, ClicksAndDragsOnTheMapBringTheEyeOverThePoint)
{
    uiMiniMapControl& area = *miniMap().m_pMapArea;
    uiMapView& w = world();
    struct pointerCase {
        const char* what;
        vec2 at; // across the area, 0..1
        bool drag;
        float eyeX, eyeZ;
    };
    // The world square runs from -5000 to 5000, so a fraction maps to (f - 0.5) * 10000: 0.25
    // gives -2500 and 0.75 gives 2500.
    const pointerCase cases[] = {
        {"centre", {0.5f, 0.5f}, false, 0.0f, 0.0f},
        {"upper left quarter", {0.25f, 0.25f}, false, -2500.0f, -2500.0f},
        {"a drag", {0.75f, 0.5f}, true, 2500.0f, 0.0f},
    };
    for (const pointerCase& c : cases) {
        const vec2 p = area.m_vPosition + vec2(area.m_vSize.x * c.at.x, area.m_vSize.y * c.at.y);
        if (c.drag) {
            moveTo(centre(&area));
            leftDown();
            // The drag passes a point 5 to the right of the centre before it reaches p, so the eye
            // has to end over the last point and not over the one first pressed.
            moveTo(centre(&area) + vec2(5, 0));
            moveTo(p);
            leftUp();
        } else {
            click(p);
        }
        vec3 eye;
        w.getCameraEyePosition(eye);
        EXPECT_NEAR(eye.x, c.eyeX, 1.0f) << c.what;
        EXPECT_NEAR(eye.z, c.eyeZ, 1.0f) << c.what;
    }
    // Far beyond the area's corner the target stays inside the world square.
    const vec3 target = miniMapCameraTarget(-3.0f, 4.0f, vec3(10, 120, 10), vec3(100, 300, -100));
    // The fractions -3 and 4 lie far outside 0..1, so x stops at -5000 and z at 5000. The height
    // stays at the first vector's 120 and does not take the second's 300.
    EXPECT_EQ(target, vec3(-5000, 120, 5000));
}

TEST_F(MapTools, TheColumnButtonsActOnTheGame)
{
    uiMiniMap& panel = miniMap();
    uiMapView& w = world();
    click(centre(panel.m_apButtons[2]));
    EXPECT_TRUE(w.m_pWorldMap->m_bVisible) << "the world map and its towns";
    w.m_pWorldMap->setVisible(false);

    click(centre(panel.m_apButtons[4]));
    EXPECT_EQ(w.m_pSelected, nullptr) << "neither a town hall nor a camp";
    auto* camp = m_h->spawn(new mapToolsSite("building_camp_center", false));
    click(centre(panel.m_apButtons[4]));
    EXPECT_EQ(w.m_pSelected, nullptr) << "a camp still being built";
    camp->finished();
    click(centre(panel.m_apButtons[4]));
    EXPECT_EQ(w.m_pSelected, camp);
    auto* hall = m_h->spawn(new mapToolsSite("building_rada", true));
    hall->finished();
    // The finished camp is still in the world, was spawned first and is already selected, yet the
    // click moves on to the hall.
    click(centre(panel.m_apButtons[4]));
    EXPECT_EQ(w.m_pSelected, hall);

    click(centre(panel.m_apButtons[3]));
    EXPECT_TRUE(overlays().m_bVisible);
    click(centre(panel.m_apButtons[3]));
    EXPECT_FALSE(overlays().m_bVisible);

    click(centre(panel.m_apButtons[1]));
    EXPECT_TRUE(w.m_pMainMenu->m_bVisible) << "main menu";
}

class OverlaysPopup : public MapTools {
protected:
    std::filesystem::path m_folder;
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vadrel_overlays_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        gUserDirectory = wstr(pattern);
        // Both copies go back to defaults before the world starts, so that nothing left in these
        // globals by an earlier test can tick a box.
        gSettings = settings{};
        gSavedSettings = settings{};
        MapTools::SetUp();
    }
    void TearDown() override
    {
        // The world is torn down while its user folder still exists; only then are the globals
        // reset and the folder deleted.
        MapTools::TearDown();
        gUserDirectory = wstr();
        gSettings = settings{};
        gSavedSettings = settings{};
        std::filesystem::remove_all(m_folder);
    }
};

TEST_F(OverlaysPopup, EachBoxSwitchesItsOverlayAndFollowsTheWorld)
{
    uiOverlaysPopup& popup = overlays();
    EXPECT_EQ(popup.m_vSize.y, 180.0f);
    popup.setVisible(true);
    uiCheckBox* const boxes[6] = {popup.m_pFieldsCheckBox,   popup.m_pResidentsCheckBox, popup.m_pWorkersCheckBox,
                                  popup.m_pVehiclesCheckBox, popup.m_pProblemsCheckBox,  popup.m_pLocalMarketCheckBox};
    // Box k switches aOverlays[overlayOf[k]]. The two orders differ: the workers box is third, k =
    // 2, but its flag is aOverlays[1].
    const int overlayOf[6] = {0, 3, 1, 2, 4, 5};
    const bool atStart[6] = {true, true, false, true, true, false};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(boxes[k]->m_bChecked, atStart[k]) << k;
    for (int k = 0; k < 6; ++k) {
        bool before[6];
        // A copy of all six flags lets the loop below show that the click flipped one of them and
        // left the other five alone.
        std::copy(std::begin(world().aOverlays), std::end(world().aOverlays), before);
        click(centre(boxes[k]));
        for (int overlay = 0; overlay < 6; ++overlay)
            EXPECT_EQ(world().aOverlays[overlay], overlay == overlayOf[k] ? !before[overlay] : before[overlay])
                << "box " << k << " overlay " << overlay;
    }
    // A loaded game brings other flags: the boxes follow.
    for (bool& flag : world().aOverlays) flag = false;
    // Flag 5 belongs to box 5, the local market, so after the sync only that box may be checked.
    world().aOverlays[5] = true;
    popup.syncChecks();
    for (int k = 0; k < 6; ++k) EXPECT_EQ(boxes[k]->m_bChecked, k == 5) << k;
}

TEST_F(OverlaysPopup, OccupiedSpaceIsKeptInTheSettingsFile)
{
    uiOverlaysPopup& popup = overlays();
    popup.setVisible(true);
    EXPECT_FALSE(popup.m_pOccupiedSpaceCheckBox->m_bChecked);
    click(centre(popup.m_pOccupiedSpaceCheckBox));
    EXPECT_TRUE(gSavedSettings.bAlwaysShowOccupiedSpace);
    EXPECT_TRUE(gSettings.bAlwaysShowOccupiedSpace);
    // A restart reads the file again.
    gSettings = settings{};
    // With both copies back at their defaults, a true value after readSettings can only have come
    // from the file.
    gSavedSettings = settings{};
    ASSERT_TRUE(readSettings());
    EXPECT_TRUE(gSettings.bAlwaysShowOccupiedSpace);
    popup.syncChecks();
    EXPECT_TRUE(popup.m_pOccupiedSpaceCheckBox->m_bChecked);
}

} // namespace
