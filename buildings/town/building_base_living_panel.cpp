/*
 * Builds and repaints the information panel of a home. fillInfoPanel adds the buttons and check
 * boxes to a new panel, and refreshInfoPanel draws the texts for one of three states: moving out,
 * without a family, or settled. Both reach drawFamilyTree, which adds its own buttons only while
 * the spouse links are null, so fillInfoPanel clears those first. Click handlers run later, so
 * those that need the family or the world look them up again.
 */
#include "app/localisation.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "buildings/town/building_base_living.h"
#include "core/number_text.h"
#include "ent/citizen.h"
#include "ent/family.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/ui_building_properties.h"
#include "render/migration_status.h"
#include "settings/settings.h"
#include "world/economy_stats.h"
#include "world/map_messages.h"
#include "world/placement_state.h"
#include "world/world_seams.h"
#include "world/world_state.h"

namespace ent {

namespace {

const vec3 kPanelBrown{0.484375f, 0.328125f, 0.25f};
const vec3 kVacancyRed{0.1f, 0.0f, 0.0f};
// Used for both sides of the gift. The button's tooltip spells out the 5 in words of its own, so
// the two must change together.
constexpr float kFinancialHelp = 5.0f;
// A family that settled less than this much game time ago is shown as settled recently; it is
// about a twelfth of a 20000-unit year.
constexpr double kMonth = 1666.67;

float R(float v) { return hud::scaled(v); }

void centredAcross(const uiBox& panel, const wstr& text, float y, const vec3& colour)
{
    // The width must be measured in the same font the text is drawn in, or the line sits off
    // centre.
    hud::text(text, panel.m_vPosition.x + (panel.m_vSize.x - hud::textWidth(text, hud::BIG_FONT)) * 0.5f, y, colour,
              hud::BIG_FONT);
}

// Words laid out in a column, a line each time the next word would not fit.
void wrappedText(const wstr& text, float x, float y, float width, const vec3& colour)
{
    wstr line;
    wstr word;
    const float lineHeight = R(20);
    // Adds the finished word to the line, or draws the line and starts the next with that word. If
    // ten letters fit, "too cold to live" breaks after "too cold", as "too cold to" has eleven. A
    // single word wider than the column is not split.
    const auto flushWord = [&] {
        // Several spaces in a row give empty words, which are dropped.
        if (word.isEmpty()) return;
        wstr tried = line.isEmpty() ? word : line + wstr(u" ") + word;
        if (!line.isEmpty() && hud::textWidth(tried, hud::BIG_FONT) > width) {
            hud::text(line, x, y, colour, hud::BIG_FONT);
            y += lineHeight;
            tried = word;
        }
        line = tried;
        word = wstr();
    };
    for (int i = 0; i < text.length(); ++i) {
        if (text[i] == u' ')
            flushWord();
        else
            word += text.substr(i, 1);
    }
    // The last word has no space after it, and the last line no word to push it out, so both are
    // finished by hand.
    flushWord();
    if (!line.isEmpty()) hud::text(line, x, y, colour, hud::BIG_FONT);
}

// Indexed by the family's move-out reason, so the order must follow the enumeration. The strings
// are also the keys given to the translation.
const char* const kMoveOutReasons[family::REASON_COUNT] = {
    "Reason: too cold to live in a tent",
    "Reason: had no money",
    "Reason: couldn't find enough food on the market",
    "Reason: couldn't get enough drinking water",
    "Reason: couldn't find enough firewood for heating and food preparation on the market",
    "Reason: couldn't get enough clothes on the market",
    "Reason: couldn't get enough warm clothes on the market",
    "Reason: couldn't get enough shoes on the market",
};

} // namespace

// An estimate from present jobs and wages, not money received. Members without work add nothing.
float building_base_living::monthlyIncome() const
{
    if (!m_pFamily || !gpWorld) return 0.0f;
    float sum = 0.0f;
    for (const citizen* c : m_pFamily->m_aMembers) {
        const building* work = c ? c->m_pWorkplace : nullptr;
        if (!work) continue;
        // The labourer test comes first, so somebody who passes it is paid as one even if also the
        // manager. With a basic wage of 10, a manager adds 15 and a worker at factor 1.2 adds 12.
        // The cast is needed because isLaborer takes a non-const pointer.
        if (work->isLaborer(const_cast<citizen*>(c)))
            sum += work->m_flLaborerWageFactor * gpWorld->m_flLaborerWage;
        else if (work->m_pManager == c)
            sum += 1.5f * gpWorld->m_flBasicWage;
        else
            sum += work->m_flWorkerWageFactor * gpWorld->m_flBasicWage;
    }
    return sum;
}

void building_base_living::fillInfoPanel(uiBuildingProperties* panel)
{
    // These point at children of the panel shown before. Left set, they would keep drawFamilyTree
    // from adding buttons to the new one.
    m_pHusbandLink = nullptr;
    m_pWifeLink = nullptr;
    if (!panel) return;
    const float x = panel->m_vPosition.x;
    const float y = panel->m_vPosition.y;
    // A family that is moving out gets no tree and no buttons.
    if (m_pFamily && !m_pFamily->m_bMovingOut) addFamilyButtons(panel);
    // Only an empty house can be put on hold; tents are left out.
    if (!m_pFamily && !isTent()) {
        auto* hold = new uiCheckBox(vec2(x + R(40), y + R(450)), hud::tr("Put on hold"));
        hold->setTooltip(hud::tr("Don't allow anyone to move in to this house"), wstr());
        hold->setChecked(m_bOnHold);
        // The flag lives in the home, so the choice outlasts the panel and sets the box when it is
        // built again.
        hold->setOnClick([this](uiBox* box) { m_bOnHold = static_cast<uiCheckBox*>(box)->m_bChecked; });
        panel->addChild(hold);
    }
    if (isRowhouseApartment()) {
        auto* up = new uiButton(vec2(x + R(40), y + R(40)), vec2(R(30), R(30)), hud::tr("up"));
        makeStandardButton(*up);
        up->setOnClick([this](uiBox*) {
            if (building* rowhouse = getRowhouse(); rowhouse && gpWorld)
                gpWorld->m_seams.frontEnd().selectBuilding(rowhouse);
        });
        panel->addChild(up);
    }
}

void building_base_living::addFamilyButtons(uiBox* panel)
{
    const float x = panel->m_vPosition.x;
    const float y = panel->m_vPosition.y;
    // This first call is the one that adds the tree's buttons and links. Later calls from
    // refreshInfoPanel find the links set and only draw.
    drawFamilyTree(panel);

    auto* help = new uiButton(vec2(x + R(40), y + R(475)), vec2(R(150), R(30)), hud::tr("Financial help"));
    makeStandardButton(*help);
    help->setTooltip(hud::tr("Give 5 hryvnyas from city treasury"), wstr());
    help->setOnClick([this](uiBox*) {
        // The family may have left between building the button and the click.
        if (!m_pFamily) return;
        m_pFamily->m_flMoney += kFinancialHelp;
        // The same sum is booked as a negative flow for the city, so what the family gains the
        // city pays.
        if (gpWorld) gpWorld->addMoneyFlow(-kFinancialHelp, MONEY_FINANCIAL_HELP);
        seams::audio().playSound("sounds/money.wav");
    });
    panel->addChild(help);

    auto* relocate = new uiButton80(vec2(x + panel->m_vSize.x - R(390), y + panel->m_vSize.y - R(70)));
    relocate->m_iIcon = hud::texture("ui_button_80_propose_relocation.png");
    relocate->setTooltip(hud::tr("Propose relocation"), wstr());
    // Moves nobody by itself: it records this home as the source and sets the prompt asking for a
    // click on a vacant house.
    relocate->setOnClick([this](uiBox*) {
        if (!gpWorld) return;
        gpPlacement->m_iMoveResource = 0;
        gpPlacement->m_pDestinationSource = this;
        translate(gpPlacement->m_sPrompt, str("Click on a vacant house to relocate"), str(""));
    });
    panel->addChild(relocate);
}

// The states are tested in order and each early one returns, so everything after them can rely on
// a family that is staying.
void building_base_living::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const float x = panel->m_vPosition.x;
    const float y = panel->m_vPosition.y;
    const float w = panel->m_vSize.x;
    const float N = x + R(40);
    const float O = y + R(100);

