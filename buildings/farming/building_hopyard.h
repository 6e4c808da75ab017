#pragma once

#include "buildings/farming/building_fenced_yard.h"

namespace ent {

// One hop plant as the crop buffer and the saved game hold it: position on
// the terrain, scale, angle in degrees.
struct hopPlant {
    vec3 m_vPos;
    float m_flScale = 1.0f;
    float m_flReserved0 = 0.0f;
    float m_flAngle = 0.0f;
    float m_flReserved1 = 0.0f;
    float m_flZero = 0.0f;
};
static_assert(sizeof(hopPlant) == 32, "the crop buffer and saved games read 32-byte hop plants");

// A hut in a fenced yard of hop plants on stakes. It hires its workers but
// plans no work of its own: the plants are laid once when it is finished and
// stay as they are. The build bar does not offer it; it is made by name.
class building_hopyard : public building_fenced_yard {
public:
    static const yardLayout LAYOUT;
    // Stakes are drawn only this close to the camera.
    static constexpr float STAKE_DISTANCE = 2500.0f;
    static constexpr int STAKE_MODELS = 4;

    chunk_array<hopPlant> m_aPlants;
    int32_t m_iPlantCount = 0;
    // First record of the plants' run in the crop buffer; -1 without one.
    int32_t m_iFirstPlantSlot = -1;

    building_hopyard() = default;
    const char* className() const override { return "building_hopyard"; }
    const yardLayout& layout() const override { return LAYOUT; }

    void init() override;
    void save(archive& ar) override;
    void load(archive& ar) override;
    void draw(const mat4& viewProj, const mat4& shadow) override;
    bool isHopyard() const override { return true; }
    bool isSourceOf(const resource::type& type) override { return type == resource::HOPS; }
    void onConstructionFinished() override;
    void startDemolish() override;
    void drawHopPlants(const mat4& viewProj, const mat4& shadowBias) override;

    // Lays one plant on every planting position.
    void layPlants();
    // The plant size the debug overlay sets ("growth"), shared by all hopyards.
    static float& growth();

private:
    // Takes a run of the crop buffer for the plants; none when it is full.
    void uploadPlants();
    void drawStakes(const mat4& viewProj, const mat4& shadow);
};

} // namespace ent
