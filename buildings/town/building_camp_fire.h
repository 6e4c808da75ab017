#pragma once

#include "buildings/town/ornament.h"

namespace ent {

// The camp's fire: it smokes from the start until the last tent is gone.
class building_camp_fire : public ornament {
public:
    static constexpr int SMOKE_PARTICLES = 30;

    building_camp_fire() : ornament("vatra.tst") {}
    const char* className() const override { return "building_camp_fire"; }
    void update() override;
    void startConstruction() override;
    void startFadeOut(const float& delay) override;
};

} // namespace ent
