#pragma once

#include "buildings/building.h"
#include "buildings/production/machine_loop.h"

namespace ent {

// A ship mill against a river bank: the current turns a wheel that drives
// four fulling hammers while a worker fulls wool into broadcloth; when the
// step ends the brake stops the wheel at the end of its turn. It needs a
// straight bank with a current and does not work in winter.
class building_fulling_mill : public building {
public:
    enum part : int32_t {
        PART_MAIN = 0,
        PART_STENCIL,
        PART_INTERIOR,
        PART_SHAFT,
        PART_WHEEL,
        PART_HAMMER_FIRST,
        PART_TRANSPARENT = PART_HAMMER_FIRST + 4,
        PART_BRAKE,
        PART_COUNT
    };
    static constexpr int HAMMERS = 4;
    static constexpr float WOOL_PER_STEP = 25.0f;
    static constexpr float WOOL_NEEDED = 24.999f;
    static constexpr float CLOTH_PER_STEP = 10.0f;
    static constexpr float STEP_TIME = 2000.0f / 9.0f;
    static constexpr float WHEEL_SPEED = 20.0f;
    // Degrees a game-time unit a hammer is lifted and drops, and its top.
    static constexpr float HAMMER_LIFT = 6.0f;
    static constexpr float HAMMER_DROP = 150.0f;
    static constexpr float HAMMER_TOP = 25.0f;
    // A cam lifts its hammer while the wheel passes its first degrees.
    static constexpr float CAM_WIDTH = 5.0f;
    static constexpr float BRAKE_TILT = 2.5f;
    static constexpr float WHEEL_LEVEL = 0.5f;
    // The wheel angles at which each hammer's cams lift it, twice a turn.
    static constexpr float CAMS[HAMMERS][2] = {{70.0f, 250.0f}, {350.0f, 170.0f}, {115.0f, 295.0f}, {25.0f, 205.0f}};

    bool m_bOnWater = false;
    float m_flWheelAngle = 0.0f;
    bool m_bWheelRunning = false;
    bool m_bBrake = true;
    float m_aflHammerAngles[HAMMERS] = {};
    bool m_abHammerFalling[HAMMERS] = {};
    vec3 m_vWallStart;
    vec3 m_vWallEnd;
    bool m_bHasCurrent = false;
    machineLoop m_LoopSound;

    building_fulling_mill();
    ~building_fulling_mill() override;
    const char* className() const override { return "building_fulling_mill"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    void update() override;
    bool hasWaterMask() const override { return true; }
    void drawWaterMask(const mat4& viewProj, const mat4& shadow) override;
    bool isSourceOf(const resource::type& type) override { return type == resource::BROADCLOTH; }

    void createNodes() override;
    bool isWaterside() override { return true; }
    void startConstruction() override;
    bool checkPlacement(placementFlags& flags) override;
    bool canRotate() override { return false; }
    void removeNodesAndWalls() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
    wstr getStatusText() override;

    // The step's last action: the brake is set and the wheel stops at the
    // end of its turn.
    void stopFullingWheel() override { m_bBrake = true; }

    // One frame of the wheel, the shaft, the hammers and the brake.
    void animate(float step);

private:
    void moveHammer(int i, float previousWheel, float step);
    void poseParts();
    void brakeDroppedStep();
};

} // namespace ent
