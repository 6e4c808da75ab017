#pragma once

#include "buildings/building.h"

namespace ent {

// A scatter of boulders the level lays; laid out anew every time it is set
// up, after loading too.
class building_stones : public building {
public:
    const char* className() const override { return "building_stones"; }
    void init() override;
    bool isProp() const override { return true; }
    bool isStones() const override { return true; }
};

} // namespace ent
