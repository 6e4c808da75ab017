#pragma once

#include "buildings/production/workshop.h"

namespace ent {

// The saddlery: leather and metal parts into horse tack.
class building_saddlery : public workshop {
public:
    static const workshopTraits kTraits;

    building_saddlery();
    const char* className() const override { return "building_saddlery"; }

protected:
    wstr ownStatus() override;
};

} // namespace ent
