/*
 * Builds and paints the export list of the trading post's info panel. fillInfoPanel creates the
 * widgets that take input, while refreshInfoPanel paints the bars, icons, names and stock straight
 * to the screen, so the two must agree on the row geometry they share. Handlers keep a row index
 * and look the row up again when they run, because the list can change while widgets exist.
 * Whatever alters a flag or the set of rows ends in listPanel::rebuild, which brings widgets and
 * list back in step.
 */
#include "trade/building_trading_post.h"

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "core/number_text.h"
#include "core/tables.h"
#include "hud/hud_drawing.h"
#include "hud/list_panel_rows.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_select.h"
#include "world/map_messages.h"
#include "world/map_view.h"

namespace ent {

namespace {

// Row k has its bar at 150 + 30k and its widgets 4 lower: row 2 gives 210 and 214. Bars are 28
// high, which leaves a gap of 2 between rows.
constexpr float kExportRowTop = 150.0f;
constexpr float kExportWidgetTop = 154.0f;
constexpr float kExportRowStep = 30.0f;

vec2 exportPanelPoint(const uiBox& panel, float x, float y)
{
    return vec2(panel.m_vPosition.x + hud::scaled(x), panel.m_vPosition.y + hud::scaled(y));
}

// Each offset counts scaled on its own, as the rows line up with the boxes.
vec2 exportPanelPoint(const uiBox& panel, float x, float dx, float y, float dy)
{
    return vec2(panel.m_vPosition.x + hud::scaled(x) + hud::scaled(dx),
                panel.m_vPosition.y + hud::scaled(y) + hud::scaled(dy));
}

// The list changed: the panel is built again once the running click is over.
// A two-state switch of the row: its textures follow the flag it flips.
uiButton* exportSwitch(uiBuildingProperties* panel, building_trading_post* post, int32_t row, float x, const char* stem,
                       bool resource::*flag)
{
    const float y = kExportWidgetTop + kExportRowStep * static_cast<float>(row);
    auto* button = new uiButton(exportPanelPoint(*panel, x, y), hud::scaledSize(20, 20), wstr());
    // The stem is kept as a bare pointer, so callers must pass text that outlives the button, as
    // the literals here do. With the stem "ui_button_buy" and the flag set, the textures are
    // ui_button_buy_on.png and ui_button_buy_on_hover.png.
    const auto dress = [stem](uiButton* b, bool on) {
        const str base = str(stem) + str(on ? "_on" : "_off");
        b->setTexture(hud::texture((base + str(".png")).c_str()));
        b->setHoverTexture(hud::texture((base + str("_hover.png")).c_str()));
    };
    dress(button, post->m_aExportList[row].*flag);
    button->setOnClick([post, row, panel, flag, dress](uiBox* clicked) {
        // The row may have been erased since the button was made, so the index is checked before
        // the flag is touched.
        if (row >= post->m_aExportList.size()) return;
        bool& value = post->m_aExportList[row].*flag;
        value = !value;
        dress(static_cast<uiButton*>(clicked), value);
        listPanel::rebuild(panel, post);
    });
    return button;
}

} // namespace

void building_trading_post::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    // With three goods listed, rows 0 to 2 get their widgets, row 3 gets the add button and rows 4
    // to 7 stay empty. A full list of eight has no add button, since k never reaches 8.
    for (int32_t k = 0; k < MAX_EXPORTS; ++k) {
        const float y = kExportWidgetTop + kExportRowStep * static_cast<float>(k);
        if (k < m_aExportList.size()) {
            // Taking 4 off y goes back from the widget line to the top of the bar, and the 2 then
            // centres the 24 high box in the 28 high bar.
            auto* edit = new uiEditBox(exportPanelPoint(*panel, 40, 200, y - 4, 2), hud::scaledSize(40, 24), false);
            edit->m_bNumeric = true;
            wstr shown;
            shown.format("%i", static_cast<int>(m_aExportList[k].m_flAmount));
            edit->setEditText(shown);
            edit->m_iCaret = edit->m_iSelStart = edit->m_iSelEnd = static_cast<int>(shown.length());
            edit->updateLines();
            // Attached after the text is filled in, so the starting number, cut to whole units, is
            // not written back over the target. An edit below zero is stored as 0.
            edit->m_fnOnEdit = [this, k](uiEditBox* box) {
                if (k < m_aExportList.size())
                    m_aExportList[k].m_flAmount = static_cast<float>(std::max(0, box->getInt()));
            };
            panel->addChild(edit);
            if (gaGardenAndOrchardProduce.contains(m_aExportList[k].m_eType)) {
                uiButton* buy = exportSwitch(panel, this, k, 302, "ui_button_buy", &resource::m_bIncoming);
                buy->setTooltip(hud::tr("Buy from local producers"), wstr());
                panel->addChild(buy);
            }
            uiButton* temporary = exportSwitch(panel, this, k, 328, "ui_button_delete_later", &resource::m_bReserved);
            temporary->setTooltip(hud::tr("Temporary stock"), wstr());
            panel->addChild(temporary);
            auto* remove = listPanel::deleteButton(exportPanelPoint(*panel, 354, y), [this, k, panel](uiBox*) {
                // Erasing moves later rows up by one, so the index held by their widgets would
                // then name the next good; the rebuild gives them fresh ones.
                if (k < m_aExportList.size()) m_aExportList.erase(k);
                listPanel::rebuild(panel, this);
            });
            panel->addChild(remove);
        } else if (k == m_aExportList.size()) {
            auto* add = new uiButton(exportPanelPoint(*panel, 42, y - 2), hud::scaledSize(25, 25), wstr());
            add->setTexture(hud::texture("ui_add_btn.png"));
            add->setTooltip(hud::tr("Click to add resource for export"), wstr());
            add->setOnClick([this, panel, k](uiBox* clicked) {
                auto* choice = uiResourceSelect::openGoodsChooser(
                    listPanel::topBox(clicked),
                    exportPanelPoint(*panel, 42, kExportRowTop + 2 + kExportRowStep * static_cast<float>(k)), true, 4,
                    [this](bool onlyAvailable) { return exportChoices(onlyAvailable); },
                    [this, panel](resource::type good) {
                        // Another chooser may have added meanwhile: addExport refuses
                        // a ninth row and a listed type.
                        addExport(good);
                        // Runs even when addExport refused the good, so the panel shows the list
                        // as it now stands.
                        listPanel::rebuild(panel, this);
                    });
                // The chooser may not open; there is then nothing to tie to this post and slot.
                if (!choice) return;
                choice->m_pTradingPost = this;
                choice->m_iSlot = k;
            });
            panel->addChild(add);
        }
    }
    auto* worldMap = new uiButton(exportPanelPoint(*panel, 240, 110), hud::scaledSize(140, 30), hud::tr("World map"));
    makeStandardButton(*worldMap);
    worldMap->setOnClick([](uiBox*) {
        if (gpMap) gpMap->toggleWorldMap();
    });
    panel->addChild(worldMap);
}

