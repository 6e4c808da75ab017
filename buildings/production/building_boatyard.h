#pragma once

#include "buildings/building.h"

class uiBuildingProperties;
struct order;

namespace ent {

class transport;

// The boatyard: takes the boat orders of its own water one at a time,
// fishing boats first, builds each hull from wood on its slip, launches it
// and has a worker sail it to the dock that ordered it. Between orders its
// men fetch the broken boats of its water (and, if asked, the nearly worn
// ones), repair them and bring them back. Nothing is built, repaired or
// delivered in winter.
class building_boatyard : public building {
public:
    static constexpr float BOAT_WOOD = 2000.0f;
    static constexpr float REPAIR_WOOD = 500.0f;
    // Work a hull takes: a hundred time units.
    static constexpr double BUILD_RATE = 0.01;
    static constexpr double PREVENTIVE_CONDITION = 0.1;
    static constexpr float REPAIR_PAUSE = 30.0f;
    // Saves before this version lack the preventive-repairs flag.
    static constexpr int32_t VERSION_PREVENTIVE_REPAIRS = 470;
    // The hull in progress.
    static constexpr int PART_HULL = 1;

    order* m_pCurrentOrder = nullptr;
    NavNode* m_pLaunchNode = nullptr;
    NavNode* m_pMooringNode = nullptr;
    bool m_bOnWater = false;
    bool m_bPreventiveRepairs = false;
    vec3 m_vWallStart;
    vec3 m_vWallEnd;

    building_boatyard();
    const char* className() const override { return "building_boatyard"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    void createNodes() override;
    bool isWaterside() override { return true; }
    void onConstructionFinished() override;
    bool checkPlacement(placementFlags& flags) override;
    bool canRotate() override { return false; }
    void startDemolish() override;
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    wstr getStatusText() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    bool advanceBoatBuild() override;

    // The island of the launch place: the water whose orders and boats are
    // this boatyard's.
    int waterIsland() const;
    // The first boat of the world this boatyard would repair now; null when
    // none.
    transport* findBoatToRepair() const;
    // How many of the hull's elements show at this progress.
    static int hullElementsShown(int elements, float progress);

private:
    void completeOrder();
    void takeNextOrder();
    std::shared_ptr<ai::task> planBuild();
    std::shared_ptr<ai::task> planRepair();
    float freeStock(resource::type type) const { return getResourceAmount(type, false, false); }
};

} // namespace ent
