#pragma once

#include <array>

#include "buildings/building.h"
#include "buildings/production/pit_hole.h"

namespace ent {

// A citizen in the middle of a dig at a clay pit and how far along he is.
struct digProgress {
    base* m_pDigger = nullptr;
    float m_flProgress = 0.0f;
};

// The clay pit: an unstaffed hole that gives the town an endless supply of
// clay. Whoever takes its clay for a cart or a site first digs a while at
// one of its three dig points; the hole deepens as builders raise it.
class building_clay_pit : public building {
public:
    static constexpr int DIG_POINTS = 3;
    // Progress a game-time unit brings to a dig: a dig lasts its first frame
    // and two units more.
    static constexpr float DIG_RATE = 0.5f;
    static constexpr float MAX_HEIGHT_DIFFERENCE = 30.0f;
    // Dig records a save may hold at most; more is no pit record.
    static constexpr int32_t MAX_DIG_RECORDS = 100000;

    pitHole m_hole;
    chunk_array<digProgress> m_aDigProgress;
    std::array<NavNode*, DIG_POINTS> m_apDigPoints{};

    building_clay_pit();
    const char* className() const override { return "building_clay_pit"; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void update() override;
    bool isPit() const override { return true; }
    void onPitPatchesRemoved(int first, int count) override { m_hole.onPatchesRemoved(first, count); }
    bool makes(const resource::type& type) const override { return type == pitResource(); }
    bool isSourceOf(const resource::type& type) override { return makes(type); }

    void createNodes() override;
    NavNode* getResourceNode(const int& type) override;
    void startConstruction() override;
    void onConstructionFinished() override;
    void startFadeOut(const float& delay) override;
    void startDemolish() override;
    bool canDemolish(wstr&) override { return true; }
    float getMaxHeightDifference() override { return MAX_HEIGHT_DIFFERENCE; }
    int getGroundMeshIndex() override;
    float getFloorHeight(const vec3& point) override { return m_hole.floorHeight(*this, point); }
    void forgetFreed(base* freed) override;

    // One frame of the digger's dig; true once the dig is over.
    bool advanceDig(agent* digger) override;
    void postLoad() override;

    // Clay; the sand pit gives sand.
    virtual resource::type pitResource() const { return resource::CLAY; }

protected:
    // The point counter shared by every pit of the kind.
    virtual int& digPointCounter() const;
    virtual const char* modelFile() const { return "building_clay_pit.tst"; }

private:
    void keepUnlimitedStock();
    // Records of diggers that are gone or were never agents are dropped.
    void dropLostDiggers();
    static bool isLiveDigger(const base* digger);
};

// Hands out the dig points of every clay pit in turn: 0, 1, 2, 0, ...
extern int gClayPitDigPointCounter;

} // namespace ent
