/*
 * Shows the town's economy and population in a large modal panel and lets the player change wages,
 * prices and taxes. m_iPage picks which page draw() paints, and the figures are read from gpMap
 * during drawing, so no copy of them has to be kept in step. Buttons made by build() write
 * straight into the map's fields, and the next draw shows the result. The resource list and the
 * wealth graph are made on first use, one in update() and the other while the population page is
 * drawn. Positions are written in unscaled panel units and turned into screen coordinates by at().
 */
#include "hud/ui_control_panel.h"

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/town_census.h"
#include "hud/ui_resource_stats.h"
#include "render/migration_status.h"
#include "world/map_view.h"
#include "world/searches.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3 kTitleColour{0.2f, 0.2f, 0.2f};
const vec3 kGrey{0.234375f, 0.234375f, 0.234375f};
const vec3 kGreen{0.0f, 0.5f, 0.0f};
const vec3 kRed{0.5f, 0.0f, 0.0f};
const vec3 kChartColour{0.5f, 0.1f, 0.1f};

// Guards the text calls made directly on gpMorvena, which is null-checked here before its UI
// program is tested.
bool painting() { return gpMorvena && gpMorvena->m_iUIProgram >= 0; }

int gPanelImage = -1;
// The map for which gPanelImage was looked up. It is only compared with gpMap, never dereferenced,
// so it may outlive that map.
const void* gPanelImageWorld = nullptr;

// One line of the money box: a field of both years' records.
struct moneyRow {
    float y;
    float x;
    const char* label;
    int field; // -1 for the balance
    int tint;  // 0 black, 1 green, 2 red
};

// Totals stand at x 730 and the items under them at 740, which gives the indent. Rows are drawn at
// their own y, so a new row needs the later ones moved down by hand.
const moneyRow kMoneyRows[] = {
    {140, 730, "Income:", moneyStats::INCOME, 1},
    {160, 740, "Housing rent:", moneyStats::HOUSING_RENT, 0},
    {180, 740, "Land tax:", moneyStats::LAND_TAX, 0},
    {200, 740, "Wealth tax:", moneyStats::WEALTH_TAX, 0},
    {220, 740, "Taverns tax:", moneyStats::TAVERNS_TAX, 0},
    {240, 740, "Local sales:", moneyStats::LOCAL_SALES, 0},
    {260, 740, "Export:", moneyStats::EXPORT, 0},
    {280, 730, "Expenses:", moneyStats::EXPENSES, 2},
    {300, 740, "Import:", moneyStats::IMPORT, 0},
    {320, 740, "Salary:", moneyStats::SALARY, 0},
    {340, 740, "Messengers:", moneyStats::MESSENGERS, 0},
    {360, 740, "Financial help:", moneyStats::FINANCIAL_HELP, 0},
    {380, 740, "Local purchases:", moneyStats::LOCAL_PURCHASES, 0},
    {400, 730, "Balance:", -1, 0},
};

// The balance is computed rather than stored, so the negative field must be caught before it is
// used as an index.
float moneyValue(const moneyStats& m, int field)
{
    return field < 0 ? m.balance() : m[static_cast<moneyStats::field>(field)];
}

// The balance is coloured by its sign, and exactly zero counts as red. Other rows keep their fixed
// tint whatever the amount.
vec3 valueColour(const moneyRow& row, float value)
{
    if (row.field < 0) return value > 0.0f ? kGreen : kRed;
    return row.tint == 1 ? kGreen : row.tint == 2 ? kRed : hud::kBlack;
}

// The settings box: label, how the value reads, and whether it has buttons.
struct settingLine {
    float y;
    const char* label;
    // A pointer to member lets the static table serve whichever map is current when it is read.
    float uiMapView::*value;
    float factor;
    bool percent;
};

