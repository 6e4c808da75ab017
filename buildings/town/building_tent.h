#pragma once

#include "buildings/town/building_base_living.h"

namespace ent {

// The settlers' first home: a dwelling with the camp's gear strewn around
// it. How the gear lies follows from the tent's place and heading, so each
// tent differs from its neighbours and a loaded one looks as it was saved.
class building_tent : public building_base_living {
public:
    static constexpr int PROP_SPOTS = 10;

    const char* className() const override { return "building_tent"; }
    void init() override;
    bool isTent() const override { return true; }
    void createNodes() override;
};

} // namespace ent
