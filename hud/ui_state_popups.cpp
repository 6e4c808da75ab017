/*
 * Draws the two popups of the state bar. The population popup counts the adults at each draw and
 * reads the vacancy and job seeker figures from the map. The economy popup puts layout and
 * painting into one pass, drawRows, so its size and its rows come from the same arithmetic. The
 * icon drawing here also serves the statistics list.
 */
#include "hud/ui_state_popups.h"

#include "app/morvena.h"
#include "core/number_text.h"
#include "ent/resource.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/town_census.h"
#include "render/migration_status.h"
#include "world/map_view.h"

#include <cmath>

namespace {

// A total equal to this is shown as the infinity image.
constexpr float kUnlimited = 1e9f;

wstr filled(const char* format, int value)
{
    wstr out;
    out.format(format, value);
    return out;
}

void popupText(const wstr& text, const uiBox& box, float x, float y)
{
    hud::text(text, box.m_vPosition.x + hud::scaled(x), box.m_vPosition.y + hud::scaled(y), hud::kParchment);
}

void popupText(const char* text, const uiBox& box, float x, float y) { popupText(hud::tr(text), box, x, y); }

} // namespace

// An index outside the icon list, or no map, draws nothing, so callers can pass a type unchecked.
void drawResourceIcon(int type, const vec2& position)
{
    if (!gpMap || type < 0 || type >= gpMap->m_aResourceIcons.size()) return;
    hud::image(gpMap->m_aResourceIcons[type].m_iTexture, position, hud::scaledSize(15, 15));
}

void uiPopulationPopup::draw()
{
    if (!m_bVisible) return;
    if (gpMorvena && gpMorvena->m_iUIProgram >= 0) drawDarkFrame(m_vPosition, m_vSize);
    if (gpMap) {
        const adultCount adults = countAdults(gpMap->m_aEnts);
        popupText(hud::trFormat("%i adults (%i men and %i women)", adults.m_iAdults, adults.m_iMen, adults.m_iWomen),
                  *this, 10, 10);
        popupText("Total", *this, 120, 30);
        popupText("Men", *this, 190, 30);
        popupText("Women", *this, 260, 30);
        popupText("Open vacancies:", *this, 10, 50);
        popupText(filled("%i", gpMap->m_iVacancyCount), *this, 130, 50);
        popupText(filled("%i", gpMap->m_iVacanciesMen), *this, 200, 50);
        popupText(filled("%i", gpMap->m_iVacanciesWomen), *this, 270, 50);
        popupText("Looking for job:", *this, 10, 70);
        popupText(filled("%i", gpMap->m_iJobSeekers), *this, 130, 70);
        popupText(filled("%i", gpMap->m_iJobSeekersMen), *this, 200, 70);
        popupText(filled("%i", gpMap->m_iJobSeekersWomen), *this, 270, 70);
        drawMigrationStatus(m_vPosition + hud::scaledSize(10, 110), true, false);
    }
    uiBox::draw();
}

void uiEconomyPopup::layout() { drawRows(false); }

void uiEconomyPopup::draw()
{
    if (!m_bVisible) return;
    // The frame goes first to lie behind the text, and so takes the size that the previous layout
    // or draw left in m_vSize.
    if (gpMorvena && gpMorvena->m_iUIProgram >= 0) drawDarkFrame(m_vPosition, m_vSize);
    drawRows(true);
    uiBox::draw();
}

void uiEconomyPopup::drawRows(bool paint)
{
    const float s = hud::scale();
    // This divides the row count below, so it has to be at least 1.
    const int rows = economyRowsPerColumn(hud::screenHeight(), m_vPosition.y, s);
    int shown = 0;
    if (paint && gpMap) {
        popupText(hud::trFormat("Treasury: %1.2f", static_cast<double>(gpMap->m_flTreasury)), *this, 10, 10);
        popupText("Total stored resources:", *this, 10, 40);
    }
    if (gpMap) {
        for (const resourceTotal& total : gpMap->m_aResourceTotals) {
            // Resources at zero take no cell, which is why the position comes from shown and not
            // from the list index.
            if (total.m_flTotal == 0.0f) continue;
            // With 25 rows to a column, the 27th resource shown has index 26 and goes to column 1,
            // row 1.
            const int column = shown / rows, row = shown % rows;
            ++shown;
            // Skipped after the counting, so that layout arrives at the same size as draw.
            if (!paint) continue;
            const float x = m_vPosition.x + std::round((column * 200 + 10) * s);
            const float y = m_vPosition.y + std::round((row * 20 + 60) * s);
            drawResourceIcon(total.m_iResource, vec2(x, y + hud::scaled(1)));
            hud::text(ent::resource::getNameByValue(static_cast<ent::resource::type>(total.m_iResource)),
                      x + hud::scaled(20), y, hud::kParchment);
            if (total.m_flTotal == kUnlimited) {
                if (m_iInfinity < 0) m_iInfinity = hud::texture("ui_inf.png");
                hud::tinted(m_iInfinity, vec2(x + hud::scaled(140), y + hud::scaled(4)), hud::scaledSize(8, 8),
                            hud::kParchment);
            } else {
                hud::text(formatAmount(total.m_flTotal), x + hud::scaled(140), y, hud::kParchment);
            }
        }
    }
    // Taking 1 off keeps a column that is exactly full from opening an empty one: with 25 rows, 25
    // resources need one column and 26 need two.
    const int lastColumn = shown > 0 ? (shown - 1) / rows : 0;
    const int tallest = shown < rows ? shown : rows;
    // At scale 1, 30 resources in columns of 25 give 410 by 565; with none the popup is still 210
    // by 65.
    m_vSize = vec2(std::round(((lastColumn + 1) * 200 + 10) * s), std::round((tallest * 20 + 65) * s));
}
