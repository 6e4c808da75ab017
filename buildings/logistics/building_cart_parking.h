#pragma once

#include "buildings/logistics/vehicle_depot.h"

namespace ent {

// Four carts under a roof that any worker of a nearby building may take.
class building_cart_parking : public vehicle_depot {
public:
    static constexpr int MAX_SLOTS = 4;

    vehicleSlot m_aVehicleSlots[MAX_SLOTS];

    building_cart_parking() : vehicle_depot(MAX_SLOTS) {}
    const char* className() const override { return "building_cart_parking"; }
    void init() override;
    void createNodes() override;
    bool canDemolish(wstr& reason) override;
    std::shared_ptr<ai::task> getTransportTask(citizen* carrier) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;

protected:
    vehicleSlotSpan slotRecords() override { return vehicleSlotSpan{m_aVehicleSlots, MAX_SLOTS, &m_aVehicleNodes}; }
    // A parking saves only the slots it has.
    vehicleSlotSpan savedSlotRecords() override { return slots(); }
    bool linksInPairs() const override { return true; }
};

// The settlers' three carts, standing ready in the open from the first
// moment.
class building_camp_parking : public building_cart_parking {
public:
    static constexpr int CAMP_SLOTS = 3;

    building_camp_parking() { m_iVehicleSlots = CAMP_SLOTS; }
    const char* className() const override { return "building_camp_parking"; }
    void init() override;
    void createNodes() override;

protected:
    bool sheltersVehicles() const override { return false; }
};

} // namespace ent