// The managers' wage has no field of its own: it is the basic wage times 1.5, so 2.00 shows as
// 3.00 on the next row and both move together. The other rows share their y with an entry of
// gEconomySettings, and the two tables must be changed together to keep the buttons beside their
// text.
const settingLine kSettingLines[] = {
    {440, "Basic monthly wage:", &uiMapView::m_flBasicWage, 1.0f, false},
    {460, "Managers wage:", &uiMapView::m_flBasicWage, 1.5f, false},
    {480, "Laborers wage:", &uiMapView::m_flLaborerWage, 1.0f, false},
    {515, "Market products price:", &uiMapView::m_flMarketPriceFactor, 1.0f, true},
    {540, "Purchase from citizens price:", &uiMapView::m_flPurchasePriceFactor, 1.0f, true},
    {565, "Village house rent:", &uiMapView::m_flHouseRent, 1.0f, false},
    {590, "Land tax:", &uiMapView::m_flLandTax, 1.0f, false},
    {615, "Wealth tax (100+):", &uiMapView::m_flWealthTax, 1.0f, false},
    {640, "Taverns tax:", &uiMapView::m_flTavernTax, 1.0f, false},
};

wstr settingText(const settingLine& line, const uiMapView& w)
{
    const float v = w.*line.value * line.factor;
    wstr out;
    // Rounded, not truncated: a factor stored just below 1.1 would otherwise read 109% instead of
    // 110%.
    if (line.percent)
        out.format("%i%%", static_cast<int>(std::round(100.0f * v)));
    else
        out.format("%1.2f", static_cast<double>(v));
    return out;
}

wstr amountText(float v)
{
    wstr out;
    out.format("%1.2f", static_cast<double>(v));
    return out;
}

} // namespace

// The settings that get buttons: the field, the change for one click and the row's y in panel
// units.
const economySetting gEconomySettings[8] = {
    {&uiMapView::m_flBasicWage, 0.1f, 440},         {&uiMapView::m_flLaborerWage, 0.1f, 480},
    {&uiMapView::m_flMarketPriceFactor, 0.1f, 515}, {&uiMapView::m_flPurchasePriceFactor, 0.1f, 540},
    {&uiMapView::m_flHouseRent, 0.05f, 565},        {&uiMapView::m_flLandTax, 0.05f, 590},
    {&uiMapView::m_flWealthTax, 0.05f, 615},        {&uiMapView::m_flTavernTax, 0.05f, 640},
};

// Shift makes one click worth ten steps, so a step of 0.05 becomes 0.5. Lowering stops at zero:
// 0.3 less a shifted step of 0.1 gives 0, not -0.7. Raising has no upper limit here.
void adjustEconomySetting(float& value, float step, bool shift, bool plus)
{
    const double by = static_cast<double>(step) * (shift ? 10.0 : 1.0);
    if (plus)
        value = static_cast<float>(static_cast<double>(value) + by);
    else
        value = static_cast<float>(std::max(0.0, static_cast<double>(value) - by));
}

uiControlPanel::uiControlPanel(const vec2& framePosition, const vec2& frameSize)
    : uiModalDialog(framePosition, frameSize)
{
    // The flag is set directly, so the modal stack is not touched during construction and the
    // first setVisible(true) is seen as a change.
    m_bVisible = false;
}

vec2 uiControlPanel::at(float x, float y) const { return m_vFramePosition + hud::scaledSize(x, y); }

// Adds a minus and a plus button for each setting, sixteen in all. A second call would add another
// set on top, as nothing is cleared first.
void uiControlPanel::build()
{
    for (const economySetting& setting : gEconomySettings) {
        for (int plus = 0; plus < 2; ++plus) {
            auto* button = new uiButton40(at(plus ? 954 : 930, setting.y));
            button->m_iIcon = hud::texture(plus ? "ui_button_40_plus.png" : "ui_button_40_minus.png");
            float uiMapView::*value = setting.value;
            const float step = setting.step;
            // The handler holds the member pointer and the step, not a map, so a click changes the
            // map that is current at that moment and does nothing when there is none.
            button->setOnClick([value, step, plus](uiBox*) {
                if (gpMap) adjustEconomySetting(gpMap->*value, step, gpMap->m_bShiftDown, plus != 0);
            });
            addChild(button);
            // Kept as well as added, so that drawSettingsBox() can show and hide these buttons as
            // a group.
            m_aAdjustButtons.push(button);
        }
    }
}

