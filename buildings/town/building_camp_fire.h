#pragma once

#include "buildings/building.h"

namespace ent {

// The camp's fire: it smokes from the start until the last tent is gone.
class building_camp_fire : public building {
public:
    static constexpr int SMOKE_PARTICLES = 30;

    const char* className() const override { return "building_camp_fire"; }
    void init() override;
    void update() override;
    void createNodes() override {}
    void startConstruction() override;
    void startFadeOut(const float& delay) override;
};

} // namespace ent
