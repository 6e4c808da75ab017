/*
 * Builds a dialog that edits hiring settings directly on a building, with no separate confirm
 * step. The constructor lays out the sections from top to bottom and gives each control a callback
 * that writes to the building or to the construction department. update() reads the wages and head
 * counts back into the texts, so a callback need not touch them. The department is looked up again
 * at each use, because it can vanish while the dialog is open. applyToAll copies the source
 * building's settings to the targets that applyToSameType supplies.
 */
#include "hud/ui_hire_options.h"

#include "app/morvena.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/building.h"
#include "hud/hud_drawing.h"
#include "world/map_view.h"

#include <algorithm>
#include <cmath>

namespace {

const vec3 kHintGrey{0.15625f, 0.15625f, 0.15625f};
const vec3 kDimmed{0.234375f, 0.15625f, 0.1484375f};
// The skin image the section panels are drawn with.
const int kSkinCheckbox = 7;
const vec3 kPanelTint{0.99609375f, 0.99609375f, 0.99609375f};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// Without a map these three helpers answer Shift up, seasonal hiring off and no department, so
// their callers need no test of gpMap.
bool shiftDown() { return gpMap && gpMap->m_bShiftDown; }
bool townSeasonalHiring() { return gpMap && gpMap->m_bSeasonalHiring; }
ent::building* constructionDepartment() { return gpMap ? gpMap->getConstructionDepartment() : nullptr; }

// A factor of 1.1 gives "110%"; an infinite or NaN factor gives "0%". The clamp comes before the
// cast because converting a double outside int's range is undefined.
wstr percent(float factor)
{
    wstr text;
    const double shown = std::isfinite(factor) ? std::round(static_cast<double>(factor) * 100.0) : 0.0;
    text.format("%i%%", static_cast<int>(std::clamp(shown, -1e9, 1e9)));
    return text;
}

wstr headCount(int count)
{
    wstr text;
    text.format("%i", count);
    return text;
}

// Keeps the count between 0 and the building's worker maximum: with a maximum of 5, a plus at 5
// stays at 5. A negative maximum is taken as 0, since std::clamp needs its lower bound not to
// exceed the upper. The building is told even when the count did not move.
void stepCount(ent::building& b, int32_t& count, int direction)
{
    count = std::clamp(count + direction, 0, std::max(0, b.m_iMaxWorkers));
    b.updateSeasonalHiring();
}

} // namespace

// The buttons pass -1 or 1 as direction. A wage of 1.0 goes to 1.1 on a plus, or to 2.0 with
// Shift; 0.05 on a minus stops at 0. A wage that is not finite starts again from 0, so one click
// brings it back to a usable number.
float uiHireOptions::steppedWage(float wage, int direction, bool shift)
{
    const double base = std::isfinite(wage) ? wage : 0.0;
    const double next = base + direction * (shift ? 1.0 : 0.1);
    return static_cast<float>(std::max(0.0, next));
}