// Presses and pointer moves over the panel stay with it: the map behind
// never sees them, and leaving the frame does not close it.
bool uiControlPanel::onLeftDown() { return true; }

bool uiControlPanel::onRightDown() { return true; }

bool uiControlPanel::onMouseMove(const vec2&) { return true; }

// The wheel never zooms the map behind the panel.
bool uiControlPanel::onWheel(const float& notches)
{
    // The children still get the wheel, but their answer is dropped because the panel takes the
    // event either way.
    uiBox::onWheel(notches);
    return true;
}

// Repeating the present state does nothing, which keeps a second hide away from the modal
// handling. Without gpMorvena there is no stack to maintain, so only the plain box is switched.
void uiControlPanel::setVisible(bool visible)
{
    if (visible == m_bVisible) return;
    if (!gpMorvena) {
        uiBox::setVisible(visible);
        return;
    }
    // Hidden while another dialog is the current one: the panel takes just itself off the stack
    // and skips the modal base, leaving the current dialog in place.
    if (!visible && gpMorvena->m_pModalDialog != this) {
        gpMorvena->m_aModalStack.removeAll(this);
        uiBox::setVisible(false);
        return;
    }
    uiModalDialog::setVisible(visible);
}

void uiControlPanel::update()
{
    // Made once, the first time the economy page is updated, and kept as a child afterwards.
    if (m_iPage == ECONOMY && !m_pResourceStats) {
        m_pResourceStats = new uiResourceStats(at(30, 130), hud::scaledSize(670, 500));
        addChild(m_pResourceStats);
    }
    uiBox::update();
}

void uiControlPanel::draw()
{
    if (!m_bVisible) return;
    hud::rect(m_vPosition, m_vSize, hud::kBlack, 0.5f);
    // The image is looked up again when the map changes or no valid index is held. The scale at
    // that moment decides between the two sizes.
    if (gPanelImageWorld != gpMap || gPanelImage < 0) {
        gPanelImage = hud::texture(hud::scale() <= 1.0f ? "ui_control_panel1080.png" : "ui_control_panel4k.png");
        gPanelImageWorld = gpMap;
    }
    hud::image(gPanelImage, m_vFramePosition, m_vFrameSize);
    if (m_iPage == ECONOMY)
        drawEconomyPage();
    else if (m_iPage == POPULATION)
        drawPopulationPage();
    // The children come last, over the page. The page code has by then set the buttons' visibility
    // and added the graph if needed, so both take effect in this same frame.
    uiBox::draw();
}

void uiControlPanel::drawTitle(const char* title)
{
    const wstr text = hud::tr(title);
    // The width must be measured in the font used for drawing, or the title would sit off centre.
    const float x = m_vFramePosition.x + m_vFrameSize.x * 0.5f - hud::textWidth(text, hud::TITLE_FONT) * 0.5f;
    hud::text(text, x, m_vFramePosition.y + hud::scaled(35), kTitleColour, hud::TITLE_FONT);
}

void uiControlPanel::drawEconomyPage()
{
    drawTitle("ECONOMY");
    static const struct {
        float x;
        const char* label;
    } kHeadings[] = {{150, "Stored"}, {200, "Produced"}, {300, "Spent"},
                     {400, "Sold"},   {500, "Exported"}, {600, "Imported"}};
    // Headings and years stand over the list's columns, in frame x.
    const float left = m_vFramePosition.x;
    const float headY = m_vFramePosition.y + hud::scaled(90);
    for (const auto& h : kHeadings) hud::text(hud::tr(h.label), left + hud::scaled(h.x), headY, hud::kBlack);
    // Year 0 of the map reads as 1721 beside 1720; without a map the same pair is shown.
    const int year = (gpMap ? gpMap->getYear() : 0) + 1721;
    for (int column = 0; column < 5; ++column) {
        wstr previous, current;
        previous.format("%d", year - 1);
        current.format("%d", year);
        // Stored has no yearly pair, so the columns begin under Produced. Column 2 gives x 400,
        // with last year at 400 and this year at 450, both under Sold.
        const float x = 200.0f + 100.0f * static_cast<float>(column);
        hud::text(previous, left + hud::scaled(x), headY + hud::scaled(18), kGrey);
        hud::text(current, left + hud::scaled(x + 50), headY + hud::scaled(18), hud::kBlack);
    }
    drawMoneyBox();
    drawSettingsBox();
}

