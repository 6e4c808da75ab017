/*
 * Lets the player edit the granary's target list. Clickable controls are made once per fill, while
 * the backgrounds, icons, names and stock figures are drawn anew at each refresh, and both parts
 * line up by using the same row step. Handlers remember a row by its index, so the panel is
 * rebuilt after a row is added, removed or has its buying switched. Typed targets go straight into
 * the list without a rebuild.
 */
#include "buildings/town/building_granary.h"

#include <cmath>
#include <cstdlib>

#include "app/ui/ui_button.h"
#include "app/ui/ui_edit_box.h"
#include "buildings/town/compare_resource_names.h"
#include "buildings/town/town_parts.h"
#include "core/number_text.h"
#include "core/tables.h"
#include "hud/hud_drawing.h"
#include "hud/list_panel_rows.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_select.h"

namespace ent {

namespace {

constexpr float kFirstRowY = 117.0f;
constexpr float kRowStep = 25.0f;
// Drawn rows start 2 units above the controls: row 3 is drawn from 190, its controls from 192.
constexpr float kShownFirstRowY = 115.0f;
const vec3 kReachedColour{0.625f, 0.0f, 0.0f};

// The caller sets the click handler and adds the button to the panel; the hover image and tooltip
// may be null.
uiButton* imageButton(uiBox& panel, float x, float y, const char* normal, const char* hover, const char* tip)
{
    auto* button = new uiButton(townParts::panelPoint(panel, x, y), hud::scaledSize(18, 18), wstr());
    button->setTexture(hud::texture(normal));
    if (hover) button->setHoverTexture(hud::texture(hover));
    if (tip) button->setTooltip(hud::tr(tip), wstr());
    return button;
}

} // namespace

bool building_granary::isGardenOrOrchardProduce(int32_t type) { return gaGardenAndOrchardProduce.contains(type); }

chunk_array<resource::type> building_granary::targetChoices() const
{
    chunk_array<resource::type> goods;
    auto offer = [&](int32_t type) {
        // Goods already listed or offered are dropped, so a food that is also among the extras
        // appears once.
        bool listed = false;
        for (const granaryTarget& row : m_aTargets) listed = listed || row.m_iResource == type;
        if (!listed && !goods.contains(static_cast<resource::type>(type)))
            goods.push(static_cast<resource::type>(type));
    };
    for (int32_t food : gaFoodResources) offer(food);
    for (resource::type extra :
         {resource::SUNFLOWER, resource::WHEAT, resource::BARLEY, resource::HORILKA, resource::MEAD})
        offer(extra);
    sortByResourceName(goods);
    return goods;
}

void building_granary::addTarget(resource::type type)
{
    if (m_aTargets.size() >= MAX_TARGETS || !resource::isValidType(type)) return;
    // A new row starts at target 0 with buying off, so it asks for no restocking until the player
    // types an amount.
    m_aTargets.push(granaryTarget{type, 0.0f, 0, false});
}

void building_granary::setTargetFromText(int32_t row, const wstr& text)
{
    if (row < 0 || row >= m_aTargets.size()) return;
    char narrow[32] = {};
    // At most 31 characters are taken, which leaves the last byte of the zeroed buffer as the
    // terminator.
    const int32_t n = std::min<int32_t>(text.length(), 31);
    for (int32_t i = 0; i < n; ++i) narrow[i] = static_cast<char>(text.c_str()[i] & 0x7f);
    // Text after the leading number is ignored: "12abc" gives 12, while empty text or "-5" ends up
    // as 0.
    const long value = std::strtol(narrow, nullptr, 10);
    m_aTargets[row].m_flTarget = static_cast<float>(std::clamp(value, 0L, 1000000000L));
}

void building_granary::fillInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int32_t i = 0; i < MAX_TARGETS; ++i) {
        const float y = kFirstRowY + kRowStep * static_cast<float>(i);
        if (i < m_aTargets.size()) {
            const granaryTarget& row = m_aTargets[i];
            auto* edit = new uiEditBox(townParts::panelPoint(*panel, 220, y), hud::scaledSize(40, 18), false);
            edit->m_bNumeric = true;
            wstr shown;
            shown.format("%i", static_cast<int>(row.m_flTarget));
            // The box edits and shows its edit text, not its caption: the
            // target is read back from what the player typed.
            edit->setEditText(shown);
            edit->m_fnOnEdit = [this, i](uiEditBox* box) { setTargetFromText(i, box->m_sEditText); };
            panel->addChild(edit);
            if (isGardenOrOrchardProduce(row.m_iResource)) {
                uiButton* buy = row.m_bBuy ? imageButton(*panel, 298, y, "ui_button_buy_on.png",
                                                         "ui_button_buy_on_hover.png", "Buy from local producers")
                                           : imageButton(*panel, 298, y, "ui_button_buy_off.png",
                                                         "ui_button_buy_off_hover.png", "Buy from local producers");
                buy->setOnClick([this, i, panel](uiBox*) {
                    // The index is checked again at the click because the list may have become
                    // shorter since the panel was filled.
                    if (i < m_aTargets.size()) m_aTargets[i].m_bBuy = !m_aTargets[i].m_bBuy;
                    listPanel::rebuild(panel, this);
                });
                panel->addChild(buy);
            }
            uiButton* remove =
                imageButton(*panel, 320, y, "ui_button_delete.png", "ui_button_delete_hover.png", nullptr);
            remove->setOnClick([this, i, panel](uiBox*) {
                // Later rows move down by one index here, so handlers made for the old positions
                // must not stay in use.
                if (i < m_aTargets.size()) m_aTargets.erase(i);
                listPanel::rebuild(panel, this);
            });
            panel->addChild(remove);
        } else if (i == m_aTargets.size()) {
            // The add button sits below the last row; with ten rows the loop ends before reaching
            // it.
            uiButton* add = imageButton(*panel, 42, y, "ui_add_btn.png", nullptr, "Click to add resource");
            add->setOnClick([this, panel](uiBox* clicked) {
                auto* choice = uiResourceSelect::openGoodsChooser(
                    listPanel::topBox(clicked), clicked->m_vPosition, false, 10,
                    [this](bool) { return targetChoices(); },
                    [this, panel](resource::type good) {
                        addTarget(good);
                        listPanel::rebuild(panel, this);
                    });
                if (choice) choice->m_pGranary = this;
            });
            panel->addChild(add);
        }
    }
    townParts::addFlagBox(*panel, 380, "Take from other granaries", m_bTakeFromOtherGranaries);
}

