#pragma once

#include "buildings/building.h"
#include "buildings/production/machine_loop.h"

class animation;
class uiProgressBar;
class uiBuildingProperties;

namespace ent {

// A smeltery on a river bank: a water wheel drives the furnace's bellows,
// the furnace burns the iron ore and charcoal its workers load 100 at a time
// into iron (5 of each make 1) and the workers take the iron out 100 at a
// time. Its dam reaches into the river and parts it for boats. No work in
// winter.
class building_smeltery : public building {
public:
    enum part : int32_t { PART_MAIN = 0, PART_DAM_FIRST, PART_WHEEL = PART_DAM_FIRST + 4, PART_SHAFT, PART_COUNT };
    static constexpr int MAX_DAM_SEGMENTS = 4;
    static constexpr float DAM_SEGMENT = 80.0f;
    static constexpr float LOAD = 100.0f;
    static constexpr float TAKE_OUT = 100.0f;
    // Loading stops once the smaller of the two charges reaches this.
    static constexpr float FULL_CHARGE = 1000.0f;
    static constexpr float IRON_PER_UNIT = 0.2f;
    static constexpr float WHEEL_SPEED = 30.0f;
    static constexpr float WHEEL_LEVEL = 0.5f;
    static constexpr int SMOKE_PARTICLES = 60;
    static constexpr int BELLOWS_BONES = 32;
    // The bellows move only for a smeltery seen nearer than this: posing
    // them is the costliest step of its frame.
    static constexpr float BELLOWS_POSE_DISTANCE = 1500.0f;

    bool m_bOnWater = false;
    float m_flWheelAngle = 0.0f;
    bool m_bWorking = false;
    // -1 until counted (after a load it is counted at the first update).
    int32_t m_iDamSegments = -1;
    bool m_bHasCurrent = false;
    float m_flFoamAlpha = 0.0f;
    vec3 m_vWallStart;
    vec3 m_vWallEnd;
    machineLoop m_LoopSound;
    float m_flIron = 0.0f;
    float m_flIronOre = 0.0f;
    float m_flCharcoal = 0.0f;
    NavNode* m_pFurnaceNode = nullptr;
    uiProgressBar* m_pOreBar = nullptr;
    uiProgressBar* m_pCharcoalBar = nullptr;
    uiProgressBar* m_pIronBar = nullptr;
    // The bellows skeleton's bind points, and the bones of the present pose.
    chunk_array<vec3> m_aBellowsPoints;
    chunk_array<mat4> m_aBellowsBones;
    animation* m_pBellowsAnim = nullptr;
    int m_iBellowsModel = -1;
    int m_iFoamModel = -1;

    building_smeltery();
    ~building_smeltery() override;
    const char* className() const override { return "building_smeltery"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void drawAnimated(const mat4& viewProj, const mat4& shadow) override;
    void drawFoam(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    bool isSourceOf(const resource::type& type) override { return type == resource::IRON; }

    void createNodes() override;
    vec3 getCenter() override { return m_vPos; }
    bool isWaterside() override { return true; }
    void startConstruction() override;
    bool checkPlacement(placementFlags& flags) override;
    void removeNodesAndWalls() override;
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    wstr getStatusText() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    void loadCharcoal() override { m_flCharcoal += LOAD; }
    void loadIronOre() override { m_flIronOre += LOAD; }
    // Takes out what the finishing step was planned for.
    void takeOutIron() override;

    // The iron in the furnace that no planned take-out holds.
    float freeIron() const;
    // Dam segments the water in front of the bank carries, 1 to 4.
    int countDamSegments() const;
    // One frame of the furnace: burns while charged, staffed and not winter.
    void smelt(float step);
    // The bellows at the wheel's angle, for a smeltery seen near.
    void poseBellows();

private:
    std::shared_ptr<ai::task> planTakeOut();
    std::shared_ptr<ai::task> planLoading(citizen* c);
    void makeSmoke();
    void turnWheel(float step);
    void setUpBellows();
};

} // namespace ent
