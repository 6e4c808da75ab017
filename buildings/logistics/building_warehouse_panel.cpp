/*
 * Builds and draws the warehouse's target list. fillInfoPanel creates the widgets: an amount box
 * and a delete button for each listed resource, an add button below them and the pooling checkbox.
 * refreshInfoPanel draws the icons, names and stock that sit beside those widgets, so both must
 * place their rows with the same step. Adding or deleting a row rebuilds the panel, because the
 * widgets remember their row by index.
 */
#include "buildings/logistics/building_warehouse.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "hud/hud_drawing.h"
#include "hud/list_panel_rows.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_select.h"

namespace ent {

namespace {

// Widgets and drawn rows start at different heights but share one step. Row 2 has its widgets
// based at 156 + 2 * 35 = 226 and its background at 150 + 70 = 220.
constexpr float kWarehouseRowY = 156.0f;
constexpr float kWarehouseShownRowY = 150.0f;
constexpr float kWarehouseRowStep = 35.0f;

} // namespace

void building_warehouse::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int32_t i = 0; i < MAX_TARGETS; ++i) {
        const float y = kWarehouseRowY + kWarehouseRowStep * static_cast<float>(i);
        // With two targets, rows 0 and 1 get an amount box, row 2 the add button and row 3
        // nothing. With four targets there is no add button, which keeps the panel within
        // MAX_TARGETS.
        if (i < m_aTargets.size()) {
            auto* edit = new uiEditBox(townParts::panelPoint(*panel, 240, y - 2), hud::scaledSize(40, 24), false);
            edit->m_bNumeric = true;
            wstr shown;
            // The fraction is cut off for display, so 12.7 shows as 12. The stored target keeps
            // its fraction until the box is edited.
            shown.format("%i", static_cast<int>(m_aTargets[i].m_flTarget));
            edit->setText(shown);
            edit->m_fnOnEdit = [this, i](uiEditBox* box) {
                // The index is checked again because the list may have shrunk since the box was
                // made. Negative entries are stored as 0.
                if (i < m_aTargets.size()) m_aTargets[i].m_flTarget = static_cast<float>(std::max(0, box->getInt()));
            };
            panel->addChild(edit);
            auto* remove = listPanel::deleteButton(townParts::panelPoint(*panel, 314, y), [this, i, panel](uiBox*) {
                // Erasing moves the later rows down by one, so the indexes captured by the other
                // widgets no longer match until the rebuild.
                if (i < m_aTargets.size()) m_aTargets.erase(i);
                listPanel::rebuild(panel, this);
            });
            panel->addChild(remove);
        } else if (i == m_aTargets.size()) {
            auto* add = new uiButton(townParts::panelPoint(*panel, 42, y - 4), hud::scaledSize(28, 28), wstr());
            add->setTexture(hud::texture("ui_add_btn.png"));
            add->setTooltip(hud::tr("Click to add resource"), wstr());
            add->setOnClick([this, panel, i](uiBox* clicked) {
                auto* choice = uiResourceSelect::openGoodsChooser(
                    listPanel::topBox(clicked),
                    townParts::panelPoint(*panel, 42, 152.0f + kWarehouseRowStep * float(i)), true, 10,
                    [this](bool onlyAvailable) { return targetChoices(onlyAvailable); },
                    [this, panel](resource::type good) {
                        addTarget(good);
                        listPanel::rebuild(panel, this);
                    });
                if (choice) choice->m_pWarehouse = this;
            });
            panel->addChild(add);
        }
    }
    townParts::addFlagBox(*panel, 310, "Take from other warehouses", m_bTakeFromOtherWarehouses);
}

void building_warehouse::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int32_t i = 0; i < MAX_TARGETS; ++i) {
        const float y = kWarehouseShownRowY + kWarehouseRowStep * static_cast<float>(i);
        hud::rect(townParts::panelPoint(*panel, 40, y), hud::scaledSize(300, 32), hud::kBlack, 0.15f);
        // The background is drawn before this check, so unused rows still show as empty strips.
        if (i >= m_aTargets.size()) continue;
        resource record;
        record.m_eType = static_cast<resource::type>(m_aTargets[i].m_iResource);
        hud::image(hud::texture(resource::getIcon(record)), townParts::panelPoint(*panel, 42, y + 2),
                   hud::scaledSize(30, 30));
        const vec2 name = townParts::panelPoint(*panel, 75, y + 7);
        hud::text(resource::getName(record), name.x, name.y, hud::kBlack, hud::BIG_FONT);
        const wstr stock = formatAmount(getResourceAmount(record.m_eType, true, false)) + wstr("/");
        const vec2 right = townParts::panelPoint(*panel, 238, y + 7);
        // Right-aligned to end at x 238, just before the amount box at 240, so the two read
        // together as stock/target.
        hud::text(stock, right.x - hud::textWidth(stock), right.y, hud::kBlack);
    }
}

} // namespace ent
