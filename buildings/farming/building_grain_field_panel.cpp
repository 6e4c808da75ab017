/*
 * Builds and updates the field's part of the building panel and answers its buttons. fillInfoPanel
 * creates the widgets for the field's present owner and crop and keeps pointers to those that
 * change; refreshInfoPanel then draws the texts and feeds these widgets from the field's state.
 * The click handlers change the field or post a refusal, with the phase and the owner deciding
 * which.
 */
#include <algorithm>
#include <cmath>

#include "app/ui/ui_button.h"
#include "app/ui/ui_check_box.h"
#include "app/ui/ui_progress_bar.h"
#include "app/ui/ui_static.h"
#include "buildings/farming/building_grain_farm.h"
#include "buildings/farming/building_grain_field.h"
#include "buildings/farming/field_crops.h"
#include "buildings/town/town_parts.h"
#include "hud/hud_drawing.h"
#include "hud/statistics_text.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_crop_selector.h"
#include "hud/ui_nutrients_indicator.h"
#include "world/map_messages.h"
#include "world/map_view.h"
#include "world/placement/site_preparation.h"
#include "world/placement/world_input.h"

namespace ent {

namespace {

const vec3 kFieldTitleColour{0.484375f, 0.328125f, 0.25f};
// clang-format off
constexpr const char* kPhaseCaptions[building_grain_field::PHASE_BARS] = {
    "Plowing", "Sowing", "Growth", "Ripening", "Harvesting",
};
// clang-format on
constexpr float kMidJulyPoint = 7.5f;

// A share as a bar shows it: broken or restored values never leave 0..1.
float barShare(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// An empty whole counts as no progress, which also avoids dividing by zero.
float shareOf(int part, int whole)
{
    return whole > 0 ? barShare(static_cast<float>(part) / static_cast<float>(whole)) : 0.0f;
}

// The button is already a child of the panel when it is returned; callers add the click handler
// and adjust its look.
uiButton80* squareButton(uiBuildingProperties& panel, float x, float y, const char* image, const char* tooltip)
{
    auto* b = new uiButton80(townParts::panelPoint(panel, x, y));
    b->m_vSize = hud::scaledSize(40, 40);
    b->m_iIcon = hud::texture(image);
    b->setTooltip(hud::tr(tooltip), wstr());
    panel.addChild(b);
    return b;
}

// The icon shows the present state while the tooltip names what a click would do, so the two read
// as opposites.
void showActivation(uiButton80& b, bool active)
{
    b.m_iIcon = hud::texture(active ? "ui_button_80_on.png" : "ui_button_80_off.png");
    b.setTooltip(hud::tr(active ? "Deactivate" : "Activate"), wstr());
}

void showPlough(uiButton80& b, bool plough)
{
    b.m_iIcon = hud::texture(plough ? "ui_button_80_plow_on.png" : "ui_button_80_plow_off.png");
    b.setTooltip(hud::tr(plough ? "Don't plough this field" : "Plough this field"), wstr());
}

// Without a map the refusal is silent; the calling handler still gives up.
void postFieldRefusal(const char* text)
{
    if (gpMap) gpMap->m_seams.frontEnd().postMessage(MESSAGE_WARNING, hud::tr(text), nullptr, NO_TOWN);
}

// Months counted from 1, with the fraction of the one under way.
double seasonPoint() { return gpWorld ? std::fmod(gpWorld->getGameTime() * 0.0006, 12.0) + 1.0 : 1.0; }

} // namespace

// One figure for the phase under way. Growth counts until the middle of the seventh month and
// ripeness after it, so the value can fall back at that point.
float building_grain_field::rowProgress() const
{
    switch (m_ePhase) {
    case PHASE_SOWING: return shareOf(m_iWorkUnitsDone, workUnitCount());
    case PHASE_GROWTH: return barShare(seasonPoint() < kMidJulyPoint ? m_flGrowth : m_flRipeness);
    // The count is tested first because shareOf gives 0 for an empty field, and 1 - 0 would show a
    // finished harvest. With 50 of 200 plants left the result is 0.75.
    case PHASE_HARVESTING: return m_iPlantCount > 0 ? 1.0f - shareOf(m_iPlantsLeft, m_iPlantCount) : 0.0f;
    default: return 0.0f;
    }
}

// The order of the values matches kPhaseCaptions. Sowing is measured in work units but harvesting
// in plants.
void building_grain_field::phaseBarValues(float out[PHASE_BARS]) const
{
    out[0] = barShare(m_flPloughProgress);
    // Once sowing is past, its bar stays full through growth and harvest, although the counter is
    // no longer read.
    out[1] = m_ePhase == PHASE_SOWING                                     ? shareOf(m_iWorkUnitsDone, workUnitCount())
             : (m_ePhase == PHASE_GROWTH || m_ePhase == PHASE_HARVESTING) ? 1.0f
                                                                          : 0.0f;
    out[2] = barShare(m_flGrowth);
    out[3] = barShare(m_flRipeness);
    out[4] = m_ePhase == PHASE_HARVESTING && m_iPlantCount > 0 ? 1.0f - shareOf(m_iPlantsLeft, m_iPlantCount) : 0.0f;
}

// Which widgets exist is decided here from the owner, crop and seedlings, so a change in these
// shows up in full when the panel is filled again.
void building_grain_field::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    uiBuildingProperties& p = *panel;
    const bool reforestation = m_iCrop == fieldCrops::REFORESTATION;
    if (m_pFarm) {
        auto* crops = new uiCropSelector(townParts::panelPoint(p, 40, 300), hud::scaledSize(250, 40), this, false);
        p.addChild(crops);
        crops->rebuildFromField();
        // The step to the next crop is offered when the farm has a manager.
        if (m_pFarm->m_pManager) {
            auto* next = new uiButton(townParts::panelPoint(p, 40, 350), hud::scaledSize(130, 25), hud::tr("Next"));
            makeStandardButton(*next);
            next->setOnClick([this](uiBox*) { onNextClicked(); });
            p.addChild(next);
        }
    }
    m_pActivateButton = squareButton(p, 40, 425, "ui_button_80_off.png", "Activate");
    // The button is made with the "off" picture, and this sets it to the field's real state. It is
    // created for fields without a farm too; refreshPhaseBars hides it for them.
    showActivation(*m_pActivateButton, m_bActive);
    m_pActivateButton->setOnClick([this](uiBox* b) { onActivateClicked(static_cast<uiButton80*>(b)); });
    if (m_pFarm) {
        uiButton80* plough = squareButton(p, 90, 425, "ui_button_80_plow_off.png", "Plough this field");
        showPlough(*plough, m_bPlough);
        plough->setOnClick([this](uiBox* b) { onPloughClicked(static_cast<uiButton80*>(b)); });
    }
    m_pStatusText = new uiStatic(townParts::panelPoint(p, 40, 375), hud::scaledSize(340, 20), wstr(), false);
    p.addChild(m_pStatusText);
    for (int i = 0; i < PHASE_BARS; ++i) {
        // Bars 16 high start 18 apart, from 148 down to 220, which leaves a gap of 2 between them.
        m_apPhaseBars[i] = new uiProgressBar(townParts::panelPoint(p, 40, 148.0f + 18.0f * static_cast<float>(i)),
                                             hud::scaledSize(340, 16));
        m_apPhaseBars[i]->setText(hud::tr(kPhaseCaptions[i]));
        p.addChild(m_apPhaseBars[i]);
    }
    m_pNutrientsIndicator = new uiNutrientsIndicator(townParts::panelPoint(p, 170, 264), hud::scaledSize(55, 15));
    m_pNutrientsIndicator->set(m_vNutrients);
    p.addChild(m_pNutrientsIndicator);

