#pragma once

#include "buildings/logistics/vehicle_depot.h"

namespace ent {

// A depot of five carts kept for its own drivers, who supply the next
// construction project, serve the player's moves by cart and deliver the
// inputs of buildings whose carter fetches them, in that order of preference.
class building_cart_shed : public delivery_depot {
public:
    static constexpr int SLOTS = 5;
    static constexpr int DRIVERS = 5;

    vehicleSlot m_aVehicleSlots[SLOTS];
    float m_flMinCartFullness = 0.5f;

    building_cart_shed();
    const char* className() const override { return "building_cart_shed"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void createNodes() override;
    bool canDemolish(wstr& reason) override;
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
    std::shared_ptr<ai::task> getTransportTask(citizen* carrier) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;

    std::shared_ptr<ai::task> planCartTask(citizen* driver, base_cart* cart) override;
    std::shared_ptr<ai::task> planConstructionSupply(base_cart* cart) override;

protected:
    vehicleSlotSpan slotRecords() override { return vehicleSlotSpan{m_aVehicleSlots, SLOTS, &m_aVehicleNodes}; }
    // A cart parked here is the shed's own until it leaves.
    void vehicleArrived(base& vehicle, NavNode* node) override;
    void vehicleLeft(base& vehicle) override;

private:
    base_cart* firstIdleCart() const;
};

} // namespace ent
