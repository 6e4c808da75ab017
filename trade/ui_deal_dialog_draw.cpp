/*
 * Paints the deal dialog in layers and works out where its texts go. draw() takes the figures
 * once, then lays down the dimming, the picture, the stripes, a first batch of texts, the icon,
 * the child boxes and a second batch that must stay readable on top of them. texts() only builds a
 * batch and paints nothing. Rows, price and sum share one vertical grid that follows from
 * rowCount(), and drawStripes() repeats that grid, so the two must change together.
 */
#include "trade/ui_deal_dialog.h"

#include "app/morvena.h"
#include "hud/hud_drawing.h"
#include "text/translated.h"
#include "world/map_view.h"

namespace {

const vec3 kDealLabelColour{0.33984375f, 0.1328125f, 0.1328125f};
const vec3 kDealTitleColour{0.2f, 0.2f, 0.2f};
const vec3 kDealWarningColour{0.78125f, 0.0f, 0.0f};

wstr wholeNumber(int value)
{
    wstr text;
    text.format("%i", value);
    return text;
}

// The cast matches what %f takes through a variable argument list; 12.5 becomes "12.50".
wstr money(float value)
{
    wstr text;
    text.format("%1.2f", static_cast<double>(value));
    return text;
}

} // namespace

// Rows start 140 units below the frame's top and lie 25 apart. With three rows the price is at 140
// + 75 = 215 and the sum at 165 + 75 = 240.
chunk_array<worldMapPanelText> uiDealDialog::texts(const dealDialogFigures& figures, bool overChildren) const
{
    chunk_array<worldMapPanelText> out;
    const int n = rowCount();
    const float step = scaled(25);
    const float rowY = m_vFramePosition.y + scaled(140);
    const float labelRight = m_vFramePosition.x + scaled(145);
    // Subtracting the text's width makes labels of any length end at 145, ten units left of the
    // column at 155.
    auto rightAligned = [&](const wstr& text, float y) {
        return panelText(text, vec2(labelRight - hud::textWidth(text, hud::BIG_FONT), y), hud::BIG_FONT, hud::kBlack);
    };
    auto centred = [&](const wstr& text, float y, hud::fontSize font, const vec3& colour) {
        const float x = m_vFramePosition.x + (m_vFrameSize.x - hud::textWidth(text, font)) / 2.0f;
        return panelText(text, vec2(x, y), font, colour);
    };
    if (overChildren) {
        out.push(panelText(translated("Amount:"), at(155, 120), hud::SMALL_FONT, kDealLabelColour));
        for (int r = 0; r < n; ++r) {
            const wstr label = rowLabel(r);
            // A row without a label still takes its 25 units, since the height comes from r and
            // not from the labels drawn.
            if (!label.isEmpty()) out.push(rightAligned(label, rowY + step * r));
        }
        if (!figures.m_sWarning.isEmpty())
            out.push(centred(figures.m_sWarning, m_vFramePosition.y + m_vFrameSize.y - scaled(90), hud::BIG_FONT,
                             kDealWarningColour));
        return out;
    }
    out.push(centred(translated("Make a deal"), m_vFramePosition.y + scaled(23), hud::TITLE_FONT, kDealTitleColour));
    out.push(panelText(translated("Product:"), at(65, 75), hud::SMALL_FONT, kDealLabelColour));
    ent::resource named;
    named.m_eType = m_eResource;
    out.push(panelText(ent::resource::getName(named), at(90, 90), hud::BIG_FONT, hud::kBlack));
    out.push(panelText(m_bBuy ? translated("Seller:") : translated("Buyer:"), at(315, 75), hud::SMALL_FONT,
                       kDealLabelColour));
    // The town index is checked because it is used directly on the map's array.
    if (m_map.isTown(m_iTown))
        out.push(panelText(m_map.m_aTowns[m_iTown].m_sName, at(315, 90), hud::BIG_FONT, hud::kBlack));
    out.push(panelText(m_bBuy ? translated("Can buy:") : translated("Can sell:"), at(240, 120), hud::SMALL_FONT,
                       kDealLabelColour));
    // Live chickens are not among the species isLivestock() covers, yet they are animals and need
    // the livestock heading.
    const bool animals = isLivestock(m_eResource) || m_eResource == ent::resource::LIVE_CHICKEN;
    out.push(panelText(animals ? translated("Town's livestock:") : translated("Town's storage:"), at(330, 120),
                       hud::SMALL_FONT, kDealLabelColour));
    out.push(panelText(translated("In export stock:"), at(430, 120), hud::SMALL_FONT, kDealLabelColour));
    for (int r = 0; r < n; ++r) {
        const float y = rowY + step * r;
        out.push(
            panelText(wholeNumber(static_cast<int>(maxAmount(r))), vec2(at(240, 0).x, y), hud::BIG_FONT, hud::kBlack));
        out.push(panelText(wholeNumber(figures.m_aiOurs[r]), vec2(at(330, 0).x, y), hud::BIG_FONT, hud::kBlack));
    }
    // One export figure serves the whole product, so it stands outside the loop at the height of
    // the first row.
    out.push(panelText(wholeNumber(figures.m_iExportStock), at(430, 140), hud::BIG_FONT, hud::kBlack));
    out.push(rightAligned(translated("Price per unit:"), rowY + step * n));
    out.push(panelText(money(m_flPrice), vec2(at(155, 0).x, rowY + step * n), hud::BIG_FONT, hud::kBlack));
    const float sumY = m_vFramePosition.y + scaled(165) + step * n;
    out.push(rightAligned(translated("Sum:"), sumY));
    out.push(panelText(money(sum()), vec2(at(155, 0).x, sumY), hud::BIG_FONT, hud::kBlack));
    return out;
}

