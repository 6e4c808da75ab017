/*
 * Turns the town's stock totals and two years of resource records into table rows and paints them,
 * and also paints the bar of families by wealth. The table has one source, collectStatisticsRows,
 * which both measure and draw call, so the height that is scrolled and the rows that are painted
 * come from the same list. Rows are rebuilt at each call; what stays between frames is the content
 * height and the handle of the infinity image. A null gpMap counts as an empty world.
 */
#include "hud/ui_resource_stats.h"

#include "app/localisation.h"
#include "app/morvena.h"
#include "core/number_text.h"
#include "ent/resource.h"
#include "hud/hud_drawing.h"
#include "hud/town_census.h"
#include "hud/ui_state_popups.h"
#include "world/map_view.h"

#include <array>
#include <cmath>

namespace {

// A stock of exactly this amount is drawn as the infinity image instead of a number. A float holds
// 1e9 without rounding, so draw can compare for equality.
constexpr float kUnlimitedStock = 1e9f;
const vec3 kGrey{0.234375f, 0.234375f, 0.234375f};
const vec3 kRowHover{0.6171875f, 0.5234375f, 0.375f};

// The first record's amount of every resource in one list.
using amountTable = std::array<float, ent::resource::COUNT>;

// Spreads a list over an array indexed by type, so that later look-ups need no search. Types
// without a record stay 0. Records of 5 and then 7 for one type give 5.
amountTable firstAmounts(const chunk_array<resourceStat>& list)
{
    amountTable amounts{};
    std::array<bool, ent::resource::COUNT> seen{};
    for (const resourceStat& s : list) {
        const int t = static_cast<int>(s.m_eType);
        // The validity test has to come first, because t indexes both arrays.
        if (!ent::resource::isValidType(t) || seen[t]) continue;
        // Kept apart from the amounts because a first record may itself be 0, and it must still
        // shut out later ones.
        seen[t] = true;
        amounts[t] = s.m_flAmount;
    }
    return amounts;
}

// Index 1 is last year, 0 this year; "sold" is what production records and
// "bought" what citizens sold to the town.
struct yearlyTables {
    amountTable produced[2], spent[2], sold[2], exported[2], imported[2], bought[2];

    explicit yearlyTables(const uiMapView& w)
    {
        for (int year = 0; year < 2; ++year) {
            produced[year] = firstAmounts(w.m_aProducedStats[year]);
            spent[year] = firstAmounts(w.m_aSpentStats[year]);
            sold[year] = firstAmounts(w.m_aProductionStats[year]);
            exported[year] = firstAmounts(w.m_aExportedStats[year]);
            imported[year] = firstAmounts(w.m_aImportedStats[year]);
            bought[year] = firstAmounts(w.m_aSoldStats[year]);
        }
    }
};

wstr typeName(int type) { return ent::resource::getNameByValue(static_cast<ent::resource::type>(type)); }

} // namespace

std::vector<statisticsRow> collectStatisticsRows(const uiMapView& w)
{
    const yearlyTables t(w);
    std::vector<statisticsRow> rows;
    for (const resourceTotal& total : w.m_aResourceTotals) {
        const int type = total.m_iResource;
        if (!ent::resource::isValidType(type)) continue;
        statisticsRow row;
        row.m_iType = type;
        row.m_flStock = total.m_flTotal;
        float sum = 0.0f;
        // The year counts down while i counts up, so last year lands in the even slot of each pair
        // and this year in the odd one: spent goes to slots 2 and 3. The colours in draw depend on
        // this.
        for (int year = 1, i = 0; year >= 0; --year, ++i) {
            row.m_aflValues[0 + i] = t.produced[year][type];
            row.m_aflValues[2 + i] = t.spent[year][type];
            row.m_aflValues[4 + i] = t.sold[year][type];
            row.m_aflValues[6 + i] = t.exported[year][type];
            row.m_aflValues[8 + i] = t.imported[year][type] + t.bought[year][type];
        }
        for (float v : row.m_aflValues) sum += v;
        // A resource with no stock keeps its row if it moved in either year, so one used up last
        // year still shows.
        if (row.m_flStock == 0.0f && sum == 0.0f) continue;
        rows.push_back(row);
    }
    return rows;
}

// Each row takes 20 units before scaling: 7 rows at a UI scale of 1.5 make 210 pixels.
void uiResourceStats::measure()
{
    const int rows = gpMap ? static_cast<int>(collectStatisticsRows(*gpMap).size()) : 0;
    m_iContentHeight = static_cast<int>(std::round(rows * 20 * hud::scale()));
}

// The height is the one stored by the last measure or draw, and 0 before either has run.
vec2 uiResourceStats::getContentSize() { return vec2(hud::scaled(260), static_cast<float>(m_iContentHeight)); }

