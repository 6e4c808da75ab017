/*
 * Shows the date, the population and the treasury, and lets the player set the game's pace. The
 * constructor builds the child controls and gives them handlers that write to gpMap; update works
 * the other way and brings the selected speed button in line with the map, so a pause or speed set
 * elsewhere shows too. The population and economy buttons open a popup on hover and a panel on
 * click. Map and popups are looked up through gpMap at each event, and each use allows for null.
 */
#include "hud/ui_state_bar.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_button_group.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "settings/hotkey.h"
#include "world/map_view.h"

#include <cmath>
#include <cstdio>

namespace {

// Game time runs 20000 units to the year, so a month is about 1666.67.
constexpr double kMonthLength = 20000.0 / 12.0;

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

struct speedButton {
    float x;
    const char* image;
    const char* action;
};

// The order matches the results of speedButtonFor, 0 for pause and 1 to 3 for the speeds. The
// action text is both the name the hotkey is found by and the tooltip's wording, so changing it
// affects both.
const speedButton kSpeedButtons[4] = {{30, "ui_statebar_speed_pause", "Pause game"},
                                      {62, "ui_statebar_speed_1", "Game speed x1"},
                                      {94, "ui_statebar_speed_2", "Game speed x5"},
                                      {126, "ui_statebar_speed_3", "Game speed x12"}};

void setPressableImages(uiButton& button, const char* stem)
{
    const str base(stem);
    button.setTexture(hud::texture(base + str(".png")));
    button.setHoverTexture(hud::texture(base + str("_hover.png")));
    button.setPressedTexture(hud::texture(base + str("_pressed.png")));
}

vec2 at(const uiBox& bar, float x, float y) { return bar.m_vPosition + hud::scaledSize(x, y); }

// The value arrives as a double, so the format must be a floating one; whole counts use "%.0f" for
// that reason.
wstr number(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return widenText(buffer);
}

uiBox* popupOf(const uiStateBarButton& button)
{
    if (!gpMap) return nullptr;
    return button.m_bEconomy ? gpMap->m_pEconomyPopup : gpMap->m_pPopulationPopup;
}

} // namespace

// Pause is tested first and wins over whatever target speed is kept for later. Exact comparison
// works because the speed buttons store these same values.
int speedButtonFor(bool paused, double targetSpeed)
{
    if (paused) return 0;
    if (targetSpeed == 1.0) return 1;
    if (targetSpeed == 5.0) return 2;
    if (targetSpeed == 12.0) return 3;
    return -1;
}

// 0.0006 is 12 / 20000, one over the month's length: at time 2500 the remainder is about 833.3 and
// the result about 0.5.
float monthProgress(double gameTime) { return static_cast<float>(std::fmod(gameTime, kMonthLength) * 0.0006); }

wstr foundingText(bool founded, int year)
{
    if (!founded) return wstr();
    if (year <= 0) return hud::tr("Settlement started this year");
    return formatAge(static_cast<float>(year), false, false) + hud::tr(" from settlement started");
}

wstr speedTooltip(const char* action)
{
    // An action without a binding gets the name of key 0.
    const hotkey* binding = findHotkey(gHotkeys, action, static_cast<int>(std::char_traits<char>::length(action)));
    wstr key;
    translate(key, getKeyName(binding ? binding->m_iKey : 0), str(""));
    return hud::tr(action) + wstr(u" [") + key + wstr(u"]");
}

uiStateBarButton::uiStateBarButton(const vec2& position)
    : uiButton(position, vec2(std::round(31.5f * hud::scale()), std::round(31.5f * hud::scale())), wstr())
{
}

void uiStateBarButton::onMouseEnter()
{
    if (gpMorvena) gpMorvena->setCursor(str("hand"));
    uiBox* popup = popupOf(*this);
    // An open modal dialog keeps the popup from appearing, while onMouseLeave hides it in any
    // case.
    if (popup && !(gpMorvena && gpMorvena->m_pModalDialog)) popup->setVisible(true);
}

void uiStateBarButton::onMouseLeave()
{
    if (gpMorvena) gpMorvena->setArrowCursor();
    if (uiBox* popup = popupOf(*this)) popup->setVisible(false);
}

