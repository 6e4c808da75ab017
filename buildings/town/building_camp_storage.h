#pragma once

#include "buildings/building.h"

namespace ent {

// The settlers' starting goods: it goes once nothing is left in it.
class building_camp_storage : public building {
public:
    static constexpr float FADE_DELAY = 5.0f;

    const char* className() const override { return "building_camp_storage"; }
    void init() override;
    void update() override;
    bool isSourceOf(const resource::type& type) override;
    void createNodes() override;
    void fillInfoPanel(uiBuildingProperties* panel) override;
};

} // namespace ent
