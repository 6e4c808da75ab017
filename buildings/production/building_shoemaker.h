#pragma once

#include "buildings/production/workshop.h"

namespace ent {

// The shoemaker's workshop: leather into shoes, put down at the workbench.
class building_shoemaker : public workshop {
public:
    static const workshopTraits kTraits;

    building_shoemaker();
    const char* className() const override { return "building_shoemaker"; }

protected:
    wstr ownStatus() override;
};

} // namespace ent