uiStateBar::uiStateBar(const vec2& position, const vec2& size) : uiBox(position, size)
{
    m_pSpeedGroup = new uiButtonGroup();
    addChild(m_pSpeedGroup);
    for (int i = 0; i < 4; ++i) {
        auto* button = new uiButton(at(*this, kSpeedButtons[i].x, 10), hud::scaledSize(26, 26), wstr());
        setPressableImages(*button, kSpeedButtons[i].image);
        button->setTooltip(speedTooltip(kSpeedButtons[i].action), wstr());
        addChild(button);
        // Buttons join the group in table order, since update passes the table's index to select.
        m_pSpeedGroup->addButton(button);
        m_apSpeedButtons[i] = button;
    }
    // Pausing leaves the target speed alone, so a second click resumes at the former pace.
    m_apSpeedButtons[0]->setOnClick([](uiBox*) {
        if (gpMap) gpMap->m_bPaused = !gpMap->m_bPaused;
    });
    const double speeds[3] = {1.0, 5.0, 12.0};
    // The speed is copied into the handler because the array ends with the constructor. Choosing a
    // speed also ends a pause.
    for (int i = 1; i < 4; ++i)
        m_apSpeedButtons[i]->setOnClick([speed = speeds[i - 1]](uiBox*) {
            if (!gpMap) return;
            gpMap->m_dTargetGameSpeed = speed;
            gpMap->m_bPaused = false;
        });
    m_pSpeedGroup->select(1);

    m_pPopulationButton = new uiStateBarButton(at(*this, 290, 5));
    setPressableImages(*m_pPopulationButton, "ui_statebar_population");
    m_pEconomyButton = new uiStateBarButton(at(*this, 360, 5));
    m_pEconomyButton->m_bEconomy = true;
    setPressableImages(*m_pEconomyButton, "ui_statebar_economy");
    for (uiStateBarButton* button : {m_pPopulationButton, m_pEconomyButton}) {
        // One handler serves both buttons and tells them apart by m_bEconomy; its cast requires
        // that it be set on a uiStateBarButton.
        button->setOnClick([](uiBox* clicked) {
            if (!gpMap) return;
            if (static_cast<uiStateBarButton*>(clicked)->m_bEconomy)
                gpMap->toggleEconomyPanel();
            else
                gpMap->togglePopulationPanel();
            // The pointer is still on the button after a click, so the popups are hidden here
            // without waiting for it to leave.
            for (uiBox* popup : {gpMap->m_pPopulationPopup, gpMap->m_pEconomyPopup})
                if (popup) popup->setVisible(false);
        });
        addChild(button);
    }

    m_pDateArea = new uiToolTipBox(at(*this, 200, 0), hud::scaledSize(55, 40));
    // Computed at the area's update and not once here, as the founding and the year change during
    // play.
    m_pDateArea->setOnUpdate([](uiBox* area) {
        const bool founded = gpMap && gpMap->m_bCampFounded;
        area->setTooltip(foundingText(founded, gpMap ? gpMap->m_iYear : 0), wstr());
    });
    addChild(m_pDateArea);
}

void uiStateBar::update()
{
    if (gpMap) {
        const int selected = speedButtonFor(gpMap->m_bPaused, gpMap->m_dTargetGameSpeed);
        // For a speed that no button stands for (-1) the last selection stays.
        if (selected >= 0 && selected != m_pSpeedGroup->m_iSelected) m_pSpeedGroup->select(selected);
    }
    uiBox::update();
}

void uiStateBar::draw()
{
    if (!m_bVisible) return;
    if (m_iBackground < 0)
        m_iBackground = hud::texture(hud::scale() <= 1.0f ? "ui_statebar_bg_1080.png" : "ui_statebar_bg_4k.png");
    hud::image(m_iBackground, m_vPosition, m_vSize);
    const double yearTime = gpMap ? gpMap->m_dYearTime : 0.0;
    const int year = gpMap ? gpMap->m_iYear : 0;
    // A year time of 6000 gives 3.6, so month 3, which is April.
    const int month = static_cast<int>(std::floor(yearTime * 0.0006)) % 12;
    const float W = hud::screenWidth();
    // The remainder of a negative number is negative in C++; adding 12 keeps the index in range,
    // so -1 becomes 11.
    const wstr monthName = hud::tr(kMonths[(month + 12) % 12]);
    hud::text(monthName, W * 0.5f - hud::textWidth(monthName) * 0.5f, m_vPosition.y + hud::scaled(1), hud::kParchment,
              hud::SMALL_FONT, true);
    const wstr yearText = number("%.0f", year + 1721);
    hud::text(yearText, W * 0.5f - hud::textWidth(yearText) * 0.5f, m_vPosition.y + hud::scaled(22), hud::kParchment,
              hud::SMALL_FONT, true);
    // The month's track is 61 units long and starts at 198. At half a month the line is 30.5 units
    // long and the mark's left edge is at 226.5, the 2 units taken off setting the 5-unit mark
    // roughly over the line's end.
    const float f = monthProgress(year * 20000.0 + yearTime);
    const float s = hud::scale();
    hud::rect(at(*this, 198, 20), vec2(std::round(f * 61 * s), hud::scaled(2)), hud::kParchment, 1.0f);
    hud::image(hud::texture("ui_statebar_mark.png"),
               m_vPosition + vec2(std::round((198 + f * 61 - 2) * s), hud::scaled(16)), hud::scaledSize(5, 8));
    const int population = gpMap ? gpMap->countCitizens() : 0;
    const vec2 populationAt = at(*this, 326, 12);
    hud::text(number("%.0f", population), populationAt.x, populationAt.y, hud::kParchment, hud::SMALL_FONT, true);
    const vec2 treasuryAt = at(*this, 396, 12);
    hud::text(number("%1.2f", gpMap ? gpMap->m_flTreasury : 0.0f), treasuryAt.x, treasuryAt.y, hud::kParchment,
              hud::SMALL_FONT, true);
    uiBox::draw();
}
