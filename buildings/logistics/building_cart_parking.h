#pragma once

#include "buildings/building.h"
#include "buildings/logistics/vehicle_slot.h"

namespace ent {

// Four carts under a roof that any worker of a nearby building may take.
class building_cart_parking : public building {
public:
    static constexpr int MAX_SLOTS = 4;

    int32_t m_iVehicleSlots = MAX_SLOTS;
    vehicleSlot m_aVehicleSlots[MAX_SLOTS];

    const char* className() const override { return "building_cart_parking"; }
    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void update() override;
    void createNodes() override;
    void arriveEnt(base* vehicle, NavNode* node) override;
    void removeEnt(base* vehicle, NavNode* node) override;
    void drawVehicleLinks(const mat4& viewProj) override;
    bool canDemolish(wstr& reason) override;
    std::shared_ptr<ai::task> getTransportTask(citizen* carrier) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    bool hasFreeVehicleSlot(const int& kind) override;
    NavNode* reserveVehicleSlot(base* vehicle, const int& kind) override;
    NavNode* reserveVehicleSlotFor(order* o) override;
    void relocateVehicle(vehicleSlot* slot, building* target) override;
    void forgetFreed(base* freed) override;

    vehicleSlotSpan slots();

protected:
    // Carts that arrive here stand under the roof.
    virtual bool sheltersVehicles() const { return true; }
    void addSlotNodes(std::initializer_list<vec3> local);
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
