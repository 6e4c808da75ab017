#pragma once

#include "buildings/town/building_base_living.h"

namespace ent {

// A single family's house: it stands up without a site, its walls leave the
// yard side open, and its one door comes from the world's door table.
class building_house : public building_base_living {
public:
    const char* className() const override { return "building_house"; }
    void init() override;
    void createNodes() override;
    void onConstructionFinished() override;
};

} // namespace ent
