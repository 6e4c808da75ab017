#pragma once

#include "buildings/building.h"

namespace ent {

// The limeworks slakes quicklime with water into lime: a worker takes the
// quicklime and the water at the entrance and pours them out at the mixing
// place, walks to and fro with his bucket twice more and puts the lime into
// the stock after it has settled.
class building_limeworks : public building {
public:
    static constexpr float QUICKLIME_PER_STEP = 50.0f;
    static constexpr float WATER_PER_STEP = 50.0f;
    static constexpr float LIME_PER_STEP = 50.0f;
    static constexpr float SETTLING_TIME = 20.0f;

    building_limeworks();
    const char* className() const override { return "building_limeworks"; }

    void init() override;
    bool makes(const resource::type& type) const override { return type == resource::LIME; }
    bool isSourceOf(const resource::type& type) override { return makes(type); }
    void createNodes() override;
    std::shared_ptr<ai::task> getNextTask(citizen* c) override;
};

} // namespace ent
