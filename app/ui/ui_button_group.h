#pragma once

#include "app/ui/ui_box.h"

class uiButton;

// Makes a set of buttons (or check boxes) one exclusive choice. It neither owns
// nor draws them: they are children of the panel that shows them.
class uiButtonGroup : public uiBox {
public:
    chunk_array<uiButton*> m_aButtons;
    int m_iSelected = 0;
    // Kept apart from the base change callback, which stays empty.
    changeCallback m_fnOnSelect;

    uiButtonGroup() = default;
    ~uiButtonGroup() override;

    void setOnChange(changeCallback fn) override;

    void addButton(uiButton* button);
    void select(int index);
};
