/*
 * Ties a column of check boxes to the map's overlay flags and to one saved option. gaOverlayOfBox
 * turns a box's row into an index of the map's aOverlays, with -1 marking the option. A click
 * writes the box's state out, to the map or to the settings file, and syncChecks reads the state
 * back into the boxes on each update, so the boxes hold no state of their own that lasts.
 */
#include "hud/ui_overlays_popup.h"

#include "app/morvena.h"
#include "app/ui/ui_check_box.h"
#include "hud/hud_drawing.h"
#include "settings/settings.h"
#include "settings/settings_writer.h"
#include "world/map_view.h"

#include <cmath>

// The list shows residents second; the world keeps them fourth.
const int gaOverlayOfBox[uiOverlaysPopup::BOXES] = {0, 3, 1, 2, 4, 5, -1};

namespace {

const char* const kCaptions[uiOverlaysPopup::BOXES] = {
    "Fields", "Residents", "Workers", "Vehicles", "Problems", "Local market", "Always show occupied space"};

} // namespace

uiOverlaysPopup::uiOverlaysPopup(const vec2& position, const vec2& size) : uiBox(position, size)
{
    // The order here must match kCaptions, gaOverlayOfBox and the array in syncChecks, since the
    // row number k is all that links them.
    uiCheckBox** boxes[BOXES] = {&m_pFieldsCheckBox,       &m_pResidentsCheckBox, &m_pWorkersCheckBox,
                                 &m_pVehiclesCheckBox,     &m_pProblemsCheckBox,  &m_pLocalMarketCheckBox,
                                 &m_pOccupiedSpaceCheckBox};
    for (int k = 0; k < BOXES; ++k) {
        // Rows are 20 apart from 20 down, so the seventh box starts at 140.
        auto* box = new uiCheckBox(m_vPosition + hud::scaledSize(10, 20.0f + 20.0f * static_cast<float>(k)),
                                   hud::tr(kCaptions[k]));
        box->m_bLightLabel = true;
        const int overlay = gaOverlayOfBox[k];
        // The overlay index is captured by value because the loop's variable is gone when the
        // click comes.
        box->setOnClick([overlay](uiBox* clicked) {
            const bool checked = static_cast<uiCheckBox*>(clicked)->m_bChecked;
            if (overlay >= 0) {
                if (gpMap) gpMap->aOverlays[overlay] = checked;
                return;
            }
            gSavedSettings.bAlwaysShowOccupiedSpace = checked;
            saveSettings();
        });
        addChild(box);
        *boxes[k] = box;
    }
    // The height passed in is replaced: nine rows of 20 make 180, which leaves 40 from the top of
    // the last box.
    m_vSize.y = 9 * hud::scaled(20);
}

void uiOverlaysPopup::syncChecks()
{
    uiCheckBox* const boxes[BOXES] = {m_pFieldsCheckBox,       m_pResidentsCheckBox, m_pWorkersCheckBox,
                                      m_pVehiclesCheckBox,     m_pProblemsCheckBox,  m_pLocalMarketCheckBox,
                                      m_pOccupiedSpaceCheckBox};
    for (int k = 0; k < BOXES; ++k) {
        const int overlay = gaOverlayOfBox[k];
        // Without a map the overlay boxes read as unchecked; the option does not depend on a map.
        const bool on = overlay >= 0 ? (gpMap && gpMap->aOverlays[overlay]) : gSettings.bAlwaysShowOccupiedSpace;
        boxes[k]->m_bChecked = on;
    }
}

// A loaded game brings its own flags: the boxes follow them every frame,
// so none shows what the world no longer does.
void uiOverlaysPopup::update()
{
    syncChecks();
    uiBox::update();
}

void uiOverlaysPopup::draw()
{
    if (!m_bVisible) return;
    if (gpMorvena && gpMorvena->m_iUIProgram >= 0) drawDarkFrame(m_vPosition, m_vSize);
    uiBox::draw();
}
