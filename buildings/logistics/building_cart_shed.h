#pragma once

#include "buildings/building.h"

struct order;

namespace ent {

// A depot of five carts kept for its own drivers, who supply the next
// construction project, serve the player's moves by cart and deliver the
// inputs of buildings whose carter fetches them, in that order of preference.
class building_cart_shed : public building {
public:
    static constexpr int SLOTS = 5;
    static constexpr int DRIVERS = 5;

    // One cart place, tied to the slot node of the same index.
    struct cartSlot {
        base* m_pVehicle = nullptr;
        order* m_pOrder = nullptr;
        bool m_bAwaitingVehicle = false;
        bool m_bRelocating = false;
        bool m_bAwaitingRelocation = false;
        building* m_pRelocationTarget = nullptr;
        NavNode* m_pRelocationNode = nullptr;
    };

    int32_t m_iVehicleSlots = SLOTS;
    cartSlot m_aVehicleSlots[SLOTS];
    chunk_array<NavNode*> m_aSlotNodes;
    bool m_bSupplyConstruction = false;
    bool m_bRegularDeliveries = false;
    float m_flNextDeliveryScan = -1.0f;
    bool m_bSpecialDeliveries = true;
    float m_flMinCartFullness = 0.5f;

    building_cart_shed();
    const char* className() const override { return "building_cart_shed"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void createNodes() override;
    void arriveEnt(base* vehicle, NavNode* node) override;
    void removeEnt(base* vehicle, NavNode* node) override;
    void forgetFreed(base* e) override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    bool hasFreeVehicleSlot(const int&) override;

    std::shared_ptr<ai::task> planCartTask(citizen* driver, base_cart* cart) override;
    std::shared_ptr<ai::task> planConstructionSupply(base_cart* cart) override;

private:
    int slotOfNode(const NavNode* node) const;
    base_cart* firstIdleCart() const;
};

} // namespace ent
