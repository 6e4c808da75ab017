/*
 * Shows the selected town's deals as a column of rows, or a line saying there are none. showTown()
 * rebuilds the rows from the map's list, setScrollOffset() shifts them in place and draw() paints
 * them clipped to the box. A rebuild is needed after the map's deals change, and before a removed
 * deal is freed.
 */
#include "trade/ui_deal_list.h"

#include "app/morvena.h"
#include "app/ui/ui_scroll_bar.h"
#include "hud/hud_drawing.h"
#include "text/translated.h"
#include "trade/ui_deal.h"
#include "trade/ui_world_map.h"

namespace {

// Rows are 64 high, so a step of 72 leaves a gap of 8.
constexpr float DEAL_ROW_STEP = 72.0f;
const vec3 kNoticeColour{0.78125f, 0.0f, 0.0f};

// River trade rests from November to February.
bool riverRests(int month) { return month == 10 || month == 11 || month == 0 || month == 1; }

} // namespace

uiDealList::uiDealList(const vec2& position, const vec2& size, const uiWorldMap& map)
    : uiBox(position, size), m_map(map)
{
    m_aRows.reserve(64);
}

bool uiDealList::showsWinterNotice() const
{
    const int town = m_map.m_iSelectedTown;
    if (!m_map.isTown(town) || !m_map.m_aTowns[town].m_bRiver || !riverRests(m_map.monthIndex())) return false;
    for (const deal* d : m_map.m_aDeals)
        if (d->m_iTown == town) return true;
    return false;
}

void uiDealList::showTown(const int& town)
{
    for (uiDeal* row : m_aRows) hud::deleteBox(row);
    m_aRows.resize(0);
    // Scrolling goes back to zero before the new rows are placed, because their positions are
    // worked out for an unscrolled list.
    resetScroll();
    m_vScrollOffset = vec2(0, 0);
    const float top = showsWinterNotice() ? hud::scaled(40) : 0.0f;
    for (deal* d : m_map.m_aDeals) {
        if (d->m_iTown != town) continue;
        const vec2 at =
            m_vPosition + vec2(hud::scaled(2), top + static_cast<float>(m_aRows.size()) * hud::scaled(DEAL_ROW_STEP));
        auto* row = new uiDeal(at, hud::scaledSize(260, 64), d);
        addChild(row);
        m_aRows.push(row);
    }
}

vec2 uiDealList::getContentSize()
{
    return vec2(m_vSize.x, static_cast<float>(m_aRows.size()) * hud::scaled(DEAL_ROW_STEP));
}

void uiDealList::setScrollOffset(const vec2& offset)
{
    // Old minus new: going from 0 to 30 gives -30 and moves the rows up by 30.
    const vec2 shift = m_vScrollOffset - offset;
    for (uiDeal* row : m_aRows) row->setPosition(row->m_vPosition + shift);
    m_vScrollOffset = offset;
}

void uiDealList::draw()
{
    if (!m_bVisible) return;
    const float centre = m_vPosition.x + 2.0f + (m_vSize.x - 4.0f) / 2.0f;
    // The scroll bar is a child too: the rows decide what the list shows.
    if (m_aRows.size() == 0) {
        if (!m_map.isTown(m_map.m_iSelectedTown)) return;
        const wstr none = translated("No active deals");
        hud::text(none, centre - hud::textWidth(none) / 2.0f, m_vPosition.y + 2.0f, hud::kBlack);
        return;
    }
    const int town = m_map.m_iSelectedTown;
    if (m_map.isTown(town) && m_map.m_aTowns[town].m_bRiver && riverRests(m_map.monthIndex())) {
        const wstr notice = translated("Trade by river is suspended until the next spring");
        hud::text(notice, centre - hud::textWidth(notice) / 2.0f, m_vPosition.y + 2.0f, kNoticeColour);
    }
    // Clipping keeps half-scrolled rows inside the list; it ends before the scroll bar, which is
    // drawn unclipped.
    setScissor();
    for (uiDeal* row : m_aRows) row->draw();
    disableScissor();
    if (m_pVScrollBar) m_pVScrollBar->draw();
}