uiHireOptions::uiHireOptions(const vec2& framePosition, const vec2& frameSize, ent::building* building)
    : uiOptionDialog(framePosition, frameSize, building)
{
    // The callbacks below hold this building by reference, and update() reads it too, so it has to
    // outlive the dialog.
    ent::building& b = *building;
    // y is the running offset in unscaled units. Each section moves it on past its own rows, and
    // the frame height is taken from where it ends.
    float y = 45.0f;
    if (b.m_iMaxWorkers > 0) {
        m_flFirstSectionTop = y;
        addText(20, y, 150, 20, hud::tr(b.isRada() ? "Counselors:" : "Workers:"), true);
        y += 25;
        if (b.m_iVacancySex == 2) {
            addCheck(20, y, "Hire men", b.m_bHireMen, [&b](bool on) { b.m_bHireMen = on; });
            y += 20;
            addCheck(20, y, "Hire women", b.m_bHireWomen, [&b](bool on) { b.m_bHireWomen = on; });
            y += 20;
        }
        addSeasonalSection(&b, y);
        m_pWorkerWageText = addStepRow(
            y, "Wage:", 100,
            [&b](int d) { b.m_flWorkerWageFactor = steppedWage(b.m_flWorkerWageFactor, d, shiftDown()); }, false);
        y += 30;
        // With neither the hire boxes nor any seasonal rows, the top is 45 and y ends at 45 + 25 -
        // 2 + 30 = 98, the 2 being taken off by addStepRow. The panel is then 98 - 6 - 45 = 47
        // high.
        m_flFirstSectionHeight = y - 6 - m_flFirstSectionTop;
    }
    if (b.isRada() && constructionDepartment()) {
        m_flSecondSectionTop = y;
        addText(20, y, 150, 20, hud::tr("Builders:"), true);
        y += 25;
        addSeasonalSection(constructionDepartment(), y);
        m_pBuilderWageText = addStepRow(
            y, "Wage:", 100,
            [](int d) {
                // The department may have been pulled down since the dialog opened.
                if (ent::building* dep = constructionDepartment())
                    dep->m_flWorkerWageFactor = steppedWage(dep->m_flWorkerWageFactor, d, shiftDown());
            },
            false);
        y += 30;
        m_flSecondSectionHeight = y - 6 - m_flSecondSectionTop;
    }
    if (b.m_bShowHiring) {
        m_flSecondSectionTop = y;
        addText(20, y, 150, 20, hud::tr("Laborers:"), true);
        y += 25;
        addCheck(20, y, "Hire men", b.m_bHireMenLaborers, [&b](bool on) { b.m_bHireMenLaborers = on; });
        y += 20;
        // When m_iLaborerVacancySex is 1 the box opens unticked and disabled, while the building's
        // own flag keeps its value.
        uiCheckBox* women = addCheck(20, y, "Hire women", b.m_bHireWomenLaborers && b.m_iLaborerVacancySex != 1,
                                     [&b](bool on) { b.m_bHireWomenLaborers = on; });
        women->m_bEnabled = b.m_iLaborerVacancySex != 1;
        y += 20;
        m_pLaborerWageText = addStepRow(
            y, "Wage:", 100,
            [&b](int d) { b.m_flLaborerWageFactor = steppedWage(b.m_flLaborerWageFactor, d, shiftDown()); }, false);
        y += 20;
        auto* label = addText(20, y, 200, 18, hud::tr("Laborers limit:"));
        label->m_vColor = hud::kBlack;
        y += 15;
        auto* slider = new uiSliderBar(at(20, y), hud::scaledSize(177, 20));
        slider->m_flLabelScale = 20;
        slider->m_bShowLabel = true;
        // The slider runs from 0 to 1 for limits of 0 to 20: a limit of 7 becomes 0.35, and the
        // callback rounds 20 * 0.35 back to 7. The opening value is set before the callback is
        // attached, so a stored limit above 20 shows as a full slider without being overwritten.
        slider->setValue(std::clamp(static_cast<float>(b.m_iMaxLaborers) / 20.0f, 0.0f, 1.0f));
        slider->setOnValueChange([&b](uiBox*, const float& v) {
            b.m_iMaxLaborers = std::clamp(static_cast<int32_t>(std::lround(20.0f * v)), 0, 20);
        });
        addChild(slider);
        y += 20;
        m_flSecondSectionHeight = y + 8 - m_flSecondSectionTop;
    }
    y += 15;
    addApplyToAll(y, [this] { applyToAll(); });
    y += 20;
    m_vFrameSize.y = hud::scaled(y + 20);
    lift(hud::scaled(y - 1));
    // Has to follow the sections, which fill the list of controls it works on.
    updateSeasonalControls();
}

