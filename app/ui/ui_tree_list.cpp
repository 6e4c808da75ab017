/*
 * Keeps rows as children and draws them from the top down, starting above the list's edge by the
 * scroll offset. Rows are not moved when the offset changes; each draw() places them afresh, and
 * the content size is summed from the rows.
 */
#include "app/ui/ui_tree_list.h"

#include "app/morvena.h"
#include "app/ui/ui_scroll_bar.h"
#include "app/ui/ui_skin.h"
#include "app/ui/ui_tree_item.h"

#include <algorithm>

uiTreeList::uiTreeList(const vec2& position, const vec2& size) : uiBox(position, size) {}

// A row height of 21 at a UI scale of 1.5 gives 31.5.
float uiTreeList::rowHeight() const { return m_flRowHeight * (gpMorvena ? gpMorvena->m_flUIScale : 1.0f); }

void uiTreeList::addItem(uiTreeItem* item)
{
    addChild(item);
    // Only a first place: drawRow() sets the real one.
    item->setPosition(m_vPosition);
}

void uiTreeList::select(uiTreeItem* item)
{
    // A null item clears the flag of each direct row, and the callback still runs, with null.
    m_pSelected = item;
    for (int i = 0; i < m_aChildren.size(); ++i)
        if (auto* row = dynamic_cast<uiTreeItem*>(m_aChildren[i])) row->m_bSelected = row == item;
    // The callback is given the row, not the list.
    if (m_fnOnChange) m_fnOnChange(item, 1);
}

void uiTreeList::clear()
{
    // Dropped before the rows are deleted, so it cannot point at a freed one. The scroll bars
    // survive.
    m_pSelected = nullptr;
    chunk_array<uiBox*> children = m_aChildren;
    for (int i = 0; i < children.size(); ++i)
        if (!isScrollBar(children[i])) gpMorvena->deleteBox(children[i]);
}

vec2 uiTreeList::getContentSize()
{
    vec2 size(0, 0);
    for (int i = 0; i < m_aChildren.size(); ++i) {
        if (auto* row = dynamic_cast<uiTreeItem*>(m_aChildren[i])) {
            size.x = std::max(size.x, row->getRowsWidth());
            size.y += row->getRowsHeight();
        }
    }
    return size;
}

void uiTreeList::draw()
{
    if (!m_bVisible) return;
    setScissor();
    // The background is a plain tint, so the white skin texture is bound for it.
    gpMorvena->bindSkinTexture(kSkinWhite);
    gpMorvena->drawRect(m_vPosition, m_vSize, m_vColor, 0.2f);
    // With the list at 100 and an offset of 42, the first row starts at 58 and the scissor cuts
    // what lies above the list.
    float y = m_vPosition.y - m_vScrollOffset.y;
    for (int i = 0; i < m_aChildren.size(); ++i)
        if (auto* row = dynamic_cast<uiTreeItem*>(m_aChildren[i])) row->drawRow(y);
    disableScissor();
    if (m_pVScrollBar) m_pVScrollBar->draw();
    if (m_pHScrollBar) m_pHScrollBar->draw();
}