void building_granary::refreshInfoPanel(uiBuildingProperties* panel)
{
    if (!panel) return;
    for (int32_t i = 0; i < MAX_TARGETS; ++i) {
        const float y = kShownFirstRowY + kRowStep * static_cast<float>(i);
        // The background strip is drawn for all ten rows, used or not.
        hud::rect(townParts::panelPoint(*panel, 40, y), hud::scaledSize(300, 22), hud::kBlack, 0.15f);
        if (i >= m_aTargets.size()) continue;
        const granaryTarget& row = m_aTargets[i];
        resource record;
        record.m_eType = static_cast<resource::type>(row.m_iResource);
        hud::image(hud::texture(resource::getIcon(record)), townParts::panelPoint(*panel, 42, y + 2),
                   hud::scaledSize(20, 20));
        const vec2 name = townParts::panelPoint(*panel, 75, y + 4);
        hud::text(resource::getName(record), name.x, name.y, hud::kBlack);
        const float shownStock = getResourceAmount(record.m_eType, true, false);
        const wstr stock = formatAmount(shownStock) + wstr("/");
        // Stock is rounded first, so 99.6 counts as reaching 100; a target of 0 counts as reached
        // even when nothing is held.
        const bool reached = std::round(shownStock) >= row.m_flTarget;
        const vec2 right = townParts::panelPoint(*panel, 218, y + 4);
        // The text ends at 218, just left of the edit box at 220, so stock and target read as one
        // figure such as 35/100.
        hud::text(stock, right.x - hud::textWidth(stock), right.y, reached ? kReachedColour : hud::kBlack);
    }
}

} // namespace ent
