#pragma once

#include "buildings/building.h"
#include "buildings/logistics/vehicle_slot.h"

namespace ent {

// A depot of five carts kept for its own drivers, who supply the next
// construction project, serve the player's moves by cart and deliver the
// inputs of buildings whose carter fetches them, in that order of preference.
class building_cart_shed : public building {
public:
    static constexpr int SLOTS = 5;
    static constexpr int DRIVERS = 5;

    int32_t m_iVehicleSlots = SLOTS;
    vehicleSlot m_aVehicleSlots[SLOTS];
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
    void postLoad() override;
    void update() override;
    void createNodes() override;
    void arriveEnt(base* vehicle, NavNode* node) override;
    void removeEnt(base* vehicle, NavNode* node) override;
    void forgetFreed(base* e) override;
    void drawVehicleLinks(const mat4& viewProj) override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
    std::shared_ptr<ai::task> getTransportTask(citizen* carrier) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    bool hasFreeVehicleSlot(const int&) override;
    NavNode* reserveVehicleSlot(base* vehicle, const int& kind) override;
    NavNode* reserveVehicleSlotFor(order* o) override;
    void relocateVehicle(vehicleSlot* slot, building* target) override;

    vehicleSlotSpan slots();

    std::shared_ptr<ai::task> planCartTask(citizen* driver, base_cart* cart) override;
    std::shared_ptr<ai::task> planConstructionSupply(base_cart* cart) override;

private:
    base_cart* firstIdleCart() const;
};

} // namespace ent