void uiControlPanel::drawMoneyBox()
{
    hud::rect(at(720, 90), hud::scaledSize(330, 330), hud::kBlack, 0.1f, morvena::kSkinButtonHover);
    if (!gpMap) return;
    const uiMapView& w = *gpMap;
    const auto label = [&](const wstr& text, float x, float y, const vec3& colour) {
        const vec2 p = at(x, y);
        hud::text(text, p.x, p.y, colour);
    };
    label(hud::trFormat("Treasury: %1.2f", static_cast<double>(w.m_flTreasury)), 730, 100, hud::kBlack);
    label(hud::tr("Previous year"), 880, 120, hud::kBlack);
    label(hud::tr("This year"), 980, 120, hud::kBlack);
    for (const moneyRow& row : kMoneyRows) {
        // The balance label has tint 0 and stays black, though its amounts turn green or red. For
        // tinted rows the 0.0f is a filler, since their colour does not depend on the value.
        label(hud::tr(row.label), row.x, row.y, row.tint == 0 ? hud::kBlack : valueColour(row, 0.0f));
        if (!painting()) continue;
        const float last = moneyValue(w.m_moneyLastYear, row.field);
        const float now = moneyValue(w.m_moneyThisYear, row.field);
        gpMorvena->drawTextRight(amountText(last), at(930, 0).x, at(0, row.y).y, valueColour(row, last),
                                 gpMorvena->m_fontSmall);
        gpMorvena->drawTextRight(amountText(now), at(1020, 0).x, at(0, row.y).y, valueColour(row, now),
                                 gpMorvena->m_fontSmall);
    }
}

void uiControlPanel::drawSettingsBox()
{
    // Looked up at each draw, so the buttons appear or vanish as the town hall does. It can be
    // true only with a map, which is what allows gpMap to be dereferenced further down.
    const bool townHall = gpMap && findTownHall() != nullptr;
    for (uiButton40* button : m_aAdjustButtons) button->m_bVisible = townHall;
    if (!townHall) {
        hud::rect(at(720, 430), hud::scaledSize(330, 50), hud::kBlack, 0.1f, morvena::kSkinButtonHover);
        if (painting())
            gpMorvena->drawTextBox(hud::tr("Build the town hall to gain more control over economy"), at(730, 440),
                                   hud::scaled(320), false, hud::kBlack, gpMorvena->m_fontSmall, false, false);
        return;
    }
    hud::rect(at(720, 430), hud::scaledSize(330, 240), hud::kBlack, 0.1f, morvena::kSkinButtonHover);
    for (const settingLine& line : kSettingLines) {
        const vec2 p = at(730, line.y);
        hud::text(hud::tr(line.label), p.x, p.y, hud::kBlack);
        hud::text(settingText(line, *gpMap), at(870, 0).x, p.y, hud::kBlack);
    }
}

