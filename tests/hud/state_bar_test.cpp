/*
 * Drives the HUD world's state bar with clicks, pointer moves and direct writes to the map view,
 * then checks what the bar shows. Pause, target speed and the founded flag live in the map view,
 * and a call to frame() lets the bar catch up with them before the checks. Month progress and the
 * founding text are also tested as plain functions.
 */
#include "tests/hud/hud_world.h"

#include "app/ui/ui_button_group.h"
#include "app/ui/ui_modal_dialog.h"
#include "settings/hotkey.h"

#include <string>

namespace {

using StateBar = hudWorld;

TEST_F(StateBar, TheSpeedGroupFollowsPauseAndTargetSpeedHoweverTheyChange)
{
    uiStateBar& bar = stateBar();
    bar.setVisible(true);
    uiMapView& w = world();
    EXPECT_EQ(bar.m_pSpeedGroup->m_iSelected, 1);
    struct step {
        const char* what;
        std::function<void()> act;
        int selected;
        bool paused;
        double speed;
    };
    // The steps share one world, so their order matters. Pausing leaves the target speed at 5.0,
    // which is how the second press of pause returns to button 2. A target of 2.0 has no button of
    // its own, so the selection stays on 3.
    const step steps[] = {
        {"x5 button", [&] { click(centre(bar.m_apSpeedButtons[2])); }, 2, false, 5.0},
        {"pause button", [&] { click(centre(bar.m_apSpeedButtons[0])); }, 0, true, 5.0},
        {"pause again restores x5", [&] { click(centre(bar.m_apSpeedButtons[0])); }, 2, false, 5.0},
        {"a hotkey's pause", [&] { w.m_bPaused = true; }, 0, true, 5.0},
        {"x12 unpauses", [&] { click(centre(bar.m_apSpeedButtons[3])); }, 3, false, 12.0},
        {"another speed keeps x12", [&] { w.m_dTargetGameSpeed = 2.0; }, 3, false, 2.0},
        {"x1 button", [&] { click(centre(bar.m_apSpeedButtons[1])); }, 1, false, 1.0},
    };
    // Two steps write to the map view without touching the bar, so the frame must run between the
    // act and the checks.
    for (const step& s : steps) {
        s.act();
        frame();
        EXPECT_EQ(bar.m_pSpeedGroup->m_iSelected, s.selected) << s.what;
        EXPECT_EQ(w.m_bPaused, s.paused) << s.what;
        EXPECT_EQ(w.m_dTargetGameSpeed, s.speed) << s.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bar.m_apSpeedButtons[i]->m_bPressed, i == s.selected) << s.what << " button " << i;
    }
}

TEST_F(StateBar, MonthProgressAndTheFoundingDate)
{
    // A year is 20000 time units. The last row is 60000 + 18750 = 78750, three years and 11.25
    // months, so a quarter of the month has passed. A full month gives 0, not 1.
    constexpr double month = 20000.0 / 12.0;
    struct progress {
        double time;
        float part;
    };
    for (const progress& p : {progress{0.0, 0.0f}, progress{month, 0.0f}, progress{month * 1.5, 0.5f},
                              progress{20000.0 * 3 + month * 11.25, 0.25f}})
        EXPECT_NEAR(monthProgress(p.time), p.part, 1e-3) << p.time;
    EXPECT_TRUE(foundingText(false, 3).isEmpty());
    EXPECT_EQ(foundingText(true, 0), wstr(u"Settlement started this year"));
    const wstr later = foundingText(true, 2);
    EXPECT_GT(later.length(), 0);
    EXPECT_TRUE(later.endsWith(wstr(u" from settlement started")));

    uiStateBar& bar = stateBar();
    bar.setVisible(true);
    frame();
    EXPECT_FALSE(bar.m_pDateArea->hasTooltip()) << "no tooltip before the camp stands";
    world().m_bCampFounded = true;
    frame();
    EXPECT_EQ(bar.m_pDateArea->m_sTooltip, wstr(u"Settlement started this year"));
}

TEST_F(StateBar, PopulationAndEconomyButtonsToggleTheirPanelsAndShowPopupsOnHover)
{
    uiStateBar& bar = stateBar();
    bar.setVisible(true);
    uiMapView& w = world();
    uiBox* economy = w.aControlPanels[0];
    uiBox* population = w.aControlPanels[1];
    click(centre(bar.m_pEconomyButton));
    EXPECT_TRUE(economy->m_bVisible);
    click(centre(bar.m_pPopulationButton));
    EXPECT_FALSE(economy->m_bVisible) << "the other panel closes";
    EXPECT_TRUE(population->m_bVisible);
    EXPECT_FALSE(w.m_pPopulationPopup->m_bVisible) << "a click hides the popups";
    click(centre(bar.m_pPopulationButton));
    EXPECT_FALSE(population->m_bVisible);

    moveTo(vec2(0, 400));
    moveTo(centre(bar.m_pEconomyButton));
    EXPECT_TRUE(w.m_pEconomyPopup->m_bVisible);
    moveTo(vec2(0, 400));
    EXPECT_FALSE(w.m_pEconomyPopup->m_bVisible);
    // The dialog lives on the stack, so the pointer to it is cleared before the test ends. The
    // popup was hidden just before, so only this onMouseEnter() could show it.
    uiModalDialog dialog(vec2(0, 0), vec2(10, 10));
    m_ui.m_pModalDialog = &dialog;
    bar.m_pEconomyButton->onMouseEnter();
    m_ui.m_pModalDialog = nullptr;
    EXPECT_FALSE(w.m_pEconomyPopup->m_bVisible) << "no popup over a modal dialog";
}

TEST_F(StateBar, SpeedTooltipsNameTheBoundKeys)
{
    const hotkey* pause = findHotkey(gHotkeys, "Pause game", 10);
    // Stops here on a missing hotkey, as the next line dereferences it.
    ASSERT_NE(pause, nullptr);
    const str key = getKeyName(pause->m_iKey);
    const wstr expected = wstr(u"Pause game [") + wstr(key.c_str()) + wstr(u"]");
    EXPECT_EQ(stateBar().m_apSpeedButtons[0]->m_sTooltip, expected);
    EXPECT_TRUE(stateBar().m_apSpeedButtons[3]->m_sTooltip.startsWith(wstr(u"Game speed x12 [")));
}

} // namespace
