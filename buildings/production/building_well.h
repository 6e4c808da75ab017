#pragma once

#include "buildings/building.h"

class uiProgressBar;
class uiBuildingProperties;

// Saved games written before wells had a class of their own hold the
// camp's well as a plain building record. The loader reads such a file
// again with this set: wells then read (and, for tests, write) only the
// building record and keep their defaults.
extern bool gbStandInWellSave;

namespace ent {

// A well: fills itself from the ground and gives water to whoever comes
// with a yoke, a household or a worker fetching for production, one at a
// time at its sweep. On low ground by the river its water is not fit to
// drink.
class building_well : public building {
public:
    static constexpr float CAPACITY = 1000.0f;
    // Units a game-time unit brings up from the ground.
    static constexpr float REFILL_RATE = 0.35f;
    // Ground below this height gives only low-quality water.
    static constexpr float LOW_GROUND = 20.0f;
    static constexpr float BUCKET_DOWN_ANGLE = 60.0f;
    static constexpr float LOWERING_SPEED = 20.0f;
    static constexpr float RAISING_SPEED = 70.0f;
    // Saves before this version do not know low-quality wells.
    static constexpr int32_t VERSION_LOW_QUALITY = 350;

    // The parts in their order: the sweep, rope and bucket hang from the base.
    enum part : int32_t { PART_BASE = 0, PART_SWEEP, PART_ROPE, PART_FENCE, PART_BUCKET, PART_SHADOW, PART_COUNT };

    bool m_bForCitizens = true;
    bool m_bForProduction = true;
    bool m_bLowQuality = false;
    float m_flSweepAngle = 0.0f;
    bool m_bBucketLowering = false;
    bool m_bInUse = false;
    // Whoever is drawing now; a saved reference to anything but an agent is
    // dropped.
    agent* m_pUser = nullptr;
    uiProgressBar* m_pFillBar = nullptr;

    building_well();
    const char* className() const override { return "building_well"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    bool isWell() const override { return true; }
    void drawWaterMask(const mat4& viewProj, const mat4& shadow) override;
    bool isSourceOf(const resource::type& type) override
    {
        return type == resource::DRINKING_WATER || type == resource::WATER;
    }

    void createNodes() override;
    void startDemolish() override;
    bool canDemolish(wstr&) override { return true; }
    chunk_array<chunk_array<vec3>> getYardPolygons() override;
    float getMaxHeightDifference() override { return 2.0f; }
    void fillInfoPanel(uiBuildingProperties* panel) override;
    void onInfoPanelClosed(uiBuildingProperties* panel, const bool& force) override;
    void refreshInfoPanel(uiBuildingProperties* panel) override;
    bool isForCitizens() override { return m_bForCitizens; }
    bool isForProduction() override { return m_bForProduction; }
    void forgetFreed(base* freed) override;

    // One frame of the agent's drawing; true once its bucket is up again.
    bool drawWaterStep(agent* a) override;

    // Water (not fit to drink) on low ground, Drinking water elsewhere.
    resource::type waterKind() const { return m_bLowQuality ? resource::WATER : resource::DRINKING_WATER; }
    // The water held, reserved water counted, announced deliveries not.
    float heldWater() const;
    // Whether the mask hiding the ground inside the shaft is drawn now.
    bool showsWaterMask() const;

private:
    void refill();
    void moveSweep();
    // The user no longer at its draw (its plan was dropped or it is gone):
    // the well is free for the next.
    bool userLeft() const;
    void release();
};

} // namespace ent
