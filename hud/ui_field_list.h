#pragma once
// The grain farm's fields in the order the farm works them. Rows glide to
// their places; a row dragged up or down takes its new place live, and the
// release gives the farm the new order.

#include "app/ui/ui_box.h"

namespace ent {
class base;
class building_grain_farm;
class building_grain_field;
} // namespace ent
class uiCheckBox;
class uiCropSelector;
class uiFieldList;
class uiNutrientsIndicator;
class uiProgressBar;

class uiFieldItem : public uiBox {
public:
    static constexpr float WIDTH = 340.0f;
    static constexpr float HEIGHT = 70.0f;

    uiFieldItem(const vec2& position, uiFieldList* list, ent::building_grain_field* field);

    void update() override;
    void draw() override;
    bool onLeftDragBegin(const vec2& pressPos) override;
    bool onLeftDragMove(const vec2& pressPos, const vec2& pointer, const vec2& movement) override;
    bool onLeftDragEnd(const vec2& pointer) override;

    // One frame's glide towards the target.
    void glide(float frameTime);
    // The field is gone: the row shows and touches nothing of it.
    void forgetField();

    uiFieldList* m_pList;
    ent::building_grain_field* m_pField;
    bool m_bDragging = false;
    vec2 m_vDragStart{0, 0};
    vec2 m_vTarget{0, 0};
    uiProgressBar* m_pProgressBar = nullptr;
    uiCheckBox* m_pActive = nullptr;
    uiCheckBox* m_pPlough = nullptr;
    uiNutrientsIndicator* m_pNutrients = nullptr;
    uiCropSelector* m_pCrops = nullptr;

private:
    void addChildren();
    void followField();
    // What the row shows now, made anew only when it changes.
    int m_iShownPhaseKey = -1;
    int m_iShownNumber = -1;
    wstr m_sNumber;
};

class uiFieldList : public uiBox {
public:
    static constexpr float ROW_STEP = 73.0f;
    static constexpr int CAPACITY = 64;

    uiFieldList(const vec2& position, const vec2& size, ent::building_grain_farm* farm);

    // Rows for the farm's fields, in its order.
    void fill();
    // Every row but the dragged one heads for its place.
    void layout();
    void update() override;
    void draw() override;
    vec2 getContentSize() override;
    void setScrollOffset(const vec2& offset) override;

    void beginDrag(uiFieldItem& row);
    void moveDrag(uiFieldItem& row, float y);
    void endDrag(uiFieldItem& row);
    // A freed field's row reads nothing more of it; a drag of it ends.
    void forgetField(const ent::base* field);

    int indexOf(const uiFieldItem* row) const;
    ent::building_grain_farm* m_pFarm;
    chunk_array<uiFieldItem*> m_aItems;
    uiFieldItem* m_pDraggedItem = nullptr;
    int m_iDragFromIndex = -1;
    int m_iDropIndex = 0;

private:
    // The dragged row takes the slot under it.
    void placeDragged();
    void stopDrag();
};

// Forgets a freed field in every field list of the panel.
void forgetFieldRows(uiBox* panel, const ent::base* field);
