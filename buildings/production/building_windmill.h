#pragma once

#include "buildings/building.h"
#include "buildings/production/machine_loop.h"
#include "core/mat4.h"

class uiProgressBar;
class uiBuildingProperties;

namespace ent {

// A post mill: workers turn its body on the fixed base to face the wind,
// set the sail cloth while there is wheat and grind it in batches of 30 into
// flour, as fast as the wings turn. The body's walls and nodes turn with it;
// its cart node is linked again to a fixed ring of nodes round the base
// after every turn.
class building_windmill : public building {
public:
    enum part : int32_t { PART_BASE = 0, PART_BODY, PART_WINGS, PART_SAILS, PART_BLURRED, PART_COUNT };

    static constexpr float BATCH = 30.0f;
    // Degrees the body may be off the wind before a worker turns it, and
    // within which a turn is done.
    static constexpr float TURN_THRESHOLD = 10.0f;
    static constexpr float TURN_DONE = 5.0f;
    // Degrees a game-time unit, and never more in one frame.
    static constexpr float TURN_RATE = 10.0f;
    static constexpr float WING_SPEED_AT_FULL_WIND = 30.0f;
    static constexpr float MAX_WING_STEP = 10.0f;
    static constexpr float GRIND_RATE = 0.0001f;
    // The wing hub and the point that hears the wind, above the base.
    static constexpr float HUB_HEIGHT = 69.2f;
    static constexpr float WIND_POINT_HEIGHT = 75.0f;
    static constexpr float TALL_STRUCTURE_HEIGHT = 160.0f;
    // Wing turns up to this many degrees in a frame look sharp.
    static constexpr float SHARP_TURN = 30.0f;
    static constexpr float SHARPNESS_RATE = 5.0f;
    static constexpr int32_t RING_NODES = 12;
    static constexpr float RING_WALL_RADIUS = 80.0f;
    static constexpr float RING_NODE_RADIUS = 90.0f;
    static constexpr float TURN_PATH_MARGIN = 45.0f;

    float m_flWingSpeed = 0.0f;
    float m_flWingAngle = 0.0f;
    float m_flCapAngle = 0.0f;
    float m_flTurnStartAngle = 0.0f;
    bool m_bSailTogglePending = false;
    bool m_bSailsSet = false;
    bool m_bTurning = false;
    float m_flBatchProgress = 0.0f;
    float m_flWingSharpness = 1.0f;
    float m_flWingSharpnessTarget = 1.0f;
    float m_flWingSnow = 0.0f;
    NavNode* m_pSailNode = nullptr;
    NavNode* m_pStairsNode = nullptr;
    NavNode* m_pTailNode = nullptr;
    chunk_array<NavWall*> m_aTurningWalls;
    uiProgressBar* m_pProgressBar = nullptr;
    machineLoop m_LoopSound;

    building_windmill();
    ~building_windmill() override;
    const char* className() const override { return "building_windmill"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void drawWindmillExtras(const mat4& viewProj, const mat4& shadow) override;
    bool isWindmill() const override { return true; }
    bool isSourceOf(const resource::type& type) override { return type == resource::FLOUR; }

    void createNodes() override;
    void removeWalls(const int& group) override;
    void removeNodesAndWalls() override;
    void onConstructionFinished() override;
    void startDemolish() override;
    bool canRotate() override { return false; }
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    float getMaxHeightDifference() override { return 5.0f; }
    chunk_array<chunk_array<vec3>> getGroundOutlines() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    void updateTransforms() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;

    // Action steps: the sails flip, one frame of the turn, one of grinding.
    void toggleRunning() override;
    bool turnToWindStep(agent* worker) override;
    bool grindStep() override;

    // The wheat that can be ground now; unlimited sources answer 1e9.
    float grain() const;
    bool hasGrain() const { return grain() > 0.0f; }
    // The wing speed the wind gives the mill now.
    float targetWingSpeed() const;
    // The ground height of the fixed base.
    float groundLevel() const;
    // The door follows the body turned from the heading a0.
    void updateDoorTransform(float previousCap);

private:
    std::shared_ptr<ai::task> planTurn();
    std::shared_ptr<ai::task> planSailToggle();
    std::shared_ptr<ai::task> planGrinding();
    void forgetDroppedSteps();
    void turnWings();
    void poseBodyAndWings();
    void easeSharpness(float previousWingAngle);
    void postTurnRequest(const mat4& rotation);
    vec3 basePoint(const vec3& local) const;
    void grind(float amount);
};

} // namespace ent
