/*
 * Draws a seller's sales as a scrolling table, one row per record of this year's list, with last
 * year's amount taken from the same index. getContentSize and rowOrigin use the same step of 22
 * units, which must stay equal for the scroll range to fit the rows.
 */
#include "hud/ui_sale_records_list.h"

#include <cmath>

#include "core/number_text.h"
#include "ent/resource.h"
#include "hud/hud_drawing.h"
#include "world/map_view.h"

namespace {

const vec3 kLastYearGrey{0.234375f, 0.234375f, 0.234375f};

float R(float v) { return hud::scaled(v); }

wstr yearText(int year)
{
    wstr out;
    out.format(u"%d", year);
    return out;
}

} // namespace

vec2 uiSaleRecordsList::getContentSize()
{
    const int rows = m_pThisYear ? m_pThisYear->size() : 0;
    return vec2(R(260), std::round(22.0f * static_cast<float>(rows) * hud::scale()));
}

// The whole offset is rounded, not the single step, so errors don't add up: at scale 1.25 row 1
// starts at 28 and row 2 at 55.
vec2 uiSaleRecordsList::rowOrigin(int k) const
{
    return vec2(m_vPosition.x - m_vScrollOffset.x + R(2),
                m_vPosition.y - m_vScrollOffset.y + std::round(22.0f * static_cast<float>(k) * hud::scale()));
}

void uiSaleRecordsList::draw()
{
    if (!m_bVisible) return;
    const float x = m_vPosition.x;
    const float y = m_vPosition.y;
    const int year = gpMap ? gpMap->getYear() : 0;
    hud::text(hud::tr("Sold"), x + R(2), y - R(15), hud::kBlack);
    hud::text(yearText(year + 1720), x + R(100), y - R(15), kLastYearGrey);
    hud::text(yearText(year + 1721), x + R(150), y - R(15), hud::kBlack);
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.1f);

    // Set after the headings, which lie above the box.
    setScissor();
    const int rows = m_pThisYear ? m_pThisYear->size() : 0;
    for (int k = 0; k < rows; ++k) {
        const resourceStat& now = (*m_pThisYear)[k];
        // A missing or shorter list for last year reads as 0.
        const float before = m_pLastYear && k < m_pLastYear->size() ? (*m_pLastYear)[k].m_flAmount : 0.0f;
        const vec2 o = rowOrigin(k);
        hud::rect(o, vec2(m_vSize.x - R(4), R(20)), hud::kBlack, 0.1f);
        hud::text(ent::resource::getNameByValue(now.m_eType), o.x + R(2), o.y + R(4), hud::kBlack);
        hud::text(formatAmount(before), o.x + R(100), o.y + R(4), kLastYearGrey);
        hud::text(formatAmount(now.m_flAmount), o.x + R(150), o.y + R(4), hud::kBlack);
    }
    for (uiBox* child : m_aChildren) child->draw();
    disableScissor();
}
