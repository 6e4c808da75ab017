#pragma once

#include "buildings/building.h"

namespace ent {

// The dairy hires its workers and keeps milk in stock, but makes nothing yet:
// the build bar does not offer it.
class building_dairy : public building {
public:
    building_dairy();
    const char* className() const override { return "building_dairy"; }

    void init() override;
    void createNodes() override;
};

} // namespace ent
