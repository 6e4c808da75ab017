/*
 * Lays out and paints the queue section of a building panel: sliders on top, then one row per
 * batch. Rows are painted straight to the screen through hud calls and leave no boxes behind, so
 * the caller draws them again at each refresh. The icons of missing goods also exist as real
 * boxes, which carry the tooltips; addQueueControls makes their container and fillMissingBox
 * refills it. Both paths start from rowOrigin and the same right edge, which keeps the boxes on
 * top of the painted icons.
 */
#include "buildings/production/batch_queue_panel.h"

#include <algorithm>
#include <cmath>

#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/resource_tables.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "world/world_state.h"

namespace batchQueue {

namespace {

const vec3 kRowShade{0.0f, 0.0f, 0.0f};
const vec3 kBarBack{0.1f, 0.1f, 0.1f};
const vec3 kBarFill{0.35546875f, 0.44140625f, 0.57421875f};
constexpr float kBarWidth = 332.0f;

str iconOf(ent::resource::type type) { return ent::resource::getIcon(ent::resource{type, 0.0f, false, false}); }

vec2 at(const vec2& origin, float x, float y) { return origin + vec2(hud::scaled(x), hud::scaled(y)); }

} // namespace

vec2 rowOrigin(const uiBox& panel, int index)
{
    // Offsets are summed unscaled and scaled once, so row 2 lies 205 + 54 * 2 = 313 units below
    // the panel's top edge.
    return panel.m_vPosition + vec2(hud::scaled(ROW_X), hud::scaled(FIRST_ROW_Y + ROW_STEP * index));
}

uiBox* addQueueControls(uiBuildingProperties& panel, int maxBatchesScale, int maxBatches, int batchSize,
                        std::function<void(int)> onMaxBatches, std::function<void(int)> onBatchSize)
{
    panel.addChild(
        new uiStatic(townParts::panelPoint(panel, 50, 105), hud::scaledSize(200, 18), hud::tr("Max. batches:"), false));
    townParts::addCountSlider(panel, 120, static_cast<float>(maxBatchesScale), maxBatches, std::move(onMaxBatches));
    panel.addChild(
        new uiStatic(townParts::panelPoint(panel, 50, 150), hud::scaledSize(100, 18), hud::tr("Batch size: "), false));
    townParts::addCountSlider(panel, 165, static_cast<float>(MAX_BATCH_SIZE), batchSize, std::move(onBatchSize));
    // Starts at the panel's corner without children; fillMissingBox moves it over a row once
    // something is missing.
    auto* missing = new uiBox(townParts::panelPoint(panel, 0, 0), hud::scaledSize(ROW_WIDTH, ROW_HEIGHT));
    panel.addChild(missing);
    return missing;
}

void drawBatchRow(const uiBox& panel, int index, const row& r) { drawBatchRowAt(rowOrigin(panel, index), index, r); }

void drawBatchRowAt(const vec2& o, int index, const row& r)
{
    hud::rect(o, hud::scaledSize(ROW_WIDTH, ROW_HEIGHT), kRowShade, 0.2f);
    const wstr title = r.title.isEmpty() ? batchTitle(index, u":") : r.title;
    hud::text(title, o.x + hud::scaled(4), o.y + hud::scaled(4), hud::kBlack);
    wstr size = hud::tr("Batch size: ");
    size += formatAmount(std::floor(r.amount));
    hud::text(size, o.x + hud::scaled(336) - hud::textWidth(size), o.y + hud::scaled(4), hud::kBlack);
    hud::rect(at(o, 4, 20), hud::scaledSize(kBarWidth, 5), kBarBack, 1.0f);
    // A progress of -1, as queued batches carry, becomes 0 here and leaves the bar's back bare.
    const float filled = std::clamp(r.progress, 0.0f, 1.0f);
    if (filled > 0.0f) hud::rect(at(o, 4, 20), hud::scaledSize(filled * kBarWidth, 5), kBarFill, 1.0f);
    hud::text(r.status, o.x + hud::scaled(4), o.y + hud::scaled(28), hud::kBlack);
    // Icons are right-aligned to 336, the bar's right edge (4 + 332): two of them start at 288 and
    // 312. Keep this in step with fillMissingBox, or the tooltips slip off the pictures.
    const float first = 336.0f - ICON_STEP * static_cast<float>(r.missing.size());
    for (std::size_t k = 0; k < r.missing.size(); ++k)
        hud::image(hud::texture(iconOf(r.missing[k])), at(o, first + ICON_STEP * k, 28),
                   hud::scaledSize(ICON_SIZE, ICON_SIZE));
}

wstr batchTitle(int index, const char16_t* tail)
{
    wstr title = hud::tr("Batch");
    wstr number;
    number.format(u" %i", index + 1);
    title += number;
    title += wstr(tail);
    return title;
}

wstr untilMonthText(const char* prefix, double remaining)
{
    static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    const double now = gpWorld ? gpWorld->getGameTime() : 0.0;
    // One month is 1 / 0.0006, about 1667, time units. At now = 10000 and remaining = 6000 the
    // product is 9.6, so month 9, October.
    const double month = std::floor((now + remaining) * 0.0006);
    // Casting infinity or NaN to int is undefined, so those fall back to January; the + 12 below
    // lifts a negative remainder back into the table.
    const int index = std::isfinite(month) ? static_cast<int>(std::fmod(month, 12.0)) : 0;
    wstr text = hud::tr(prefix);
    text += hud::tr(kMonths[(index + 12) % 12], "until@");
    return text;
}

void fillMissingBox(uiBox& panel, uiBox& box, int index, const std::vector<shortage>& missing)
{
    while (!box.m_aChildren.isEmpty()) hud::deleteBox(box.m_aChildren[box.m_aChildren.size() - 1]);
    if (missing.empty()) return;
    box.setPosition(rowOrigin(panel, index));
    const float first = 336.0f - ICON_STEP * static_cast<float>(missing.size());
    for (std::size_t k = 0; k < missing.size(); ++k) {
        const shortage& s = missing[k];
        auto* icon = new uiBox(at(box.m_vPosition, first + ICON_STEP * k, 28), hud::scaledSize(ICON_SIZE, ICON_SIZE));
        icon->m_iTexture = hud::texture(iconOf(s.type));
        wstr tip = ent::resource::getNameByValue(s.type);
        wstr counts;
        // Stock is cut and the need rounded, so 249.9 of 250 reads 249/250 and the shortage does
        // not look covered.
        counts.format(u" %i/%i", static_cast<int>(s.stock), static_cast<int>(std::lround(s.amount)));
        tip += counts;
        icon->setTooltip(tip, wstr());
        box.addChild(icon);
    }
}

} // namespace batchQueue