// Returns the value text so that update() can fill it; the "0" is only its starting text. y is
// passed by reference and comes back 2 less, because the buttons sit slightly higher than the
// label; the caller adds the row's height.
uiStatic* uiHireOptions::addStepRow(float& y, const char* label, float labelWidth, std::function<void(int)> step,
                                    bool seasonal)
{
    uiStatic* name = addText(20, y, labelWidth, 20, hud::tr(label));
    uiStatic* value = addText(110, y, labelWidth, 20, wstr(u"0"));
    name->m_vColor = value->m_vColor = hud::kBlack;
    y -= 2;
    auto* minus = new uiButton40(at(150, y));
    minus->m_iIcon = hud::texture("ui_button_40_minus.png");
    minus->setOnClick([step](uiBox*) { step(-1); });
    auto* plus = new uiButton40(at(174, y));
    plus->m_iIcon = hud::texture("ui_button_40_plus.png");
    plus->setOnClick([step](uiBox*) { step(1); });
    addChild(minus);
    addChild(plus);
    if (seasonal) {
        m_aSeasonalControls.push(name);
        m_aSeasonalControls.push(value);
        m_aSeasonalControls.push(minus);
        m_aSeasonalControls.push(plus);
    }
    return value;
}

void uiHireOptions::addSeasonalSection(ent::building* b, float& y)
{
    // Leaving here, or after the hint below, keeps the on-season and off-season text pointers as
    // they were, which is why update() tests them for null.
    if (!b->m_bSeasonalHiringAllowed) return;
    if (!townSeasonalHiring()) {
        y += 10;
        auto* hint = addText(20, y, 177, 20, hud::tr("Enable seasonal hiring in town hall to gain more control"));
        hint->m_vColor = kHintGrey;
        // Wrapped to its width: as many lines as the text needs.
        const float lines = std::max(1.0f, std::ceil(hud::textWidth(hint->m_sText) / hud::scaled(177)));
        hint->m_vSize.y = lines * hud::scaled(15);
        y += lines * 15 + 20;
        return;
    }
    // The builders' section acts on the department as it is at the click:
    // it may have been pulled down since the dialog opened.
    const bool builders = b != m_pBuilding;
    const auto target = [this, builders]() { return builders ? constructionDepartment() : m_pBuilding; };
    addCheck(20, y, "Enable seasonal hiring", b->m_bSeasonalHiring, [this, target](bool on) {
        if (ent::building* t = target()) {
            t->m_bSeasonalHiring = on;
            t->updateSeasonalHiring();
        }
        // Runs even when the target is gone, so the controls are then dimmed instead of keeping
        // their old look.
        updateSeasonalControls();
    });
    y += 30;
    m_pInSeasonText = addStepRow(
        y, "On-season:", 150,
        [target](int d) {
            if (ent::building* t = target()) stepCount(*t, t->m_iInSeasonWorkers, d);
        },
        true);
    y += 30;
    m_pOffSeasonText = addStepRow(
        y, "Off-season:", 150,
        [target](int d) {
            if (ent::building* t = target()) stepCount(*t, t->m_iOffSeasonWorkers, d);
        },
        true);
    y += 30;
    uiStatic* months = addText(20, y, 150, 20, hud::tr("Season months:"));
    months->m_vColor = hud::kBlack;
    m_aSeasonalControls.push(months);
    y += 20;
    for (int i = 0; i < 12; ++i) {
        // Goes back up six rows to start the second column. If January stands at 200, June is at
        // 300 and y reaches 320; July then returns to 200 beside January, and y ends at 320 again,
        // below both columns.
        if (i == 6) y -= 6 * 20;
        uiCheckBox* month = addCheck(i < 6 ? 20 : 120, y, kMonths[i], b->m_abSeasonMonths[i], [target, i](bool on) {
            ent::building* t = target();
            if (!t) return;
            t->m_abSeasonMonths[i] = on;
            t->updateSeasonalHiring();
        });
        m_aSeasonalControls.push(month);
        y += 20;
    }
    y += 10;
}

ent::building* uiHireOptions::seasonBuilding() const
{
    return m_pBuilding->isRada() ? constructionDepartment() : m_pBuilding;
}

