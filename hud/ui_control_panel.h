#pragma once

#include "app/ui/ui_modal_dialog.h"
#include "core/chunk_array.h"

class uiButton40;
class uiResourceStats;
class uiWealthGraph;
class uiMapView;

// The large window over the dimmed screen where the player reads the town's
// economy (page 0) or population (page 1) and sets wages, prices, rents and
// taxes. One instance per page; the world keeps them hidden until toggled.
class uiControlPanel : public uiModalDialog {
public:
    enum page { ECONOMY = 0, POPULATION = 1 };
    int m_iPage = ECONOMY;
    uiWealthGraph* m_pWealthGraph = nullptr;
    // Minus, plus, minus, plus ... in the order of the settings rows.
    chunk_array<uiButton40*> m_aAdjustButtons;
    uiResourceStats* m_pResourceStats = nullptr;

    uiControlPanel(const vec2& framePosition, const vec2& frameSize);
    // The economy page's sixteen minus and plus buttons.
    void build();

    bool onLeftDown() override;
    bool onRightDown() override;
    bool onMouseMove(const vec2& pointer) override;
    bool onWheel(const float& notches) override;
    void update() override;
    void draw() override;
    // Showing or hiding twice changes nothing, and hiding a panel that is
    // not the dialog on top leaves the one on top in place.
    void setVisible(bool visible) override;

private:
    vec2 at(float x, float y) const;
    void drawEconomyPage();
    void drawMoneyBox();
    void drawSettingsBox();
    void drawPopulationPage();
    void drawTitle(const char* title);
};

// One click of an economy setting's button: ten times the step with Shift,
// never below 0, no upper bound.
void adjustEconomySetting(float& value, float step, bool shift, bool plus);

// The settings a pair of buttons edits, in row order, with their steps.
struct economySetting {
    float uiMapView::*value;
    float step;
    float y;
};
extern const economySetting gEconomySettings[8];
