#pragma once

#include "app/ui/ui_box.h"

class uiTreeItem;

// A scrolling list of rows. It places its rows itself while drawing, so hit
// testing works on the places of the last drawn frame.
class uiTreeList : public uiBox {
public:
    float m_flRowHeight = 21;
    uiTreeItem* m_pSelected = nullptr;

    uiTreeList(const vec2& position, const vec2& size);

    void draw() override;
    vec2 getContentSize() override;

    void addItem(uiTreeItem* item);
    void select(uiTreeItem* item);
    void clear();
    // The row height at the current UI scale.
    float rowHeight() const;
};