// A missing season building counts as seasonal hiring switched off. The box that switches it on is
// not in the list, so this method does not disable it.
void uiHireOptions::updateSeasonalControls()
{
    ent::building* season = seasonBuilding();
    const bool on = season && season->m_bSeasonalHiring;
    for (uiBox* control : m_aSeasonalControls) {
        if (control->isButton())
            static_cast<uiButton*>(control)->m_bEnabled = on;
        else if (control->isStatic())
            control->m_vColor = on ? hud::kBlack : kDimmed;
    }
}

void uiHireOptions::update()
{
    const ent::building& b = *m_pBuilding;
    if (m_pLaborerWageText) m_pLaborerWageText->setText(percent(b.m_flLaborerWageFactor));
    if (m_pWorkerWageText) m_pWorkerWageText->setText(percent(b.m_flWorkerWageFactor));
    // If the department is gone, the text keeps the last wage it showed.
    if (ent::building* dep = constructionDepartment(); dep && m_pBuilderWageText)
        m_pBuilderWageText->setText(percent(dep->m_flWorkerWageFactor));
    if (const ent::building* season = seasonBuilding()) {
        if (m_pInSeasonText) m_pInSeasonText->setText(headCount(season->m_iInSeasonWorkers));
        if (m_pOffSeasonText) m_pOffSeasonText->setText(headCount(season->m_iOffSeasonWorkers));
    }
    uiOptionDialog::update();
}

void uiHireOptions::draw()
{
    if (!m_bVisible) return;
    drawFrameAndTitle(hud::tr("Hire options"));
    const int skin = kSkinCheckbox;
    const float sections[2][2] = {{m_flFirstSectionTop, m_flFirstSectionHeight},
                                  {m_flSecondSectionTop, m_flSecondSectionHeight}};
    // A top of -1 marks a section that was not built. The panels are drawn before uiBox::draw() so
    // that they lie behind the controls.
    for (const auto& s : sections)
        if (s[0] != -1.0f)
            hud::rect(at(10, s[0] - 2), vec2(m_vFrameSize.x - hud::scaled(20), hud::scaled(s[1])), kPanelTint, 0.2f,
                      skin);
    uiBox::draw();
}

void uiHireOptions::applyToAll()
{
    const ent::building& source = *m_pBuilding;
    applyToSameType(*m_pBuilding, [&source](ent::building& t) {
        // The source decides what is copied: the worker settings need it to have worker places,
        // the laborer settings need it to show hiring. Otherwise that group stays as it was in the
        // target.
        if (source.m_iMaxWorkers > 0) {
            t.m_bHireMen = source.m_bHireMen;
            t.m_bHireWomen = source.m_bHireWomen;
            t.m_flWorkerWageFactor = source.m_flWorkerWageFactor;
            t.m_bSeasonalHiring = source.m_bSeasonalHiring;
            // The target's flag was copied just above, so this also asks whether the source hires
            // by season. If it does not, the target gets the cleared flag but keeps its own months
            // and head counts. The update comes after all of these are in place, so it does not
            // work from a mix of old and new values.
            if (townSeasonalHiring() && source.m_bSeasonalHiringAllowed && t.m_bSeasonalHiring) {
                std::copy(std::begin(source.m_abSeasonMonths), std::end(source.m_abSeasonMonths),
                          std::begin(t.m_abSeasonMonths));
                t.m_iInSeasonWorkers = source.m_iInSeasonWorkers;
                t.m_iOffSeasonWorkers = source.m_iOffSeasonWorkers;
                t.updateSeasonalHiring();
            }
        }
        if (source.m_bShowHiring) {
            t.m_bHireMenLaborers = source.m_bHireMenLaborers;
            t.m_bHireWomenLaborers = source.m_bHireWomenLaborers;
            t.m_flLaborerWageFactor = source.m_flLaborerWageFactor;
            t.m_iMaxLaborers = source.m_iMaxLaborers;
        }
    });
}
