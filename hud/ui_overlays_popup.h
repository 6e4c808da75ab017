#pragma once

#include "app/ui/ui_box.h"

class uiCheckBox;

// The check boxes of the map overlays beside the minimap, and the option to
// show the occupied space at all times (kept in the settings file).
class uiOverlaysPopup : public uiBox {
public:
    static constexpr int BOXES = 7;
    uiCheckBox* m_pFieldsCheckBox = nullptr;
    uiCheckBox* m_pResidentsCheckBox = nullptr;
    uiCheckBox* m_pWorkersCheckBox = nullptr;
    uiCheckBox* m_pVehiclesCheckBox = nullptr;
    uiCheckBox* m_pProblemsCheckBox = nullptr;
    uiCheckBox* m_pLocalMarketCheckBox = nullptr;
    uiCheckBox* m_pOccupiedSpaceCheckBox = nullptr;

    uiOverlaysPopup(const vec2& position, const vec2& size);
    // The boxes take the world's overlay flags and the saved option.
    void syncChecks();
    void update() override;
    void draw() override;
};

// The world's overlay flag each box of the popup shows, from the top; -1 for
// the occupied-space option.
extern const int gaOverlayOfBox[uiOverlaysPopup::BOXES];
