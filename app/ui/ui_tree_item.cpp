/*
 * Lays out and draws a tree row together with its open sub-rows. drawRow() passes one y down the
 * recursion, each row taking its place from it and moving it on, so a row's position is known only
 * once it has been drawn. Indentation comes from the nesting level below the list.
 */
#include "app/ui/ui_tree_item.h"

#include "app/morvena.h"
#include "app/ui/ui_skin.h"
#include "app/ui/ui_tree_list.h"

#include <algorithm>

namespace {

constexpr float kIndentStep = 10;

} // namespace

uiTreeItem::uiTreeItem(uiTreeList* list, const vec2& size) : uiBox(vec2(0, 0), size), m_pList(list)
{
    m_vColor = vec3(1, 1, 1);
    // Sub-rows lie below the row's own rectangle and must still be hit.
    m_bClipHitTest = false;
}

bool uiTreeItem::onLeftUp()
{
    // The list is updated and its callback run first, so the click handler already finds this row
    // selected.
    if (m_pList) m_pList->select(this);
    fire(m_fnOnClick);
    return true;
}

int uiTreeItem::level() const
{
    const int listLevel = m_pList ? m_pList->depth() + m_pList->m_iZBias : 0;
    return depth() + m_iZBias - listLevel;
}

// Level 1 starts at the list's edge with 0, level 3 at 20.
float uiTreeItem::indentation() const { return kIndentStep * static_cast<float>(level()) - kIndentStep; }

float uiTreeItem::getRowsHeight()
{
    // An open row with two closed sub-rows at a row height of 21 gives 63.
    float height = m_pList ? m_pList->rowHeight() : 0;
    if (m_bExpanded)
        for (int i = 0; i < m_aChildren.size(); ++i)
            if (auto* row = dynamic_cast<uiTreeItem*>(m_aChildren[i])) height += row->getRowsHeight();
    return height;
}

float uiTreeItem::getRowsWidth()
{
    float width = gpMorvena->getTextWidth(m_sText, gpMorvena->m_fontSmall);
    // Closed sub-rows count here, unlike in getRowsHeight(), so opening a row does not change the
    // width.
    for (int i = 0; i < m_aChildren.size(); ++i)
        if (auto* row = dynamic_cast<uiTreeItem*>(m_aChildren[i]))
            width = std::max(width, row->getRowsWidth() + row->indentation());
    return width;
}

void uiTreeItem::drawRow(float& y)
{
    const float x = (m_pList ? m_pList->m_vPosition.x : 0) + indentation();
    m_vPosition = vec2(x, y);
    morvena& ui = *gpMorvena;
    ui.bindSkinTexture(kSkinButtonHover);
    ui.drawRect(m_vPosition, m_vSize, m_vColor * (ui.m_pHovered == this ? 0.2f : 0.1f), 0.01f);
    ui.drawText(m_sText, x + 2, y, m_vColor, ui.m_fontSmall, false);
    y += m_pList ? m_pList->rowHeight() : 0;
    if (m_bExpanded)
        for (int i = 0; i < m_aChildren.size(); ++i)
            if (auto* row = dynamic_cast<uiTreeItem*>(m_aChildren[i])) row->drawRow(y);
}