void uiDealDialog::draw()
{
    // Leaving here also spares a hidden dialog the count over agents and buildings.
    if (!m_bVisible) return;
    // Counted once for the frame, whatever the rows drawn.
    const dealDialogFigures counted = figures();
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.5f);
    drawBackground();
    drawStripes();
    drawTexts(texts(counted, false));
    // The kind is the index into the icons; a kind of zero or beyond the array gets no icon.
    if (m_eResource > 0 && m_eResource < m_world.m_aResourceIcons.size())
        hud::image(m_world.m_aResourceIcons[m_eResource].m_iTexture, at(65, 90), vec2(scaled(20), scaled(20)));
    uiBox::draw();
    drawTexts(texts(counted, true));
}

void uiDealDialog::drawBackground()
{
    // The picture's size is chosen once, by the scale of the first frame.
    if (m_iBackground < 0)
        m_iBackground =
            m_world.loadTexture(str(hud::scale() <= 1.0f ? "ui_deal_bg1080.png" : "ui_deal_bg4k.png"), false, false);
    // Either picture is stretched to the frame, so the choice of file does not move the layout.
    hud::image(m_iBackground, m_vFramePosition, m_vFrameSize, 1.0f);
}

void uiDealDialog::drawStripes()
{
    // One stripe a row, then the price and the sum.
    const vec2 size(scaled(490), scaled(24));
    // Stripes begin at 139, one unit above the texts at 140, with the same step of 25. A single
    // row gives three stripes, at 139, 164 and 189.
    for (int r = 0; r < rowCount() + 2; ++r)
        hud::rect(at(20, 139) + vec2(0, scaled(25) * r), size, hud::kBlack, 0.15f, morvena::kSkinButtonHover);
}

void uiDealDialog::drawTexts(const chunk_array<worldMapPanelText>& texts)
{
    for (const worldMapPanelText& t : texts)
        hud::text(t.m_sText, t.m_vAt.x, t.m_vAt.y, t.m_vColour, static_cast<hud::fontSize>(t.m_iFont));
}
