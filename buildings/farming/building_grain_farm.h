#pragma once

#include <memory>

#include "buildings/building.h"
#include "buildings/logistics/vehicle_slot.h"

namespace ent {

class building_grain_field;

// Sacks the stack beside a farm shows for this much wheat.
int grainFarmSackCount(float wheat);
class plough_wagon;

// The working centre of crop farming: it ploughs, sows and harvests its
// fields in their order, carries the harvest piles home, threshes them into
// grain and keeps the oxen of its ploughs fed and watered.
class building_grain_farm : public building {
public:
    static constexpr int PLOUGH_PLACES = 3;
    // An ox older than this many years dies at home.
    static constexpr float OX_OLD_AGE = 18.0f;
    // Water, and in winter Hay, an ox takes a month.
    static constexpr float OX_MONTHLY_NEED = 25.0f;
    // The most harvest one threshing takes.
    static constexpr float THRESH_BATCH = 50.0f;

    chunk_array<building*> m_aHarvestStacks;
    chunk_array<base*> m_aIncomingAnimals;
    int32_t m_iVehicleSlots = PLOUGH_PLACES;
    vehicleSlot m_aVehicleSlots[PLOUGH_PLACES];
    bool m_bSupplyForOxen = false;
    chunk_array<building_grain_field*> m_aFields;
    bool m_bPrioritizeGathering = false;
    float m_flShortageDeadline = -1.0f;
    NavNode* m_pYardNode = nullptr;

    building_grain_farm();
    const char* className() const override { return "building_grain_farm"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void update() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    bool isSourceOf(const resource::type& type) override;

    void createNodes() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    float getMaxHeightDifference() override { return 5.5f; }
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    std::shared_ptr<ai::task> getTransportTask(citizen* carrier) override;
    resource chooseResourceToFetch() override;
    void setManager(citizen* manager) override;
    bool canDemolish(wstr& reason) override;
    void startDemolish() override;
    bool hasFreeVehicleSlot(const int&) override;
    NavNode* reserveVehicleSlotFor(order* o) override;
    void arriveEnt(base* vehicle, NavNode* node) override;
    void removeEnt(base* vehicle, NavNode* node) override;
    void relocateVehicle(vehicleSlot* slot, building* target) override;
    void forgetFreed(base* freed) override;
    bool lacksRotationManager() const override;
    bool hasHarvestToThresh() const override;
    bool isOxSupplyOff() const override;
    // Panel (building_grain_farm_panel.cpp).
    void fillInfoPanel(uiBuildingProperties* panel) override;

    vehicleSlotSpan slots();
    plough_wagon* ploughAt(int place) const;

    // Fields in priority order; each carries its place in the list, from 1.
    void addField(building_grain_field* field);
    void removeField(building_grain_field* field);
    void moveField(int from, int to);

    // Oxen: one arrived and is harnessed; whether the ploughs have room for
    // more than are on their way.
    void addOx(agent* ox) override;
    bool needsOxen() const;
    // With `anyFlag`, also a place that holds or awaits a plough; in any case
    // a plough with both oxen that does not need repair.
    bool hasActiveWork(bool anyFlag) const;

    // Work planning (grain_farm_planning.cpp).
    std::shared_ptr<ai::task> planFieldWork();
    std::shared_ptr<ai::task> planHarvestTransport(agent* worker, const bool& nearOnly) override;
    // The harvest to thresh next, 0 for none.
    int chooseHarvestToThresh() const;
    // A free stock of the type, 1e9 for an unlimited record.
    float freeStock(int type) const;

private:
    int harnessedOxen() const;
    void feedOxen(float dt, bool winter);
    void checkShortage(bool winter);
    void oldAgeDeaths();
    std::shared_ptr<ai::task> planPloughing();
    std::shared_ptr<ai::task> planThreshing();
    std::shared_ptr<ai::task> planPloughRelocation();
    std::shared_ptr<ai::task> planOxenSupply(bool workers);
    void renumberFields();
};

} // namespace ent
