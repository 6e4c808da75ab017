#pragma once

#include "buildings/building.h"
#include "buildings/logistics/vehicle_slot.h"

class uiBuildingProperties;
struct fishingSpot;

namespace ent {

class fishing_boat;

// Salted fish drying on the racks until it becomes dried fish.
struct dryingBatch {
    float m_flProgress = 0.0f;
    float m_flAmount = 0.0f;
};

// The fishing dock: a pier with three boat places. Its men row the boats
// to the town's fishing spots and bring the catch home as fish; with salt,
// and once the player raises the dried-fish limit, they salt fish into
// batches that dry for a month. Boats are ordered from a boatyard for the
// empty places and can be moved to another dock. Nobody fishes in winter.
class building_fishery : public building {
public:
    static constexpr int SLOTS = 3;
    static constexpr int MAX_DRYING_BATCHES = 3;
    static constexpr float SALT_PER_BATCH = 30.0f;
    static constexpr float FISH_PER_BATCH = 50.0f;
    static constexpr float DRIED_PER_BATCH = 50.0f;
    // A batch dries in one month.
    static constexpr double DRYING_RATE = 0.0006;
    static constexpr float SALTING_PAUSE = 1000.0f / 9.0f;
    static constexpr float FISHING_PAUSE = 500.0f / 3.0f;
    static constexpr float SPOT_REACH = 3500.0f;
    static constexpr int REFRESHED_SPOTS = 18;
    // Saves before these versions lack the check box and the refresh flag.
    static constexpr int32_t VERSION_ONLY_DRIED_FISH = 340;
    static constexpr int32_t VERSION_SPOT_REFRESH = 460;

    int32_t m_iVehicleSlotCount = SLOTS;
    vehicleSlot m_aVehicleSlots[SLOTS];
    bool m_bRefreshSpotPaths = false;
    chunk_array<NavNode*> m_aMooringNodes;
    chunk_array<NavNode*> m_aShoreNodes;
    bool m_bOnWater = false;
    bool m_bOnlyDriedFish = false;
    vec3 m_vWallStart;
    vec3 m_vWallEnd;
    chunk_array<dryingBatch> m_aDryingBatches;

    building_fishery();
    const char* className() const override { return "building_fishery"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void postLoad() override;
    void update() override;
    bool isSourceOf(const resource::type& type) override;
    void forgetFreed(base* freed) override;

    void createNodes() override;
    void arriveEnt(base* boat, NavNode* node) override;
    void removeEnt(base* boat, NavNode* node) override;
    int getBoatIslandId() override;
    void drawVehicleLinks(const mat4& viewProj) override;
    bool isWaterside() override { return true; }
    void onConstructionFinished() override;
    void onWallsChanged() override;
    bool checkPlacement(placementFlags& flags) override;
    bool canRotate() override { return false; }
    bool canDemolish(wstr& reason) override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    std::shared_ptr<ai::task> getTransportTask(citizen* carrier) override;
    wstr getStatusText() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    int getLaborerVacancies() override;
    resource chooseResourceToFetch() override;
    bool hasFreeVehicleSlot(const int& kind) override;
    NavNode* reserveVehicleSlot(base* vehicle, const int& kind) override;
    NavNode* reserveVehicleSlotFor(order* o) override;
    void relocateVehicle(vehicleSlot* slot, building* target) override;
    // A salting plan was dropped before both its takes: its batch goes.
    void dropQueueTask() override;

    std::shared_ptr<ai::task> getRelocationTask();
    NavNode* getMooringNode(NavNode* vehicleNode) const;
    vehicleSlotSpan slots();

    // The first free spot on the dock's water within reach, by the shortest
    // path from the first boat place; -1 when none.
    int chooseFishingSpot();
    // Asks for the paths to the nearest spots of the dock's water so that
    // the first trips find them known.
    void refreshSpotPaths();
    // The dried-fish limit the salting keeps under (1e9 without one).
    float driedFishLimit() const;
    static bool isWinter();

private:
    std::shared_ptr<ai::task> planStoreBatch();
    std::shared_ptr<ai::task> planSalting();
    std::shared_ptr<ai::task> planFishing();
    void dryBatches();
    float freeStock(resource::type type) const { return getResourceAmount(type, false, false); }
    void dropStrangeBoats();
};

} // namespace ent

// Every active fishing dock asks again for the paths to its nearest spots
// after a dock is finished.
void markFisheryForPathRefresh();