    if (m_pFamily && m_pFamily->m_bMovingOut) {
        centredAcross(*panel, hud::tr("Family is moving out"), O + R(30), kPanelBrown);
        const int32_t reason = m_pFamily->m_iMoveOutReason;
        // Guards the table lookup. A reason outside it leaves just the headline.
        if (reason >= 0 && reason < family::REASON_COUNT)
            wrappedText(hud::tr(kMoveOutReasons[reason]), x + w * 0.25f, O + R(60), w * 0.5f, kPanelBrown);
        return;
    }
    if (!m_pFamily) {
        centredAcross(*panel, hud::tr(isTent() ? "Family is moving to a house" : "House is vacant"), O + R(15),
                      kVacancyRed);
        if (!isTent()) drawMigrationStatus(vec2(N, O + R(30)), false, isTavern());
        return;
    }

    const family& f = *m_pFamily;
    wstr title;
    // With an unknown surname the title stays empty. Language 1 puts its word for family before
    // the family form of the name; the others put the male form before "family".
    if (gpWorld && f.m_iSurname >= 0 && f.m_iSurname < gpWorld->m_aSurnames.size()) {
        const surnameRecord& names = gpWorld->m_aSurnames[f.m_iSurname];
        title = gSettings.iLanguage == 1 ? wstr(u"Родина ") + names.m_sFamily : names.m_sMale + wstr(u" family");
    }
    centredAcross(*panel, title, O + R(15), kPanelBrown);
    drawFamilyTree(panel);

