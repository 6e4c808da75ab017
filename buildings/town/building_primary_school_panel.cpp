/*
 * Lays out ten display-only pupil icons in two rows of five; slots beyond the current pupils get
 * an icon without a worker.
 */
#include "buildings/town/building_primary_school.h"

#include "app/ui/ui_static.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_vacancy_list.h"

namespace ent {

void building_primary_school::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const float top = m_aflPanelLayout[3];
    const vec2 origin = panel->m_vPosition;
    panel->addChild(new uiStatic(origin + vec2(hud::scaled(40), hud::scaled(top)), hud::scaledSize(100, 15),
                                 hud::tr("Pupils:"), false));
    for (int i = 0; i < PANEL_SLOTS; ++i) {
        // Slot 7 falls in column 2 of the second row: x is 38 + 2 * 41 = 120 and y is top + 15 +
        // 41 = top + 56, before scaling.
        const float x = 38.0f + static_cast<float>(i % 5) * 41.0f;
        const float y = top + 15.0f + (i < 5 ? 0.0f : 41.0f);
        auto* icon = new uiWorkerIcon(origin + vec2(hud::scaled(x), hud::scaled(y)), hud::scaledSize(39, 39), this, i);
        icon->m_bDisplayOnly = true;
        if (i < m_aPupils.size()) icon->setWorker(m_aPupils[i]);
        panel->addChild(icon);
    }
}

} // namespace ent
