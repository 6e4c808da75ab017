#pragma once

#include "buildings/building.h"

class uiBox;

namespace ent {

class uiSlotCard;

// A market stall: up to four goods on sale to households, 100 units kept
// for each slot that holds a good. Its keeper fetches what runs low and the
// granaries bring food; the takings go to the treasury.
class building_shop : public building {
public:
    static constexpr int32_t SLOTS = 4;
    static constexpr float STOCK_PER_SLOT = 100.0f;
    // A good is fetched again once it is down to this share of its target.
    static constexpr float RESTOCK_SHARE = 0.2f;
    static constexpr int32_t VARIANTS = 3;
    static constexpr int32_t OVERLAYS = 5;
    // Farther from the camera the goods on the counter are not drawn.
    static constexpr float COUNTER_DISTANCE = 1800.0f;

    int32_t m_iStallVariant = 0;
    int32_t m_iOverlay = 0;
    int32_t m_iSpare1 = 0;
    int32_t m_iSpare2 = 0;
    chunk_array<int32_t> m_aSaleSlots;
    uiSlotCard* m_apSlotCards[SLOTS] = {};

    building_shop();
    const char* className() const override { return "building_shop"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    // The goods on the counter and the stall in its chosen look.
    void draw(const mat4& viewProj, const mat4& shadow) override;
    bool isShop() const override { return true; }
    // Goods on sale are never given away; what is left of a good no longer
    // sold goes to whoever wants it.
    bool isSourceOf(const resource::type& type) override { return !isOnSale(type); }
    bool sellsResource(const resource::type& type) override;
    float getPrice(const resource::type& type) override;

    void createNodes() override;
    // The look last chosen while placing a stall.
    void applyDefaultSettings() override;
    bool canAcceptResource(const int& type, const float& amount) override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    resource chooseResourceToFetch() override;
    resource chooseResourceForCart(const float& minFullness, const bool& forWagon) override;
    // The four slot cards, none while the stall is being emptied, and the
    // list of what households bought here this year and last.
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;

    // What a slot may hold, as the resource choice offers it: nothing first,
    // then the goods households buy, by name.
    static chunk_array<resource::type> saleChoices();
    // Puts the good on the slot and its card; the stock stays where it is.
    void chooseSlot(int32_t slot, resource::type good);
    void addSlotCards(uiBuildingProperties& panel);
    // Opens the resource choice of a slot card under the widget tree's root.
    void openSlotChoice(int32_t slot);

    // One record per distinct good on sale, in slot order, with what is
    // missing to its target; goods at their target are left out.
    chunk_array<resource> getWantedGoods() const;
    bool isOnSale(int32_t type) const;
    int32_t slotsHolding(int32_t type) const;
    // The distinct goods on the slots in slot order.
    chunk_array<resource::type> goodsOnSale() const;
};

} // namespace ent
