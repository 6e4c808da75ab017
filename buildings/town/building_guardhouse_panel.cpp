/*
 * Shows the guardhouse panel: the advisor's name, a row for each guard order and the buttons that
 * add or delete them. fillInfoPanel makes the buttons for a panel, while refreshInfoPanel draws
 * the texts and makes the delete buttons that are missing, such as for a new order or after a
 * deletion. A click on delete only sets a flag; the guardhouse's update later removes the order.
 */
#include "buildings/town/building_guardhouse.h"

#include <cstdio>

#include "app/morvena.h"
#include "app/ui/ui_button.h"
#include "buildings/town/town_parts.h"
#include "ent/citizen.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"

namespace ent {

void building_guardhouse::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    m_pPanel = panel;
    m_pNewPointButton = new uiButton(townParts::panelPoint(*panel, 10.0f, 150.0f), hud::scaledSize(150.0f, 20.0f),
                                     wstr(u"New guard point"));
    panel->addChild(m_pNewPointButton);
    m_pNewPointButton->setOnClick([this](uiBox*) { startNewPoint(); });
    createOrderButtons(panel, false);
}

// These pointers lead to boxes of the closing panel; a delete button left set could later be
// handed to deleteBox by dropDeleteButton.
void building_guardhouse::onInfoPanelClosed(uiBuildingProperties*, const bool&)
{
    m_pPanel = nullptr;
    m_pNewPointButton = nullptr;
    for (guardOrder& order : m_aGuardOrders) order.m_pDeleteButton = nullptr;
}

void building_guardhouse::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    if (gpMorvena) {
        morvena& ui = *gpMorvena;
        const vec3 white(1.0f, 1.0f, 1.0f);
        const vec2 title = townParts::panelPoint(*panel, 10.0f, 50.0f);
        ui.drawText(wstr(u"Security Advisor:"), title.x, title.y, white, ui.m_fontSmall);
        const vec2 name = townParts::panelPoint(*panel, 10.0f, 65.0f);
        if (m_pAdvisor) {
            wstr full;
            ui.drawText(m_pAdvisor->getFullName(full, false), name.x, name.y, white, ui.m_fontSmall, true);
        } else {
            ui.drawText(wstr(u"none"), name.x, name.y, white, ui.m_fontSmall);
        }
        for (int k = 0; k < m_aGuardOrders.size(); ++k) {
            char line[32];
            std::snprintf(line, sizeof line, "Guard order %i", k);
            // Rows are 25 units apart, so order 2 sits at 220. createOrderButtons uses the same
            // sum to put each button on its row.
            const vec2 row = townParts::panelPoint(*panel, 10.0f, 170.0f + 25.0f * float(k));
            ui.drawText(wstr(line), row.x, row.y, white, ui.m_fontSmall);
        }
    }
    createOrderButtons(panel, true);
}

void building_guardhouse::createOrderButtons(uiBuildingProperties* panel, const bool& onlyMissing)
{
    if (!panel) return;
    for (int i = 0; i < m_aGuardOrders.size(); ++i) {
        guardOrder& order = m_aGuardOrders[i];
        if (onlyMissing && order.m_pDeleteButton) continue;
        auto* button = new uiButton(townParts::panelPoint(*panel, 180.0f, 170.0f + 25.0f * float(i)),
                                    hud::scaledSize(150.0f, 20.0f), wstr(u"delete"));
        panel->addChild(button);
        order.m_pDeleteButton = button;
        // Captures the row number, not a pointer, because pushes and erases can move the orders.
        // The check covers a number past the end.
        button->setOnClick([this, i](uiBox*) {
            if (i < m_aGuardOrders.size()) m_aGuardOrders[i].m_bDeleteRequested = true;
        });
    }
}

void building_guardhouse::dropDeleteButton(guardOrder& order)
{
    hud::deleteBox(order.m_pDeleteButton);
    order.m_pDeleteButton = nullptr;
}

} // namespace ent
