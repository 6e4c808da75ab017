#pragma once

#include "app/ui/ui_box.h"

class uiTreeList;

// One row of a tree list; its children are its sub-rows, shown when expanded.
class uiTreeItem : public uiBox {
public:
    bool m_bSelected = false;
    bool m_bExpanded = false;
    uiTreeList* m_pList = nullptr;

    uiTreeItem(uiTreeList* list, const vec2& size);

    bool onLeftUp() override;

    // Places and draws the row at y and moves y below it and its open sub-rows.
    virtual void drawRow(float& y);

    // Nesting level under the list: 1 for a direct row.
    int level() const;
    float indentation() const;
    float getRowsHeight();
    float getRowsWidth();
};
