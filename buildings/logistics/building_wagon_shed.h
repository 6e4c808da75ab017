#pragma once

#include "buildings/logistics/cart_deliveries.h"
#include "buildings/logistics/vehicle_depot.h"

namespace ent {

class horse_wagon;

// A depot of three horse wagons whose drivers supply the next construction
// project, carry the player's moves by wagon and deliver the inputs of
// buildings supplied by wagon. Each wagon works only with its one draft
// horse harnessed, shod and with whole tack; the shed keeps the gear in
// stock, feeds and waters the harnessed horses and loses them to old age
// and want.
class building_wagon_shed : public delivery_depot {
public:
    static constexpr int SLOTS = 3;
    static constexpr int DRIVERS = 5;
    // A horse harnessed older than this dies at the shed.
    static constexpr float OLD_AGE = 18.0f;
    static constexpr float TACK_PER_CHANGE = 1.0f;
    static constexpr float SHOES_PER_CHANGE = 4.0f;
    static constexpr float TACK_WAIT = 5.0f;

    chunk_array<agent*> m_aIncomingAnimals;
    vehicleSlot m_aVehicleSlots[SLOTS];
    float m_flShortageDeadline = -1.0f;
    float m_flMinWagonFullness = 0.5f;

    building_wagon_shed();
    const char* className() const override { return "building_wagon_shed"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void update() override;
    void createNodes() override;
    void forgetFreed(base* e) override;
    void startDemolish() override;
    bool canDemolish(wstr& reason) override;
    std::shared_ptr<ai::task> getNextTask(citizen* worker) override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    std::shared_ptr<ai::task> planDelivery(agent* wagon) override;
    void addHorse(agent* horse) override;
    horse_wagon* wagonAt(int slot) const;
    // A wagon at home, idle, not being moved, with its one horse shod and
    // with whole tack.
    horse_wagon* findReadyWagon() const;
    // More wagons stand without a horse than horses are on their way here.
    bool needsDraftHorses() const;
    // Horses in harness over every slot's wagon, whatever it does.
    int harnessedHorses() const;
    float reserveYears(bool water) const;
    wstr reserveText(bool water) const;

protected:
    vehicleSlotSpan slotRecords() override { return vehicleSlotSpan{m_aVehicleSlots, SLOTS, &m_aVehicleNodes}; }
    bool takesVehicle(const base& vehicle) const override { return vehicle.isHorseWagon(); }
    // A wagon parked here comes home to its slot.
    void vehicleArrived(base& vehicle, NavNode* node) override;

private:
    int slotOf(const horse_wagon* wagon) const;
    void feedAndLose();
    void dieOfOldAge();
    void dieOfWant(int feeds);
    std::shared_ptr<ai::task> planGear();
    std::shared_ptr<ai::task> planRelocation();
    cartDeliveries::depotVehicle vehicleFor(horse_wagon& wagon, bool given) const;
    void settleIncoming();
    void sendHorseOn(agent& horse);
};

} // namespace ent
