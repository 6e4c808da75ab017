#pragma once

#include "buildings/building.h"
#include "buildings/logistics/vehicle_slot.h"

namespace ent {

// A building whose vehicles stand in slots: the cart shed, the wagon shed and
// the cart parking. The slots' records, their orders, relocations and links
// are kept here once; a kind adds only the vehicles it takes and what its
// workers do with them.
class vehicle_depot : public building {
public:
    int32_t m_iVehicleSlots = 0;

    explicit vehicle_depot(int32_t slots) : m_iVehicleSlots(slots) {}

    // The slots in use: the count, held to the records the kind has.
    vehicleSlotSpan slots();

    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    // Without drivers, laborers move the vehicles marked for relocation.
    void update() override;
    // A vehicle the kind takes parks in the slot of the node it came to and
    // leaves it again; other nodes and vehicles are passed over.
    void arriveEnt(base* vehicle, NavNode* node) override;
    void removeEnt(base* vehicle, NavNode* node) override;
    void forgetFreed(base* freed) override;
    void drawVehicleLinks(const mat4& viewProj) override;
    bool hasFreeVehicleSlot(const int& kind) override;
    NavNode* reserveVehicleSlot(base* vehicle, const int& kind) override;
    NavNode* reserveVehicleSlotFor(order* o) override;
    void relocateVehicle(vehicleSlot* slot, building* target) override;

protected:
    // Every slot record of the kind, in use or not.
    virtual vehicleSlotSpan slotRecords() = 0;
    // The records a save holds; the sheds keep all of theirs, whatever the
    // count in use.
    virtual vehicleSlotSpan savedSlotRecords() { return slotRecords(); }
    // Each slot's own line to its vehicle, or a fan from the first slot.
    virtual bool linksInPairs() const { return false; }
    // Whether the vehicles parked here stand under a roof.
    virtual bool sheltersVehicles() const { return true; }
    virtual bool takesVehicle(const base& /*vehicle*/) const { return true; }
    // What the kind keeps on the vehicle once it has parked or left.
    virtual void vehicleArrived(base& /*vehicle*/, NavNode* /*node*/) {}
    virtual void vehicleLeft(base& /*vehicle*/) {}
    // Without drivers, laborers move the vehicles marked for relocation.
    void hireLaborersToRelocate();
    // The slot nodes at these local points, once.
    void addSlotNodes(std::initializer_list<vec3> local);
    // The relocation the kind's carriers make before any other transport.
    std::shared_ptr<ai::task> relocationFirst(citizen* carrier);
};

// A shed whose drivers make the three kinds of trip: supply for the next
// construction project, the player's moves and the regular deliveries.
class delivery_depot : public vehicle_depot {
public:
    bool m_bSupplyConstruction = false;
    bool m_bRegularDeliveries = false;
    float m_flNextDeliveryScan = -1.0f;
    bool m_bSpecialDeliveries = true;

    // The construction supply and the regular deliveries are on from the
    // start where a kind says so.
    delivery_depot(int32_t slots, bool deliversAtOnce);

    chunk_array<chunk_array<vec3>> getYardPolygons() override;

protected:
    void saveDeliveryChoices(archive& ar) const;
    void loadDeliveryChoices(archive& ar);
    // The check boxes of the three kinds of trip and the fullness slider.
    void addDeliveryControls(uiBuildingProperties* panel, float& minFullness, const char* fullnessCaption);
};

} // namespace ent