void uiResourceStats::draw()
{
    if (!m_bVisible) return;
    // Without a UI program the rows are still counted and the children still drawn; just the
    // painting here is left out. The same flag guards setScissor and disableScissor, which keeps
    // them paired.
    const bool painting = gpMorvena && gpMorvena->m_iUIProgram >= 0;
    if (painting) setScissor();
    const std::vector<statisticsRow> rows = gpMap ? collectStatisticsRows(*gpMap) : std::vector<statisticsRow>();
    const float x = m_vPosition.x;
    float y = m_vPosition.y - m_vScrollOffset.y;
    const vec2 pointer = gpMorvena ? gpMorvena->m_vPointer : vec2(-1, -1);
    const float rowStep = hud::scaled(20);
    static const float kValueX[statisticsRow::VALUES] = {180, 230, 280, 330, 380, 430, 480, 530, 580, 630};
    for (const statisticsRow& row : rows) {
        if (painting) {
            const float top = y + hud::scaled(1);
            // The lit band is 18 units high in a step of 20, so between two rows lies a strip
            // where neither lights up.
            const bool hovered = pointer.x >= x && pointer.x <= x + hud::scaled(650) && pointer.y >= top &&
                                 pointer.y <= top + hud::scaled(18);
            hud::rect(vec2(x, top), hud::scaledSize(670, 18), hovered ? kRowHover : hud::kBlack,
                      hovered ? 0.9f : 0.07f);
            drawResourceIcon(row.m_iType, vec2(x, top));
            hud::text(typeName(row.m_iType), x + hud::scaled(20), y, hud::kBlack);
            if (row.m_flStock == kUnlimitedStock) {
                // -1 means not fetched yet; the first unlimited row fetches the image and later
                // ones reuse the handle.
                if (m_iInfinity < 0) m_iInfinity = hud::texture("ui_inf.png");
                hud::tinted(m_iInfinity, vec2(x + hud::scaled(130), y + hud::scaled(4)), hud::scaledSize(8, 8),
                            hud::kBlack);
            } else {
                hud::text(formatAmount(row.m_flStock), x + hud::scaled(130), y, hud::kBlack);
            }
            for (int i = 0; i < statisticsRow::VALUES; ++i)
                hud::text(formatAmount(row.m_aflValues[i]), x + hud::scaled(kValueX[i]), y,
                          i % 2 == 0 ? kGrey : hud::kBlack);
        }
        y += rowStep;
    }
    // Same formula as in measure, so the scroll range follows rows that came or went since the
    // last frame.
    m_iContentHeight = static_cast<int>(std::round(static_cast<float>(rows.size()) * 20 * hud::scale()));
    const int count = m_aChildren.size();
    for (int i = 0; i < count; ++i) m_aChildren[i]->draw();
    if (painting) disableScissor();
}

void uiWealthGraph::draw()
{
    if (!m_bVisible) return;
    static const vec3 kClassColours[wealthClasses::CLASSES] = {{0.2578125f, 0.62890625f, 0.953125f},
                                                               {0.18359375f, 0.74609375f, 0.31640625f},
                                                               {0.8828125f, 0.78515625f, 0.1484375f},
                                                               {0.8828125f, 0.56640625f, 0.1484375f},
                                                               {0.8828125f, 0.30859375f, 0.1484375f}};
    hud::text(hud::tr("Wealth distribution:"), m_vPosition.x, m_vPosition.y - hud::scaled(15), hud::kBlack);
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.7f, morvena::kSkinButtonHover);
    const wealthClasses classes = gpMap ? classifyWealth(gpMap->m_aFamilies) : wealthClasses{};
    float s = 0.0f;
    // The family count is tested in the loop condition because it is the divisor below; with no
    // families just the heading and the empty bar appear.
    for (int i = 0; classes.m_iFamilies > 0 && i < wealthClasses::CLASSES; ++i) {
        // With 5 of 20 families in a class the share is 0.25, which on a 200-pixel bar is 50
        // pixels; s then moves on by 50 for the next class.
        const float share = static_cast<float>(classes.m_aiCount[i]) / static_cast<float>(classes.m_iFamilies);
        // An empty class has no width, and its label would fall on top of the next one's.
        if (share == 0.0f) continue;
        hud::rect(vec2(m_vPosition.x + s, m_vPosition.y), vec2(share * m_vSize.x, m_vSize.y), kClassColours[i] * 0.8f,
                  1.0f, morvena::kSkinButtonHover);
        hud::text(widenText(wealthClassLabel(i)), m_vPosition.x + s, m_vPosition.y + m_vSize.y * 0.5f, vec3(1, 1, 1));
        s += share * m_vSize.x;
    }
    uiBox::draw();
}