    uiButton80* go = nullptr;
    if (m_pFarm)
        go = squareButton(p, 40, 540, "buildbar_buildings/building_grain_farm.png", "Go to farm");
    else if (m_pCowshed)
        go = squareButton(p, 40, 540, "buildbar_buildings/building_cowshed.png", "Go to cowshed");
    else if (m_pSheepFarm)
        go = squareButton(p, 40, 540, "buildbar_buildings/building_sheep_farm.png", "Go to sheep farm");
    if (go) {
        // The order farm, cowshed, sheep farm must match the choice of picture above, or the
        // button would lead to another building than it shows.
        building* owner = m_pFarm ? static_cast<building*>(m_pFarm) : m_pCowshed ? m_pCowshed : m_pSheepFarm;
        // The owner's pointer is copied when the panel is filled; a later change of owner doesn't
        // reach this handler.
        go->setOnClick([owner](uiBox*) {
            if (gpMap) gpMap->selectBuilding(owner);
        });
    }
    // Chopping can be set once no seedlings wait to be planted; planting again is offered when the
    // area holds no trees.
    if (reforestation && m_aSeedlings.isEmpty()) {
        const chunk_array<chunk_array<vec3>> outlines = getGroundOutlines();
        auto* chopping = new uiCheckBox(townParts::panelPoint(p, 40, 420), hud::tr("Allow chopping trees"));
        chopping->setChecked(m_bAllowChopping);
        chopping->setOnClick([this](uiBox* box) {
            m_bAllowChopping = static_cast<uiCheckBox*>(box)->isChecked();
            // The outline is fetched anew at the click instead of keeping the copy from filling.
            // State 0 goes to the trees when chopping is allowed, 1 when it isn't.
            const chunk_array<chunk_array<vec3>> ground = getGroundOutlines();
            int treeState = m_bAllowChopping ? 0 : 1;
            if (!ground.isEmpty()) setTreesStateInArea(ground[0], treeState);
        });
        p.addChild(chopping);
        if (outlines.isEmpty() || countTreesInArea(outlines[0], false) == 0) {
            auto* again =
                new uiButton(townParts::panelPoint(p, 40, 115), hud::scaledSize(160, 30), hud::tr("Plant again"));
            makeStandardButton(*again);
            again->setOnClick([this](uiBox*) {
                plantSeedlings();
                if (gpMap) gpMap->onSelectionChanged();
            });
            p.addChild(again);
        }
    }
    // A reforested area isn't offered to another owner.
    if (!reforestation) {
        uiButton80* link = squareButton(p, 90, 540, "ui_button_80_link.png", "Link to another farm or cowshed");
        link->setOnClick([this](uiBox*) { onReassignClicked(); });
    }
}

// Returns whether the state changed. The phase is tested before the owner, so a field that fails
// both gets the season message.
bool building_grain_field::toggleActive()
{
    // A fallow field in its growth phase has nothing to lose, so it may be switched as if idle.
    const bool resting = m_ePhase == PHASE_GROWTH && m_iCrop == fieldCrops::FALLOW;
    if (m_ePhase != PHASE_IDLE && !resting) {
        postFieldRefusal("Can't deactivate during season");
        return false;
    }
    if (!m_pFarm) {
        postFieldRefusal("No farm assigned");
        return false;
    }
    m_bActive = !m_bActive;
    return true;
}

void building_grain_field::onActivateClicked(uiButton80* button)
{
    toggleActive();
    // The look is taken from m_bActive after the attempt, so a refused click leaves the button as
    // it was.
    if (button) showActivation(*button, m_bActive);
}

// Allowed in every phase; the flag also decides the label of the first phase bar at the next
// refresh.
void building_grain_field::onPloughClicked(uiButton80* button)
{
    m_bPlough = !m_bPlough;
    if (button) showPlough(*button, m_bPlough);
}

// An inactive field may move on in whatever phase it is; an active one only before sowing.
void building_grain_field::onNextClicked()
{
    if (m_ePhase == PHASE_IDLE || m_ePhase == PHASE_PLOUGHING || !m_bActive)
        endSeason();
    else
        postFieldRefusal("Can't change crop during its season");
}

void building_grain_field::onReassignClicked()
{
    // Animals on the field block the change for every owner, while the phase counts just for a
    // farm's field. An empty pasture can thus be passed on in mid season.
    if (!m_aPastureAnimals.isEmpty() || (m_pFarm && m_ePhase != PHASE_IDLE)) {
        postFieldRefusal("Can't reassign during season");
        return;
    }
    if (hasHarvestPiles()) {
        postFieldRefusal("Need to finish gathering harvest first");
        return;
    }
    if (!gpMap) return;
    // A destination choice still pending is dropped before this field becomes the source. The link
    // itself isn't made here; the prompt asks for the click that picks the building.
    abandonDestination(*gpMap);
    gpMap->m_pDestinationSource = this;
    gpMap->m_sPrompt = hud::tr("Click on a building to assign");
}

// The title, size and livestock texts are drawn directly at each call, while the status, nutrients
// and bars are widgets that receive new values.
void building_grain_field::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    uiBuildingProperties& p = *panel;
    const bool reforestation = m_iCrop == fieldCrops::REFORESTATION;
    if (!reforestation) {
        // A pasture is named after its owner, as its crop is set to fallow when a herd takes it.
        const wstr title = m_pSheepFarm ? hud::tr("Sheep farm pasture")
                           : m_pCowshed ? hud::tr("Cowshed pasture")
                                        : resource::getNameByValue(static_cast<resource::type>(m_iCrop));
        // Centres the title: a panel at 100 that is 420 wide and a text of 120 give 100 + 150 =
        // 250. The result is rounded so that the letters start on a whole pixel.
        const float x = p.m_vPosition.x + (p.m_vSize.x - hud::textWidth(title, hud::BIG_FONT)) * 0.5f;
        hud::text(title, std::round(x), townParts::panelPoint(p, 0, 100).y, kFieldTitleColour, hud::BIG_FONT);
    }
    if (m_pStatusText) {
        wstr status;
        if (reforestation) {
            status = reforestationStatus();
        } else if (m_bActive && m_ePhase == PHASE_IDLE && m_iCrop != fieldCrops::FALLOW && gpWorld) {
            const int month = gpWorld->getMonth() - 1;
            // Holds for getMonth values 6 to 10, and for an active, idle field with a real crop:
            // one that has missed its sowing.
            if (month >= 5 && month <= 9) status = hud::tr("Sowing season is over");
        }
        // Set even when empty, so that a message which no longer applies disappears.
        m_pStatusText->setText(status);
    }
    if (m_pNutrientsIndicator) {
        if (reforestation) {
            m_pNutrientsIndicator->setVisible(false);
        } else {
            const vec2 size = townParts::panelPoint(p, 40, 244), label = townParts::panelPoint(p, 40, 264);
            hud::text(getSizeText(), size.x, size.y, kFieldTitleColour);
            hud::text(hud::tr("Nutrients:"), label.x, label.y, kFieldTitleColour);
            m_pNutrientsIndicator->set(m_vNutrients);
        }
    }
    if (m_ePhase == PHASE_GRAZING) {
        const vec2 at = townParts::panelPoint(p, 40, 212);
        hud::text(hud::tr("Using as a pasture. Livestock:") + hud::trFormat(" %i", m_aPastureAnimals.size()), at.x,
                  at.y, kFieldTitleColour);
    }
    refreshPhaseBars();
}

