#pragma once

#include "hud/ui_option_dialog.h"

class uiStatic;

// "Hire options": who may take the building's worker and laborer jobs, their
// wages, seasonal hiring and the laborer limit; at the town hall also the
// builders of the construction department.
class uiHireOptions : public uiOptionDialog {
public:
    uiStatic* m_pWorkerWageText = nullptr;
    uiStatic* m_pBuilderWageText = nullptr;
    uiStatic* m_pLaborerWageText = nullptr;
    uiStatic* m_pInSeasonText = nullptr;
    uiStatic* m_pOffSeasonText = nullptr;
    chunk_array<uiBox*> m_aSeasonalControls;
    float m_flFirstSectionTop = -1.0f;
    float m_flSecondSectionTop = -1.0f;
    float m_flFirstSectionHeight = 0.0f;
    float m_flSecondSectionHeight = 0.0f;

    uiHireOptions(const vec2& framePosition, const vec2& frameSize, ent::building* building);

    void update() override;
    void draw() override;
    void applyToAll();
    void updateSeasonalControls();

    // One wage click: a tenth, or a whole with Shift; never below nothing.
    static float steppedWage(float wage, int direction, bool shift);

private:
    // The building whose seasons the dialog shows: the construction
    // department's at the town hall, null once it is gone.
    ent::building* seasonBuilding() const;
    void addSeasonalSection(ent::building* b, float& y);
    // A "label  value  - +" row; the buttons step by `direction`.
    uiStatic* addStepRow(float& y, const char* label, float labelWidth, std::function<void(int)> step, bool seasonal);
};
