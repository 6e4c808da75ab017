/*
 * Builds the chicken coop's info panel and draws its texts. fillInfoPanel() adds sliders and
 * buttons whose callbacks write straight into the coop's fields; refreshInfoPanel() draws the
 * counts beside them from those same fields. Both take the hatchlings as all chickens minus the
 * adults, and both use the same panel coordinates, so a control moved in one has to be moved in
 * the other. A coop that sends or expects chickens shows a status word instead of the relocation
 * controls.
 */
#include <cmath>

#include "app/localisation.h"
#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "app/ui/ui_slider_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/building_chick_farm.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "ent/livestock_chick.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/ui_building_properties.h"
#include "world/map_messages.h"
#include "world/placement_state.h"

namespace ent {

namespace {

// The callback keeps the address of `value`, so `value` must be a field that outlives the panel,
// not a local. The slider's upper end is LIMIT_MAX.
void addCoopSlider(uiBuildingProperties& panel, float y, const char* caption, float captionWidth, int32_t& value)
{
    panel.addChild(
        new uiStatic(townParts::panelPoint(panel, 40, y), hud::scaledSize(captionWidth, 18), hud::tr(caption), false));
    int32_t* target = &value;
    townParts::addCountSlider(panel, y + 15, static_cast<float>(building_chick_farm::LIMIT_MAX), value,
                              [target](int v) { *target = v; });
}

void addStepButton(uiBuildingProperties& panel, float x, float y, const char* icon, std::function<void()> step)
{
    auto* button = new uiButton40(townParts::panelPoint(panel, x, y));
    button->m_iIcon = hud::texture(icon);
    // The handler holds its own copy of `step`, since it runs after this call has returned.
    button->setOnClick([step](uiBox*) { step(); });
    panel.addChild(button);
}

// `at` is the right edge: a text 60 wide at x 380 starts at 320.
void rightAligned(const wstr& text, const vec2& at) { hud::text(text, at.x - hud::textWidth(text), at.y, hud::kBlack); }

} // namespace

// The two limits; while no relocation runs, the numbers to move and
// "Relocate", which asks for a click on the other coop.
void building_chick_farm::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    addCoopSlider(*panel, 95, "Hatchlings limit:", 200, m_iHatchlingsLimit);
    addCoopSlider(*panel, 140, "Livestock limit:", 100, m_iLivestockLimit);
    // A coop with a move under way, as sender or receiver, gets the sliders only, so the numbers
    // to move cannot be changed meanwhile.
    if (m_pRelocationTarget || m_iExpectedChickens != 0) return;
    const int adults = countAdults();
    const int hatchlings = m_aChickens.size() - adults;
    addStepButton(*panel, 150, 209, "ui_button_40_minus.png",
                  [this] { m_iRelocateAdults = std::max(0, m_iRelocateAdults - 1); });
    // `adults` is the count when the panel was filled and caps the number: with 5 adults, a press
    // at 5 leaves 5.
    addStepButton(*panel, 176, 209, "ui_button_40_plus.png",
                  [this, adults] { m_iRelocateAdults = std::min(adults, m_iRelocateAdults + 1); });
    addStepButton(*panel, 150, 235, "ui_button_40_minus.png",
                  [this] { m_iRelocateHatchlings = std::max(0, m_iRelocateHatchlings - 1); });
    addStepButton(*panel, 176, 235, "ui_button_40_plus.png",
                  [this, hatchlings] { m_iRelocateHatchlings = std::min(hatchlings, m_iRelocateHatchlings + 1); });
    auto* relocate =
        new uiButton(townParts::panelPoint(*panel, 85, 260), hud::scaledSize(140, 30), hud::tr("Relocate"));
    makeStandardButton(*relocate);
    relocate->setOnClick([this](uiBox*) {
        // With nothing chosen the click does nothing. Otherwise no chicken moves yet: the
        // placement state remembers this coop as the source while the player picks the other one.
        if ((m_iRelocateAdults == 0 && m_iRelocateHatchlings == 0) || !gpPlacement) return;
        gpPlacement->m_iMoveResource = 0;
        gpPlacement->m_pDestinationSource = this;
        translate(gpPlacement->m_sPrompt, str("Click on another chicken coop to relocate"), str(""));
    });
    panel->addChild(relocate);
}

void building_chick_farm::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const int adults = countAdults();
    const int hatchlings = m_aChickens.size() - adults;
    rightAligned(hud::trFormat("Current: %i ", hatchlings), townParts::panelPoint(*panel, 380, 95));
    rightAligned(hud::trFormat("Current: %i ", adults), townParts::panelPoint(*panel, 380, 140));
    if (gpMorvena) {
        gpMorvena->bindSkinTexture(1);
        gpMorvena->drawRect(townParts::panelPoint(*panel, 40, 200), hud::scaledSize(240, 100), vec3(), 0.2f);
    }
    rightAligned(hud::trFormat("Chickens: %i", m_iRelocateAdults), townParts::panelPoint(*panel, 120, 211));
    rightAligned(hud::trFormat("Hatchlings: %i", m_iRelocateHatchlings), townParts::panelPoint(*panel, 120, 239));
    const vec2 stateAt = townParts::panelPoint(*panel, 85, 260);
    // Drawn where the "Relocate" button stands otherwise; fillInfoPanel() leaves the button out in
    // both cases. Sending takes precedence over expecting.
    if (m_pRelocationTarget)
        hud::text(hud::tr("relocating"), stateAt.x, stateAt.y, hud::kBlack);
    else if (m_iExpectedChickens > 0)
        hud::text(hud::tr("awaiting"), stateAt.x, stateAt.y, hud::kBlack);
    // Without chickens and with both limits at zero there is nobody to keep reserves for.
    if (m_aChickens.isEmpty() && m_iLivestockLimit + m_iHatchlingsLimit <= 0) return;
    const vec2 food = townParts::panelPoint(*panel, 40, 508);
    const vec2 water = townParts::panelPoint(*panel, 40, 523);
    hud::text(hud::tr("Food reserves: ") + formatAge(reserveYears(feedStock(), 1.0f), false, false), food.x, food.y,
              hud::kBlack);
    hud::text(hud::tr("Water reserves: ") +
                  formatAge(reserveYears(getResourceAmount(resource::WATER, false, false), 2.0f), false, false),
              water.x, water.y, hud::kBlack);
}

} // namespace ent
