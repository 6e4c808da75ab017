/*
 * Fills the stall's info panel and lets the player change what each slot sells. A click on a slot
 * card opens a resource choice at the root of the widget tree, and the picked good comes back
 * through chooseSlot, which updates the slot and its card together. The card pointers are borrowed
 * from the open panel, so they are cleared when a panel is filled and when it closes.
 */
#include "buildings/town/building_shop.h"

#include "buildings/town/compare_resource_names.h"
#include "buildings/town/town_parts.h"
#include "core/tables.h"
#include "hud/hud_drawing.h"
#include "hud/ui_building_properties.h"
#include "hud/ui_resource_select.h"
#include "hud/ui_sale_records_list.h"
#include "hud/ui_slot_card.h"

namespace ent {

namespace {

constexpr float kCardWidth = 84.0f;
constexpr float kCardHeight = 80.0f;
// The last card's choice opens leftwards so that it stays on the panel.
constexpr float kLastChoiceShift = 160.0f;
constexpr float kSalesWidth = 340.0f;
constexpr float kSalesHeight = 100.0f;

// A null box gives null back, so openSlotChoice can call this before it checks the card.
uiBox* rootOf(uiBox* box)
{
    while (box && box->m_pParent) box = box->m_pParent;
    return box;
}

} // namespace

chunk_array<resource::type> building_shop::saleChoices()
{
    chunk_array<resource::type> goods;
    for (int32_t food : gaFoodResources) goods.push(static_cast<resource::type>(food));
    for (resource::type extra : {resource::FIREWOOD, resource::CLOTHES, resource::WARM_CLOTHES, resource::SHOES,
                                 resource::HORILKA, resource::MEAD})
        if (!goods.contains(extra)) goods.push(extra);
    sortByResourceName(goods);
    // Inserted after the sort, so the empty choice stays first whatever its name.
    goods.insert(0, resource::NONE);
    return goods;
}

void building_shop::chooseSlot(int32_t slot, resource::type good)
{
    if (slot < 0 || slot >= m_aSaleSlots.size()) return;
    m_aSaleSlots[slot] = good;
    // The slot changes even when no card is on show; the card is only brought into line with it.
    if (slot < SLOTS && m_apSlotCards[slot]) {
        m_apSlotCards[slot]->m_iResource = good;
        m_apSlotCards[slot]->setText(resource::getNameByValue(good));
    }
}

void building_shop::fillInfoPanel(uiBuildingProperties* panel)
{
    // No cards are added while the stall is emptied, so pointers left from an earlier panel would
    // otherwise remain and chooseSlot would write through them.
    for (uiSlotCard*& card : m_apSlotCards) card = nullptr;
    if (!panel) return;
    if (!m_bEmptying) addSlotCards(*panel);
    // The sales stay on show while the stall is emptied: they are last
    // year's and this year's takings, not its goods.
    auto* sales =
        new uiSaleRecordsList(townParts::panelPoint(*panel, 40.0f, 280.0f), hud::scaledSize(kSalesWidth, kSalesHeight));
    sales->m_pThisYear = &m_aProduction;
    sales->m_pLastYear = &m_aLastProduction;
    panel->addChild(sales);
}

void building_shop::addSlotCards(uiBuildingProperties& panel)
{
    // Reads m_aSaleSlots without a bounds check, so the array must hold SLOTS entries by now.
    for (int32_t i = 0; i < SLOTS; ++i) {
        auto* card = new uiSlotCard(townParts::panelPoint(panel, 40.0f + 86.0f * static_cast<float>(i), 130.0f),
                                    hud::scaledSize(kCardWidth, kCardHeight), m_aSaleSlots[i]);
        card->setOnClick([this, i](uiBox*) { openSlotChoice(i); });
        panel.addChild(card);
        m_apSlotCards[i] = card;
    }
}

void building_shop::onInfoPanelClosed(uiBuildingProperties*, const bool&)
{
    for (uiSlotCard*& card : m_apSlotCards) card = nullptr;
}

void building_shop::openSlotChoice(int32_t slot)
{
    uiSlotCard* card = slot >= 0 && slot < SLOTS ? m_apSlotCards[slot] : nullptr;
    uiBox* root = rootOf(card);
    if (!card || !root) return;
    vec2 at = card->m_vPosition;
    // Lines the choice up by the card's right edge. Before scaling, the last card runs from 298 to
    // 382, so the choice starts at 222.
    if (slot == SLOTS - 1) at.x = card->m_vPosition.x + card->m_vSize.x - hud::scaled(kLastChoiceShift);
    auto* choice = uiResourceSelect::openGoodsChooser(
        root, at, false, 10, [](bool) { return saleChoices(); },
        [this, slot](resource::type good) { chooseSlot(slot, good); });
    if (!choice) return;
    choice->m_pShop = this;
    choice->m_iSlot = slot;
}

} // namespace ent
