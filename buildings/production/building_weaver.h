#pragma once

#include "buildings/production/workshop.h"

namespace ent {

// The weaver's workshop: hemp, or flax when hemp runs short, woven into
// textile.
class building_weaver : public workshop {
public:
    static const workshopTraits kTraits;

    building_weaver();
    const char* className() const override { return "building_weaver"; }

protected:
    wstr ownStatus() override;
};

} // namespace ent
