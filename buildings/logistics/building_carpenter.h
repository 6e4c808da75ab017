#pragma once

#include "buildings/building.h"

class uiBuildingProperties;
struct order;

namespace ent {

class livestock_animal;

// The carpentry: takes the town's open orders for carts, mining carts,
// horse wagons and ploughs, fetches the draft animals a wagon needs, builds
// the vehicle at its work node from its own Wood and Metal parts and has a
// worker bring it to the slot that ordered it. Between orders its workers
// repair the worn-out land vehicles of the whole town.
class building_carpenter : public building {
public:
    // Vehicles at or below this condition count as worn out for preventive
    // repairs.
    static constexpr float PREVENTIVE_CONDITION = 0.1f;
    static constexpr float REPAIR_WOOD = 500.0f;
    static constexpr float REPAIR_METAL_PARTS = 5.0f;
    // Saves before this version have no preventive-repairs flag.
    static constexpr int32_t VERSION_PREVENTIVE_REPAIRS = 420;

    bool m_bPreventiveRepairs = false;
    NavNode* m_pRepairNode = nullptr;
    order* m_pOrder = nullptr;

    building_carpenter();
    const char* className() const override { return "building_carpenter"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void draw(const mat4& view, const mat4& projection) override;
    void update() override;
    void createNodes() override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    wstr getStatusText() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // The work step of a build task: adds this frame's share of progress to
    // the order; true once the vehicle is finished (or there is no order).
    bool buildStep();
    bool carpentryStep() override { return buildStep(); }
    // A draft animal led here has arrived at its waiting spot.
    void setWaiting(agent* animal) override;

    // How much of a material the stock holds that no plan has claimed; an
    // unlimited record counts as 1e9.
    float freeStock(resource::type type) const;
    // The open orders of the kinds a carpentry builds, in the whole town.
    static int countOpenOrders();
    // The vehicle in progress: the model drawn, its matrix and how many of
    // its layers show now; false while nothing is being built.
    bool vehicleInProgress(int& model, mat4& matrix, int& layers) const;

private:
    void handOver();
    void takeNextOrder();
    bool claimHorse(order& o);
    bool claimOxen(order& o);
    void releaseOrder();
    std::shared_ptr<ai::task> planBuild();
    std::shared_ptr<ai::task> planRepair();
    void queueFetch(livestock_animal& animal, int waitingSpot, bool ox);
    base* makeVehicle(order& o);
    NavNode* waitingSpot(int index) const;
    NavNode* repairNode() const { return m_pRepairNode ? m_pRepairNode : m_pWorkNode; }

    // "cart_build.tst", looked up when a cart is first drawn in progress.
    mutable int m_iCartBuildModel = -1;
};

} // namespace ent