void uiControlPanel::drawPopulationPage()
{
    drawTitle("POPULATION");
    if (!m_pWealthGraph) {
        m_pWealthGraph = new uiWealthGraph(at(400, 380), hud::scaledSize(280, 80));
        addChild(m_pWealthGraph);
    }
    if (!gpMap) return;
    // A fresh census is taken for each draw, and the whole page uses this one result, so its chart
    // and its figures agree.
    const townCensus c = takeCensus(gpMap->m_aEnts);
    const auto line = [&](const wstr& text, float x, float y) {
        const vec2 p = at(x, y);
        hud::text(text, p.x, p.y, hud::kBlack);
    };
    line(hud::tr("Age breakdown:"), 60, 100);
    hud::rect(at(60, 120), hud::scaledSize(960, 200), hud::kBlack, 0.1f, morvena::kSkinButtonHover);
    const int columns = c.columns();
    const int tallest = c.tallestColumn();
    const float step = hud::scaled(960) / static_cast<float>(columns);
    const float baseline = m_vFramePosition.y + hud::scaled(320);
    const float left = m_vFramePosition.x + hud::scaled(60);
    // With nobody to count, tallest is 0 and the bars are skipped, which avoids dividing by zero
    // below.
    for (int i = 0; i < columns && tallest > 0; ++i) {
        // The chart may have more columns than the census has ages; the extra ones count as empty
        // instead of reading past the array.
        const int count = i < townCensus::AGES ? c.m_aiAges[i] : 0;
        // The tallest column fills the box's 200 units. With a tallest of 40, a count of 10 gives
        // a bar 50 units high, rising from the baseline at 320.
        const float height = hud::scaled(200) * static_cast<float>(count) / static_cast<float>(tallest);
        hud::rect(vec2(left + i * step, baseline - height), vec2(step - hud::scaled(1), height), kChartColour, 0.8f,
                  morvena::kSkinButtonHover);
    }
    for (int i = 0; i < columns; i += 5) {
        wstr age;
        age.format("%i", i);
        hud::text(age, left + i * step, baseline, hud::kBlack);
    }
    const adultCount& a = c.m_adults;
    float y = 360;
    // Each call prints one line and moves y down by 15, so the order of the calls is the order on
    // screen. Eighteen lines run from 360 to 615.
    const auto next = [&](const wstr& text) {
        line(text, 40, y);
        y += 15;
    };
    next(hud::trFormat("Adults: %i", a.m_iAdults));
    next(hud::trFormat("Working: %i", c.m_iWorking));
    next(hud::trFormat("Laborers: %i", c.m_iLaborers));
    next(hud::trFormat("Open vacancies: %i", c.m_iVacancies));
    // Laborers count as employed in the overall figure, while men and women are each measured
    // against their own number of adults.
    next(hud::trFormat(
        "Unemployment: %i%% (Men: %i%%, Women: %i%%)",
        unemploymentPercent(static_cast<float>(c.m_iWorking + c.m_iLaborers), static_cast<float>(a.m_iAdults)),
        unemploymentPercent(static_cast<float>(c.m_iMenEmployed), static_cast<float>(a.m_iMen)),
        unemploymentPercent(static_cast<float>(c.m_iWomenEmployed), static_cast<float>(a.m_iWomen))));
    next(hud::trFormat("Carts: %i", c.m_iCarts));
    next(hud::trFormat("Wagons: %i", c.m_iWagons));
    next(hud::trFormat("Ploughs: %i", c.m_iPloughs));
    next(hud::trFormat("Trade wagons: %i", c.m_iTradeWagons));
    next(hud::trFormat("Fishing boats: %i", c.m_iFishingBoats));
    next(hud::trFormat("Trade boats: %i", c.m_iTradeBoats));
    next(hud::trFormat("Horses: %i", c.m_iHorses));
    next(hud::trFormat("Oxen: %i", c.m_iOxen));
    next(hud::trFormat("Cows: %i", c.m_iCows));
    next(hud::trFormat("Bulls: %i", c.m_iBulls));
    next(hud::trFormat("Chicks: %i", c.m_iChicks));
    next(hud::trFormat("Pigs: %i (boars: %i)", c.m_iPigs, c.m_iBoars));
    next(hud::trFormat("Sheep: %i (rams: %i)", c.m_iSheep, c.m_iRams));
    // Starts 10 units below the wealth graph, which spans 380 to 460.
    drawMigrationStatus(at(400, 470), false, false);
}
