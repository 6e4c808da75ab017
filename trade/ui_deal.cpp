/*
 * Turns a deal into the three centred lines of a list row: direction, good with progress, and
 * money. Nothing is cached, so each draw shows the deal's present figures and the pointer must
 * stay valid while the row is visible.
 */
#include "trade/ui_deal.h"

#include "app/morvena.h"
#include "hud/hud_drawing.h"
#include "text/translated.h"
#include "trade/deal.h"

int uiDeal::total(const deal& d)
{
    if (d.m_aItems.size() == 0) return d.m_iAmount;
    float sum = 0.0f;
    // The cut comes after each addition, so two items of 1.5 give 1, then 2.5 cut to 2, and not 3.
    for (const ent::resource& item : d.m_aItems) sum = static_cast<float>(static_cast<int>(sum + item.m_flAmount));
    return static_cast<int>(sum);
}

vec3 uiDeal::colour(const deal& d)
{
    return d.m_bImport ? vec3(0.67f * 0.9f, 0.53f * 0.9f, 0.15f * 0.9f)
                       : vec3(0.11f * 0.9f, 0.42f * 0.9f, 0.075f * 0.9f);
}

void uiDeal::lines(const deal& d, wstr out[3])
{
    const int all = total(d);
    out[0] = d.m_bImport ? translated("Import") : translated("Export");
    ent::resource named;
    named.m_eType = static_cast<ent::resource::type>(d.m_iResource);
    wstr progress;
    progress.format(translated(", %i of %i").c_str(), static_cast<int>(d.m_flTraded), all);
    out[1] = ent::resource::getName(named) + progress;
    // The money uses the uncut amount: 2.5 units handed over at 40 show as 2 in the progress line
    // but as 100.00 here.
    const double sofar = static_cast<double>(d.m_flPrice * d.m_flTraded);
    const double whole = static_cast<double>(d.m_flPrice * static_cast<float>(all));
    out[2].format((d.m_bImport ? translated("Spent %1.2f of %1.2f") : translated("Earned %1.2f of %1.2f")).c_str(),
                  sofar, whole);
}

void uiDeal::draw()
{
    if (!m_bVisible || !m_pDeal) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.1f, morvena::kSkinButtonHover);
    wstr texts[3];
    lines(*m_pDeal, texts);
    const vec3 tint = colour(*m_pDeal);
    // Each line is centred by its own width in its own font, so the widths must be measured with
    // the font that draws it.
    const float centre = m_vPosition.x + 2.0f + (m_vSize.x - 4.0f) / 2.0f;
    const struct {
        float dy;
        hud::fontSize font;
        vec3 colour;
    } styles[3] = {{2, hud::BIG_FONT, tint}, {22, hud::SMALL_FONT, hud::kBlack}, {38, hud::SMALL_FONT, tint}};
    for (int i = 0; i < 3; ++i)
        hud::text(texts[i], centre - hud::textWidth(texts[i], styles[i].font) / 2.0f, m_vPosition.y + styles[i].dy,
                  styles[i].colour, styles[i].font);
}