void building_grain_field::refreshPhaseBars()
{
    const bool bars = m_pFarm && m_ePhase != PHASE_IDLE && m_iCrop != fieldCrops::FALLOW;
    // Done before the early return below, since the button's visibility depends on the farm and
    // not on whether the bars are shown.
    if (m_pActivateButton) m_pActivateButton->setVisible(m_pFarm != nullptr);
    for (uiProgressBar* bar : m_apPhaseBars)
        if (bar) bar->setVisible(bars);
    if (!bars) return;
    float values[PHASE_BARS];
    phaseBarValues(values);
    for (int i = 0; i < PHASE_BARS; ++i)
        if (m_apPhaseBars[i]) m_apPhaseBars[i]->m_flValue = values[i];
    if (m_apPhaseBars[0]) {
        // The farm pointer can be used here because the bars are shown only for a field with a
        // farm. The caption tells whether the first phase will be worked or passed over.
        const bool ploughs = m_bPlough && m_pFarm->hasActiveWork(false);
        m_apPhaseBars[0]->setText(hud::tr(ploughs ? "Ploughing" : "Ploughing (skipped)"));
    }
}

wstr building_grain_field::reforestationStatus() const
{
    // While seedlings remain, their number is the status; trees are counted after that.
    if (!m_aSeedlings.isEmpty()) return hud::trFormat("Planting trees. %i left", m_aSeedlings.size());
    // The cast is needed because getGroundOutlines isn't const; it reads the corners and changes
    // no member.
    chunk_array<chunk_array<vec3>> outlines = const_cast<building_grain_field*>(this)->getGroundOutlines();
    if (outlines.isEmpty()) return wstr();
    return hud::trFormat("Trees in the area: %i. Ready for cut: %i", countTreesInArea(outlines[0], false),
                         countTreesInArea(outlines[0], true));
}

} // namespace ent
