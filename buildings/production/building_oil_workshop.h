#pragma once

#include "buildings/production/workshop.h"

namespace ent {

// The oil workshop: sunflower seeds pressed into oil. Its workers fetch by
// cart unless the player lets them carry by hand.
class building_oil_workshop : public workshop {
public:
    static const workshopTraits kTraits;

    building_oil_workshop();
    const char* className() const override { return "building_oil_workshop"; }
};

} // namespace ent
