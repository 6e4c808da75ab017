#pragma once

#include "app/ui/ui_box.h"

// The state bar's hover popup of the population: adults by sex, open posts
// and job seekers.
class uiPopulationPopup : public uiBox {
public:
    using uiBox::uiBox;
    void draw() override;
};

// The state bar's hover popup of the treasury and of every resource the town
// holds, in columns as tall as the screen allows; its size follows what it
// last drew.
class uiEconomyPopup : public uiBox {
public:
    using uiBox::uiBox;
    void draw() override;
    // Lays the rows out and sizes the popup without drawing (the draw's own
    // layout; tests and the first frame use it alone).
    void layout();

private:
    int m_iInfinity = -1;
    void drawRows(bool paint);
};

// One resource icon cell of a statistics row.
void drawResourceIcon(int type, const vec2& position);
