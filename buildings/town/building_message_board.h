#pragma once

#include "buildings/building.h"

namespace ent {

// The notice board of the town.
class building_message_board : public building {
public:
    const char* className() const override { return "building_message_board"; }
    void init() override;
    void createNodes() override;
};

} // namespace ent