    // 395 units below the panel's top, under the space kept for the tree.
    const float Y = O + R(15) + R(280);
    hud::image(hud::texture("ui_money.png"), vec2(N + R(5), Y), vec2(R(35), R(35)));
    hud::text(hud::trFormat("Wealth: %0.2f", static_cast<double>(f.m_flMoney)), N, Y + R(32), hud::kBlack);
    // A tavern shows the income recorded for last month; other homes show the estimate from wages.
    const wstr income =
        isTavern() ? hud::trFormat("Previous month's income: %0.2f", static_cast<double>(f.m_flIncomeLastMonth))
                   : hud::trFormat("Monthly income: %0.2f", static_cast<double>(monthlyIncome()));
    hud::text(income, N, Y + R(47), hud::kBlack);
    // The rate applies per 100 units of plot area: a land tax of 2 on a plot of 600 comes to 12.
    if (isHata() && !isFenceless() && gpWorld)
        hud::text(hud::trFormat("Land tax: %0.2f", static_cast<double>(gpWorld->m_flLandTax * 0.01f * getPlotArea())),
                  N, Y + R(62), hud::kBlack);

    // Game time since the family was created. The factor 0.00005 below turns it into years of
    // 20000 units, so 30000 gives 1.5.
    const double settled = (gpWorld ? gpWorld->getGameTime() : 0.0) - f.m_flCreationTime;
    wstr since = hud::tr("Settled ");
    if (settled < kMonth)
        since += hud::tr("recently");
    else
        since += formatAge(static_cast<float>(settled * 0.00005), false, false) + hud::tr(" ago");
    hud::text(since, N + R(200), Y + R(32), hud::kBlack);
}

} // namespace ent
