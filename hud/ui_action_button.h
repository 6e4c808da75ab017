#pragma once

#include "app/ui/ui_button.h"

// A list button for an action on a vehicle: 0 "Force repair", 1 "Destroy".
class uiActionButton : public uiButton {
public:
    enum actionKind { FORCE_REPAIR = 0, DESTROY = 1 };

    int m_eAction = FORCE_REPAIR;
    int m_iIconTexture = -1;

    uiActionButton(const vec2& position, const int& kind, const vec2& size);
    ~uiActionButton() override = default;

    void draw() override;
};