void building_trading_post::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    const vec2 title = exportPanelPoint(*panel, 40, 130);
    hud::text(hud::tr("Export stock:"), title.x, title.y, hud::kBlack);
    // The bars are painted for all eight rows, so free places show as well; the rest of the loop
    // needs a listed good.
    for (int32_t k = 0; k < MAX_EXPORTS; ++k) {
        const float y = kExportRowTop + kExportRowStep * static_cast<float>(k);
        hud::rect(exportPanelPoint(*panel, 40, y), hud::scaledSize(340, 28), hud::kBlack, 0.15f);
        if (k >= m_aExportList.size()) continue;
        resource record;
        record.m_eType = m_aExportList[k].m_eType;
        hud::image(hud::texture(resource::getIcon(record)), exportPanelPoint(*panel, 40, 2, y, 2),
                   hud::scaledSize(26, 26));
        const vec2 name = exportPanelPoint(*panel, 40, 30, y, 5);
        hud::text(resource::getName(record), name.x, name.y, hud::kBlack, hud::BIG_FONT);
        const wstr stock = formatAmount(getResourceAmount(record.m_eType, true, false)) + wstr("/");
        // The text is right-aligned to end at x 238, just before the edit box at 240, so stock and
        // target read together as "120/300".
        const vec2 right = exportPanelPoint(*panel, 40, 198, y, 6);
        hud::text(stock, right.x - hud::textWidth(stock), right.y, hud::kBlack);
    }
}

} // namespace ent
