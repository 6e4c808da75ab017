#pragma once

#include "buildings/town/building_base_living.h"

namespace ent {

// The settlers' first home: a dwelling with the camp's gear strewn around
// it. The gear is scattered anew whenever the tent is set up, a loaded one
// included.
class building_tent : public building_base_living {
public:
    static constexpr int PROP_SPOTS = 10;

    const char* className() const override { return "building_tent"; }
    void init() override;
    bool isTent() const override { return true; }
    void createNodes() override;
};

} // namespace ent
