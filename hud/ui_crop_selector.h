#pragma once
// A field's crop plan as a row of crop buttons, the current crop lit: a
// click chooses a slot's crop, a right press removes a slot, the add button
// appends one. Everything past the current crop needs the farm's manager.

#include "app/ui/ui_button.h"

namespace ent {
class building_grain_field;
}

class uiCropSelectorButton : public uiButton {
public:
    uiCropSelectorButton(const vec2& position, const vec2& size, int slot, bool highlighted);

    void draw() override;
    bool onLeftUp() override;
    bool onRightDown() override;

    int m_iSlot;
    bool m_bHighlighted;
    // What the tooltip and image were last made for; -1 before the first.
    int m_iShownKey = -1;
};

class uiCropSelector : public uiBox {
public:
    static constexpr float SLOT_STEP = 42.0f;
    static constexpr float SLOT_SIZE = 40.0f;

    uiCropSelector(const vec2& position, const vec2& size, ent::building_grain_field* field, bool mayAdd);

    // One button per slot of the plan's first `count` (at most six), and the
    // add button when `mayAdd`.
    void rebuild(int count, bool mayAdd);
    // The rebuild the field's plan and farm call for now.
    void rebuildFromField();
    void update() override;

    // The slot's tooltip title suffix: " (year)" with a manager, else empty.
    wstr yearLabel(int slot) const;
    // The year of the current slot's label, -1 without a manager.
    int labelYear() const;
    void onSlotClicked(uiCropSelectorButton& button);
    void onSlotRightPressed(int slot);
    void onAddClicked();
    // Whether the field's farm has a manager; false without a farm.
    bool hasManager() const;
    // Whether an add button belongs on a plan of this many crops.
    bool mayAddTo(int count) const;
    // The slot buttons, in plan order.
    chunk_array<uiCropSelectorButton*> buttons() const;
    uiButton* addButton() const { return m_pAddButton; }
    // A freed field: the selector shows nothing more and acts on nothing.
    void forgetField();

    ent::building_grain_field* m_pField;
    bool m_bMayAdd;

private:
    uiButton* m_pAddButton = nullptr;
};

// Posts a refusal of the crop plan's widgets.
void postCropRefusal(const char* text);
