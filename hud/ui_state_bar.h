#pragma once

#include "app/ui/ui_button.h"

class uiButtonGroup;

// The population or economy button: its popup shows while the pointer is on it.
class uiStateBarButton : public uiButton {
public:
    bool m_bEconomy = false;
    explicit uiStateBarButton(const vec2& position);
    void onMouseEnter() override;
    void onMouseLeave() override;
};

// A plain box that is there only for its tooltip.
class uiToolTipBox : public uiBox {
public:
    using uiBox::uiBox;
};

// The strip at the top centre: month and year with the month's progress,
// population and treasury, the four speed buttons, the population and
// economy buttons and the founding date under the pointer.
class uiStateBar : public uiBox {
public:
    int m_iBackground = -1;
    uiButtonGroup* m_pSpeedGroup = nullptr;
    uiButton* m_apSpeedButtons[4] = {};
    uiStateBarButton* m_pPopulationButton = nullptr;
    uiStateBarButton* m_pEconomyButton = nullptr;
    uiToolTipBox* m_pDateArea = nullptr;

    uiStateBar(const vec2& position, const vec2& size);
    void update() override;
    void draw() override;
};

// The speed button that shows the world's pace: 0 paused, 1..3 for x1, x5
// and x12, -1 for any other target speed.
int speedButtonFor(bool paused, double targetSpeed);
// The part of the current month that has passed, 0..1, at a game time.
float monthProgress(double gameTime);
// The founding date's tooltip: empty before the camp stands.
wstr foundingText(bool founded, int year);
// A speed button's tooltip: the action and its bound key in brackets.
wstr speedTooltip(const char* action);
